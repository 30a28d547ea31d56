// A stand-in for the host's player core until the page can use it: plays the script from a
// chosen point, paced in real time on a presenter, with pause (Space) and next scene (Right).
// No seeking back: that needs the player core's replay.
//
// Usage:
//   int code = InterimPlay(info, settings, startPaused, presenter);   // returns at the run's end
#pragma once

#include "host/presenter.h"
#include "host/program_info.h"
#include "host/settings.h"

int InterimPlay(const ProgramInfo& info, const Settings& settings, bool startPaused, Presenter& presenter);
