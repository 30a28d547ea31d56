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
//   e                      a formula prompt on the bottom rows (text_prompt.h): "y = F",
//                          "y = F; y = G", "r = F" or "x = F; y = G" (typed_curves.h), Enter draws
//                          it as the command line's curves are drawn, as a new top frame, the box
//                          where it was; an error is shown on the prompt; Escape puts the picture
//                          back; Up recalls the formulas drawn before
//
// Every move is one glide step: the box redrawn with its save-under, the readout of its corner,
// one cursor delay. A new picture takes no time, nor does the prompt. What cannot be done (no room
// in the arena, a window finer than the reals resolve, nothing above the top frame) is said in the
// status. While the prompt is open every key goes to it and the pointer does nothing.
#pragma once

#include "displaykit/cursor.h"
#include "displaykit/explore_keys.h"
#include "displaykit/text_prompt.h"
#include "formula/user_formulas.h"

namespace lintarshow {

struct CurveExplorer {
  CursorMotion box;  // the box and its readout; its frame is plotState.zoomFrame
  TextPrompt prompt;  // the formula prompt, with the formulas drawn from it before
  // userCurves holds curves compiled at the prompt, which this record owns; those handed over by
  // the host (kept across a replay, and owned by the host) wait in handedOver.
  bool typedCurvesShown = false;
  CurveFormulas handedOver;
};

extern CurveExplorer curveExplorer;

// Also gives back the curves typed at the prompt and puts the host's back into userCurves, so that
// a replay of the run draws what its command line asks for.
void ResetCurveExplorer();

int RunCurveExplorer(bool fromScript);

// The explorer's keys (outside the prompt): what it does with each, and what the help lists.
extern const ExploreKeyTable kCurveExploreKeys;

// Said in the status when Backspace or Home finds nothing above the frame on show.
inline constexpr const char* kTopFrameMessage = "this is the top frame: nothing to go back to";

}  // namespace lintarshow
