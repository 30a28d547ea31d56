// Command-line options of both programs.
//
// Usage:
//   Settings s; int code;
//   if (!ParseOptions(argc, argv, info, s, code)) return code;   // --help/--version: 0; errors: 2
#pragma once

#include "host/program_info.h"
#include "host/settings.h"

// Returns true when the program should run; otherwise `exitCode` says how to end (0 after
// --help or --version, 2 after a usage error, which has been reported in one line on stderr).
bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Settings& settings, int& exitCode);
