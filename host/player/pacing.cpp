/*
 * Maps real time to virtual time and back along one line, fixed by the anchor pair and the speed;
 * VirtualAt and DeadlineFor mean something only after Anchor has run.
 */
#include "host/player/pacing.h"

#include <algorithm>
#include <cmath>

// A speed of zero or less becomes 1, because RealSpan divides by it.
Pacing::Pacing(const PlayerClock* clock, double speed, bool paused)
    : clock_(clock), speed_(speed > 0 ? speed : 1.0), paused_(paused) {}

void Pacing::Anchor(double virtualMs) {
  anchorReal_ = clock_->Now();
  anchorVirtual_ = virtualMs;
  anchored_ = true;
}

double Pacing::VirtualAt(PlayerTime t) const {
  const double real = std::chrono::duration<double, std::milli>(t - anchorReal_).count();
  return anchorVirtual_ + real * speed_;
}

PlayerTime Pacing::DeadlineFor(double virtualMs) const { return anchorReal_ + RealSpan(virtualMs - anchorVirtual_); }

std::chrono::steady_clock::duration Pacing::RealSpan(double virtualMs) const {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(virtualMs / speed_));
}

void Pacing::Reanchor(double position) {
  if (!anchored_ || paused_) return;
  anchorReal_ = clock_->Now();
  anchorVirtual_ = position;
}

// Without a new anchor, time already elapsed would be rescaled too.
void Pacing::SetSpeed(double speed, double position) {
  speed_ = speed;
  Reanchor(position);
}

// The flag flips first, so Reanchor acts on a resume and does nothing on entering a pause.
void Pacing::TogglePause(double position) {
  paused_ = !paused_;
  Reanchor(position);
}

PlayerTime Pacing::NextClockTick(double position) const {
  // At speed 2.5 the step is 3000, so position 4000 gives 6000, and so does exactly 3000.
  const double step = 1000.0 * std::max(1.0, std::ceil(speed_));
  const double next = (std::floor(position / step) + 1.0) * step;
  // A hair after the turn, so that the wake finds the new second on show.
  return DeadlineFor(next) + std::chrono::microseconds(100);
}
