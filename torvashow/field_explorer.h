// Explore mode of the direction-field demonstration: a person walks the crosshair over the slope
// field and has the flow curve traced through any point, with the procedures the script uses.
//
// Usage:
//   PushExploreEvent({ExploreEvent::Kind::Key, KeyPress{Key::Enter}});   // or a host hook fills the queue
//   int code = torvashow::RunFieldExplorer(false);                         // returns 0 once the queue ends
//
// Start: afresh (fromScript false) the program's start-up; from the script (stopped at a pause or
// a cursor step, its records as it left them; it does not go on afterwards) nothing more. Either
// way on the field screen as the script shows it before its first glide, the crosshair at (0, 0)
// with its readout.
//
//   arrows, Shift+arrows   the crosshair one pixel, ten pixels; its centre stays on the screen
//   pointer                the crosshair to the pointer; a click is Enter there
//   Enter                  the flow curve through the crosshair's point (TraceFlowCurve)
//   c                      clear the curves: the field drawn again
//   e                      a formula prompt on the bottom rows (text_prompt.h): "dy/dx = F", Enter
//                          draws its field on the window on show as the command line's equation
//                          is drawn, the crosshair where it was, and the flow curves follow it; an
//                          error is shown on the prompt; Escape puts the picture back; Up recalls
//                          the equations drawn before
//
// Every move is one glide step: the crosshair redrawn with its save-under, the readout of its
// centre, one cursor delay. A curve or a new field takes no time, nor does the prompt. While the
// prompt is open every key goes to it and the pointer does nothing.
#pragma once

#include "displaykit/cursor.h"
#include "displaykit/explore_keys.h"
#include "displaykit/text_prompt.h"
#include "formula/user_formulas.h"

namespace torvashow {

struct FieldExplorer {
  CursorMotion crosshair;  // the crosshair and its readout
  TextPrompt prompt;       // the equation prompt, with the equations drawn from it before
  // userEquation holds an equation compiled at the prompt, which this record owns; the one handed
  // over by the host (kept across a replay, and owned by the host) waits in handedOver.
  bool typedEquationShown = false;
  EquationFormula handedOver;
};

extern FieldExplorer fieldExplorer;

// Also gives back an equation typed at the prompt and puts the host's back into userEquation, so
// that a replay of the run draws what its command line asks for.
void ResetFieldExplorer();

int RunFieldExplorer(bool fromScript);

// The explorer's keys (outside the prompt): what it does with each, and what the help lists.
extern const ExploreKeyTable kFieldExploreKeys;

}  // namespace torvashow
