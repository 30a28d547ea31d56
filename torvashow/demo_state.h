// Program-wide state of the direction-field demonstration's script.
#pragma once

#include <cstdint>

namespace torvashow {

// The current scene uses the colour graphics mode (320x200 on CGA).
extern bool colourMode;

// The point the crosshair travels to and the flow curve passes through: given for the CGA screen
// of the current scene, converted to the adapter's pixels, then replaced by where the crosshair
// stopped.
struct CurvePoint {
  int16_t pointX = 0;
  int16_t pointY = 0;
  double zoomFactor = 0.0;  // what MoveCursorTo returns; this program does not use it otherwise
};

extern CurvePoint curvePoint;

void ResetCurvePoint();

}  // namespace torvashow
