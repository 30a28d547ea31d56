// The host: turns the command line into a settings record, prepares the emulated machine,
// attaches the observers (trace, snapshots, recorder, window or terminal), runs the program's
// script and offers the single way out through EndProgram.
//
// Usage (a program's main):  return RunHosted(argc, argv, {"lintarshow", "...", &RunCurveDemo});
//
// Where things are, one folder per concern, each a library with a front header of its own:
//   host/cli/           the command line into settings: options, --help, formula options,
//                       output paths                                      (host/cli/cli.h)
//   host/player/        the player core: pacing, replay, commands and keys, status, machine
//                       set-up                                            (host/player/player.h)
//   host/presenters/    the presenter contract (presenter.h); terminal/ (terminal.h) and
//                       window/ (window.h, with the window module)
//   host/outputs/       the gate and the observers behind it: trace, snapshots, console, start-up
//                       note (outputs.h); recording/ (recording.h): GIF, video, frame schedule
//   host/picture/       screen to picture: scaling, overlays, screen texts, PNG, screenshots;
//                       codecs/ module
//                                                                         (host/picture/picture.h)
//   host/run/           the settings record and the values it holds    (host/run/run.h)
//   host/process/       exit codes, byte and file sinks, signals, run-time stops, standard
//                       descriptors, output faults                        (host/process/process.h)
//   modules/            opening a shared module, below formula/ and host/ (modules/module_loader.h)
// Arrows run down this list and never back up: cli reaches the player (for its keys), the player
// the presenters, outputs and picture; presenters and outputs never reach the player; everything
// may read host/run/ and host/process/; only modules/ opens a shared module.
#pragma once

#include "host/run/program_info.h"

int RunHosted(int argc, char** argv, const ProgramInfo& info);
