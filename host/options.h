// Command-line options of both programs.
//
// Usage:
//   Settings s; int code;
//   if (!ParseOptions(argc, argv, info, s, code)) return code;   // --help/--version: 0; errors: 2
#pragma once

#include "host/program_info.h"
#include <string>

#include "host/settings.h"

// Returns true when the program should run; otherwise `exitCode` says how to end (0 after
// --help or --version, 2 after a usage error, which has been reported in one line on stderr).
// Reads the value of --start-at: a scene number (3) or a time (41.5s, 41500ms).
bool ParseStartPoint(const std::string& text, StartPoint& out, std::string& error);

bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Settings& settings, int& exitCode);
