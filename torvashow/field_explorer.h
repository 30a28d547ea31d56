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
//
// Every move is one glide step: the crosshair redrawn with its save-under, the readout of its
// centre, one cursor delay. A curve or a new field takes no time.
#pragma once

#include "displaykit/cursor.h"

namespace torvashow {

struct FieldExplorer {
  CursorMotion crosshair;  // the crosshair and its readout
};

extern FieldExplorer fieldExplorer;

void ResetFieldExplorer();

int RunFieldExplorer(bool fromScript);

}  // namespace torvashow
