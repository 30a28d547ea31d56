// What a silent run of the whole script finds (its scenes, its length, how it ends), and where a
// start point (--start-at) lands in it. The player needs it for the status and for seeking, the
// command line for --list-scenes and for checking --start-at before anything is opened.
//
// Usage:
//   ScriptSurvey survey = SurveyScript(info, settings);
//   int64_t ms; std::string error;
//   if (!ResolveStart(settings.startAt, survey, ms, error)) fail(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/run/program_info.h"
#include "host/run/settings.h"

struct SceneMark {
  int number = 0;
  int64_t startMs = 0;
  std::string title;
};

// What a silent run of the whole script finds: its scenes, its length and how it ends.
struct ScriptSurvey {
  std::vector<SceneMark> scenes;
  int64_t lengthMs = 0;       // the virtual time at which the script ends
  int64_t finalScreenMs = 0;  // where the last advance of the timeline begins: the final screen
  int exitCode = 0;           // the code it ends with
};

// Plays the whole script once with nothing attached and nothing waiting; the machine and the
// program's records are left as the script left them (the player resets them before it plays).
ScriptSurvey SurveyScript(const ProgramInfo& info, const Settings& settings);

// The virtual time where --start-at points, or an error line when it points nowhere. A script
// that fails before it gets there is played from the beginning (ms 0), so its own lines show.
bool ResolveStart(const StartPoint& start, const ScriptSurvey& survey, int64_t& ms, std::string& error);
