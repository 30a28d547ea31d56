// The host: turns the command line into a settings record, prepares the emulated machine,
// attaches the observers (trace, snapshots, recorder, window or terminal), runs the program's
// script and offers the single way out through EndProgram.
//
// Usage (a program's main):  return RunHosted(argc, argv, {"lintarshow", "...", &RunCurveDemo});
#pragma once

#include "host/program_info.h"

int RunHosted(int argc, char** argv, const ProgramInfo& info);
