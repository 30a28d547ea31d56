// Region enlargement: the box's region of a frame's window becomes the whole window of a child
// frame, each curve is cut down to the parameter intervals whose samples fall inside it, and the
// child is drawn in place of its parent.
//
// Usage:
//   int16_t x = 150, y = 80;
//   ScaleBoxToAdapter(x, y);                     // a 320x200 (or 640x200) position to this adapter
//   double factor = 0; MoveCursorTo(x, y, factor);
//   EnlargeFrame(plotState.zoomFrame, x, y, factor);   // zoomFrame now designates the child
//
// Enlarging the same parent again first gives its previous child, and everything taken after
// it, back to the arena. A frame of level 0 is refused with three console lines in low
// intensity; nothing else changes and nothing is drawn.
#pragma once

#include <cstdint>

#include "lintarshow/plot_frame.h"

namespace lintarshow {

// The refusal for a frame built under other curve constants, one console line each.
inline constexpr const char* kLevelZeroMessage[3] = {
    "This frame was created using different K values.",
    "Trying to manipulate it would produce unpredictable results.",
    "Sorry.  Press <Enter> to return to main menu.",
};

// Builds the child of `frame` whose window is the region with upper-left corner (boxX, boxY) and
// 1/factor of the screen in each direction, links it, redraws the screen with it, and makes
// `frame` designate it. The child samples its curves at the parent's step divided by factor.
void EnlargeFrame(PlotFrame*& frame, int16_t boxX, int16_t boxY, double factor);

// The child's window, scales, step and level as EnlargeFrame computes them, in a record of its own
// (no links, no curves): what an enlargement would show before it is built.
PlotFrame EnlargedWindow(const PlotFrame& frame, int16_t boxX, int16_t boxY, double factor);

// How many records EnlargeFrame would take from the arena for this enlargement, counted with the
// same scan and nothing taken: the frame, and for each curve one piece per visible run and the
// spare that follows them. It takes them after its release of the frame's earlier child.
int32_t EnlargementRecordCount(const PlotFrame& frame, int16_t boxX, int16_t boxY, double factor);

// The sample test of the piece rebuilding: whether the point of curve `curve` at t lies in the
// window of the frame that enlargedFrame designates. All four edges belong to the window. Only
// meaningful while EnlargeFrame rebuilds the pieces (the curve is that loop's curve index).
bool PointInFrame(int16_t curve, double t);

// A pixel position on the CGA screen of the scene's mode (320x200 with colourMode, else 640x200)
// to the same place on the adapter in use, each coordinate rounded half away from zero.
void ScaleBoxToAdapter(int16_t& x, int16_t& y);

}  // namespace lintarshow
