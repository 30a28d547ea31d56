// The field of flow lines of dy/dx = sin(x + y): a grid of short segments over the whole field
// window, each along the equation's slope at its centre, then a rectangle round the screen.
//
// Usage:
//   double m = Slope(x, y);   // the right-hand side, also integrated by the flow-curve tracer
//   DrawSlopeField();         // after InitFieldWindow, on a high-resolution screen
#pragma once

namespace torvashow {

// sin(x + y), in radians.
double Slope(double x, double y);

// Draws in fieldColour on top of whatever is there, and sets the field window's escapeBand.
void DrawSlopeField();

}  // namespace torvashow
