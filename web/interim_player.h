// A stand-in for the host's player core until the page can use it: plays the script from a
// chosen point, paced in real time on a presenter, with the player's keys: Space pauses; Right,
// PageDown and n go to the next scene; Left, PageUp and p back to the start of the scene (or the
// one before, within its first second), by playing the script again silently up to there; Home
// and End; + = - 0 the speed (1/8 to 64); f fullscreen; h the list of keys; q and Escape stop.
// No explore mode, no --keys.
//
// Usage:
//   int code = InterimPlay(info, settings, startPaused, presenter);   // returns at the run's end
#pragma once

#include "host/presenter.h"
#include "host/program_info.h"
#include "host/settings.h"

int InterimPlay(const ProgramInfo& info, const Settings& settings, bool startPaused, Presenter& presenter);
