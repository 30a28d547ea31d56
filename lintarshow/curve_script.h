// The curve demonstration's script: start-up, the eight scenes, the ending.
//
// Usage: return lintarshow::RunCurveDemo();   // plays everything, returns the exit code 0
//
// With the person's curves handed over (userCurves, user_curves.h) the run shows their screen
// instead of the eight scenes, holds it 4000 ms and ends as the script does.
#pragma once

#include <cstdint>

namespace lintarshow {

// The box of the enlargement scenes: its upper-left corner, set to a target, rescaled and
// corrected for the adapter, walked there by the cursor and handed to the enlargement, and the
// factor the cursor returns (5.0).
struct ZoomBox {
  int16_t boxX = 0;
  int16_t boxY = 0;
  double zoomFactor = 0.0;
};

extern ZoomBox zoomBox;

void ResetZoomBox();

void InitCurveDemo();
int RunCurveDemo();

// Resets every global record of the program (and of the display kit) for a fresh test; the
// person's curves stay (ResetUserCurves forgets them).
void ResetCurveDemo();

}  // namespace lintarshow
