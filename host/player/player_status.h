// The player's status line: program, adapter and screen, where the run stands, and its state.
//
// Usage:
//   std::string s = StatusText(status, machine);
//   // "lintarshow · EGA 640×350 · scene 3/8 · 0:21/0:57 · paused · ×2"
//   // "lintarshow · EGA 640×350 · explore · level 2 · (3.2293,0.8621)"
#pragma once

#include <cstdint>
#include <string>

#include "displaykit/graphics/machine.h"
#include "host/presenters/presenter.h"

// m:ss of a virtual time (rounded down to the second).
std::string ClockText(int64_t ms);
// The installed adapter as a person names it ("EGA", "Hercules").
const char* AdapterTitle(InstalledAdapter adapter);
// "EGA 640×350", or "EGA 80×25 text" while graphics is closed.
std::string ScreenTitle(InstalledAdapter adapter, const Machine& m);
// A speed factor as the status shows it: "2", "0.5", "0.125".
std::string SpeedText(double speed);

// The explore-mode part of the status (after "explore"), with a message for a while.
struct ExploreLine {
  int level = -1;
  std::string readout;
  std::string message;  // "" when none is on show
};

// The whole line; extra (a note such as "saved lintarshow-ega-21000ms.png") goes at the end.
std::string StatusText(const PlayerStatus& status, const std::string& screen, const ExploreLine* explore,
                       const std::string& extra);
