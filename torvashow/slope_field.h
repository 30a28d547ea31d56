// The field of flow lines of dy/dx = sin(x + y), or of the person's equation when one is given
// (user_equation.h): a grid of short segments over the whole field window, each along the
// equation's slope at its centre, then a rectangle round the screen. A grid point whose slope is
// not finite gets no segment.
//
// Usage:
//   double m = Slope(x, y);   // the right-hand side, also integrated by the flow-curve tracer
//   DrawSlopeField();         // after InitFieldWindow, on a high-resolution screen
#pragma once

namespace torvashow {

// sin(x + y), in radians; the person's f(x, y) when an equation is given.
double Slope(double x, double y);

// Draws in fieldColour on top of whatever is there, and sets the field window's escapeBand.
void DrawSlopeField();

}  // namespace torvashow
