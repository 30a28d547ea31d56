// Drawing a plot frame from scratch: the scene's graphics mode (which clears the screen), a
// border round the whole screen, dashed axes where they cross the window, and every piece of
// every curve traced with a step that adapts to how far the curve moves on screen.
//
// Usage:
//   DrawFrame(*plotState.sceneFrame);
//
// Each line is one DrawLine call. The working colour plotColour[0] is left at the axes' colour.
#pragma once

#include <cstdint>

#include "lintarshow/plot_frame.h"

namespace lintarshow {

void DrawFrame(const PlotFrame& frame);

// The dashed x axis (where y = 0 lies strictly inside the window) and y axis (x = 0 likewise).
void DrawAxes(const PlotFrame& frame);

// One piece as a chain of lines from tStart to exactly tEnd (at least one line). The step starts
// at the frame's paramStep, doubles while samples land on the same pixel and returns to
// paramStep after a line longer than 4 pixels in x or in y.
// A sample whose x or y is not finite (a formula's ln of a negative number) is a gap: the pen
// lifts, the step returns to paramStep, and the next finite sample starts a new chain. A chain
// of a single sample is drawn as its one pixel. The built-in curves have no gaps.
void TraceCurvePiece(const PlotFrame& frame, int16_t curve, int16_t colour, const CurvePiece& piece);

// The pixel of curve `curve` at t (x is evaluated and mapped before y).
PixelPoint MapCurvePoint(const PlotFrame& frame, int16_t curve, double t);

// The same for a sample that may be a gap: false, and `pixel` untouched, where x or y is not finite.
bool MapCurveSample(const PlotFrame& frame, int16_t curve, double t, PixelPoint& pixel);

}  // namespace lintarshow
