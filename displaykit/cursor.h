// The movable cursor over a drawing: a box (lintarshow) or a crosshair (torvashow).
//
// Usage:
//   crosshairMode = true;      // chosen once at start-up
#pragma once

extern bool crosshairMode;  // false = box, true = crosshair

void ResetCursor();
