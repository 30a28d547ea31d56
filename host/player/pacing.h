// Pacing against the clock: which virtual moment is on show at a real moment, at the run's speed,
// and when a virtual moment is due. An anchor ties the two (virtual V was on show at real R); a
// change of speed or a resume moves the anchor to the moment on show, so nothing jumps, and
// deadlines are absolute, so drawing time never adds up into drift. Paused, virtual time stands.
//
// Usage:
//   Pacing pacing(&clock, 2.0, false);
//   pacing.Anchor(4000);                             // 4000 is on show now
//   presenter.Wait(pacing.DeadlineFor(5000), ...);   // 500 ms of real time later at ×2
//   double v = pacing.VirtualAt(clock.Now());
#pragma once

#include <chrono>

#include "host/presenters/presenter.h"

class Pacing {
 public:
  Pacing(const PlayerClock* clock, double speed, bool paused);

  // The virtual moment on show now; pacing goes on from it.
  void Anchor(double virtualMs);
  // Forgets the anchor: the next screen shown anchors again (a seek, a replay, the final hold).
  void Unanchor() { anchored_ = false; }
  bool Anchored() const { return anchored_; }

  double VirtualAt(PlayerTime t) const;
  PlayerTime DeadlineFor(double virtualMs) const;
  // When the clock in the status next turns after position (it moves during pauses too): each
  // second, or faster than real time as many seconds as one real second holds, so the status
  // changes at most once a real second.
  PlayerTime NextClockTick(double position) const;
  // Real time for a virtual length at the run's speed.
  std::chrono::steady_clock::duration RealSpan(double virtualMs) const;

  double Speed() const { return speed_; }
  bool Paused() const { return paused_; }
  // Both keep `position` (the moment on show) where it is.
  void SetSpeed(double speed, double position);
  void TogglePause(double position);
  void Resume() { paused_ = false; }

 private:
  void Reanchor(double position);

  const PlayerClock* clock_;
  double speed_;
  bool paused_;
  bool anchored_ = false;
  PlayerTime anchorReal_{};
  double anchorVirtual_ = 0;
};
