// The player core: plays a program's script (or its explore mode) on the emulated machine,
// paced in real time against a clock when a presenter shows it, and lets a person pause, seek,
// change speed, take screenshots and take the controls.
//
// Usage:
//   Player player(info, settings, &presenter, &clock);   // presenter and clock may be null: headless
//   player.Play();                                        // never returns: ends through EndProgram
//
//   std::vector<SceneMark> scenes = SurveyScenes(info, settings);   // --list-scenes
//
// Replay is the seek. A run is a pure function of the options and the keys, and takes a few
// milliseconds when nothing waits, so showing time T means: a fresh machine and fresh program
// records, the script played again with nothing shown or paced until T, then shown and paced
// from there. The script hands control to the host only when the timeline advances; a replay
// that is no longer wanted (a seek back) is abandoned there by unwinding the script's stack
// back to the player (the program code holds nothing but records on the emulated heap, which
// the reset gives back). A seek forward simply goes on without pacing until T.
//
// Outputs (trace, snapshots, recordings, console lines) sit behind the output gate
// (host/output_gate.h): they follow the script's own timeline, each virtual moment once and in
// order, whatever the person does with the player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/presenter.h"
#include "host/program_info.h"
#include "host/settings.h"

struct SceneMark {
  int number = 0;
  int64_t startMs = 0;
  std::string title;
};

// What a silent run of the whole script finds: its scenes, its length and how it ends.
struct ScriptSurvey {
  std::vector<SceneMark> scenes;
  int64_t lengthMs = 0;  // the virtual time at which the script ends
  int exitCode = 0;      // the code it ends with
};

// Plays the whole script once with nothing attached and nothing waiting.
ScriptSurvey SurveyScript(const ProgramInfo& info, const Settings& settings);
