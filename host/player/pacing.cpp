#include "host/player/pacing.h"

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

void Pacing::SetSpeed(double speed, double position) {
  speed_ = speed;
  Reanchor(position);
}

void Pacing::TogglePause(double position) {
  paused_ = !paused_;
  Reanchor(position);
}
