// Presenters show the run to a person as it happens (the SDL window; a terminal presenter may
// follow the same rules). They are observers like any other, with three extra duties:
//
//  - Pacing. In OnAdvance(from, ms) a presenter shows the screen as it stands, then waits until
//    the monotonic deadline start + (from + ms) / speed, where start is the real moment at which
//    virtual time 0 was shown. Deadlines are absolute, so drawing time and late wake-ups never
//    add up to drift; a run that fell behind catches up on its next waits. Waiting is idle
//    (blocked in the kernel), never a busy loop.
//  - Stopping. A wait returns early once StopRequested() (a signal, or the person closed the
//    presenter, which calls RequestStop(0)); the timeline then ends the program.
//  - The end. OnExit shows the final screen for a moment (kFinalHoldMs of timeline, at the run's
//    speed) unless a stop was requested, then closes.
//
// With no presenter attached nothing waits: headless runs and recordings go as fast as they can.
//
// Usage:
//   RealTimePacer pacer{speed};
//   pacer.Anchor(from);                       // first advance: virtual `from` is now
//   auto deadline = pacer.Deadline(from + ms);
//   WaitUntil(deadline);                      // for presenters without an event loop
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"

inline constexpr int kFinalHoldMs = 150;

struct PresenterSettings {
  const char* program = "";
  InstalledAdapter adapter = InstalledAdapter::Ega;
  double speed = 1.0;
  bool fullscreen = false;
  int windowScale = 0;  // 0: the largest whole multiple of the picture that fits the desktop
};

class LegacyPresenter : public MachineObserver {
 public:
  // Opens the output; false, with one line saying why, when there is nowhere to show the run.
  virtual bool Open(const PresenterSettings& settings, std::string& error) = 0;
};

using PacerClock = std::chrono::steady_clock;

struct RealTimePacer {
  double speed = 1.0;
  bool anchored = false;
  PacerClock::time_point start{};

  // Ties virtual time `virtualMs` to the present moment (only the first call counts).
  void Anchor(int64_t virtualMs);
  // When virtual time `virtualMs` is due in real time.
  PacerClock::time_point Deadline(int64_t virtualMs) const;
};

// Sleeps until the deadline or until a stop is requested, in slices short enough that a
// request arriving between slices is seen at once. Returns false when stopped early.
bool WaitUntil(PacerClock::time_point deadline);
