// The field window: the rectangle of the (x, y) plane that fills the whole graphics screen, its
// scales, and the few settings that the slope field and the flow-curve tracing share.
//
// Usage:
//   fieldWindow.xMin = -3.0; fieldWindow.xMax = 3.0; fieldWindow.yMin = -3.0; fieldWindow.yMax = 3.0;
//   InitFieldWindow();                       // detects the adapter, then derives the scales
//   int16_t column, row;  FieldToPixel(x, y, column, row);
//   double x, y;          PixelToField(column, row, x, y);
//   int16_t px = 300, py = 80;  ScaleToAdapter(px, py);   // a CGA point onto this adapter's screen
#pragma once

#include <cstdint>

namespace torvashow {

struct FieldWindow {
  double xMin = 0.0;  // world x of the left screen edge (column 0)
  double xMax = 0.0;  // world x of the right screen edge
  double yMin = 0.0;  // world y of the bottom screen edge
  double yMax = 0.0;  // world y of the top screen edge (row 0)
  double xScale = 0.0;  // pixels per world unit across, from the detected screen size
  double yScale = 0.0;  // pixels per world unit down, from the detected screen size
  // How far outside the window a traced curve may wander before that direction is given up.
  // Zero until the slope field has been drawn once.
  double escapeBand = 0.0;
  double minStep = 0.0;         // the integrator's smallest step and its end-point tolerance
  int16_t segmentPixels = 0;    // pixel columns covered by one drawn piece of a flow curve
  int16_t fieldColour = 0;      // drawing colour of the slope field
  double traceX = 0.0;          // world point the flow curve being traced has reached
  double traceY = 0.0;
};

// The one field window of the run. The script sets the four bounds before InitFieldWindow.
extern FieldWindow fieldWindow;

void ResetFieldWindow();

// Start-up: adapter detection (which may end the program), display defaults, the crosshair
// cursor, the scales, and the display kit's hooks into this program.
void InitFieldWindow();

// World point to pixel, rounded; a coordinate too far off screen for 16 bits is held at +-32767.
void FieldToPixel(double x, double y, int16_t& column, int16_t& row);

// Pixel to world point, not rounded. Also the coordinate readout's conversion.
void PixelToField(int16_t column, int16_t row, double& x, double& y);

// Replaces a point given for the CGA screen of the current scene (320 x 200 while colourMode is
// true, 640 x 200 otherwise) by the same point on the present adapter's screen. Not clamped.
void ScaleToAdapter(int16_t& x, int16_t& y);

}  // namespace torvashow
