// Explore mode of the curve demonstration: a person walks the box over a plot, enlarges the boxed
// region, goes back up the chain of enlargements and picks any of the five screens, and every
// picture is drawn by the procedures the script draws with.
//
// Usage:
//   PushExploreEvent({ExploreEvent::Kind::Key, KeyPress{Key::Enter}});   // or a host hook fills the queue
//   int code = lintarshow::RunCurveExplorer(false);                        // returns 0 once the queue ends
//
// Start: afresh (fromScript false) the program's start-up and the curve-pair screen; from the
// script (stopped at a pause or a cursor step, its records as it left them; it does not go on
// afterwards) the frame whose plot it was showing, drawn again as it was first shown, or the
// curve-pair screen when it showed none. The box starts at (0, 0) with its readout.
//
//   arrows, Shift+arrows   the box one pixel, ten pixels; it stays wholly on the screen
//   pointer                the box's corner to the pointer; a click is Enter there
//   Enter                  enlarge the boxed region (EnlargeFrame, factor 5); the box stays put
//   Backspace              back to the parent frame, drawn again as it was
//   Home                   back to the top frame of the chain
//   1 .. 5                 the rectangular, polar, parametric, section and curve-pair screens
//
// Every move is one glide step: the box redrawn with its save-under, the readout of its corner,
// one cursor delay. A new picture takes no time. What cannot be done (no room in the arena, a
// window finer than the reals resolve, nothing above the top frame) is said in the status.
#pragma once

#include "displaykit/cursor.h"

namespace lintarshow {

struct CurveExplorer {
  CursorMotion box;  // the box and its readout; its frame is plotState.zoomFrame
};

extern CurveExplorer curveExplorer;

void ResetCurveExplorer();

int RunCurveExplorer(bool fromScript);

// Said in the status when Backspace or Home finds nothing above the frame on show.
inline constexpr const char* kTopFrameMessage = "this is the top frame: nothing to go back to";

}  // namespace lintarshow
