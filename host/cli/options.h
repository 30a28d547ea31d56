// Command-line options of both programs, read as people type them (CLI11 is the parser).
//
// Usage:
//   Settings s; int code;
//   if (!ParseOptions(argc, argv, info, s, code)) return code;   // --help/--version: 0; errors: 2
//   return PrintToStandardOutput(text, info, "list of scenes");    // 0, or 74 with one line
//
// What counts: a value as the next word or after = (--adapter=cga); choices in any case, kept in
// the program's own spelling; numbers as plain decimals in range (host/run/decimal_number.h); the last
// of a single-valued option given twice; every --reject-driver given. Refused, each with one line
// on standard error that says what was wanted: unknown options (with the nearest known one), stray
// words, missing values, --headless with --fullscreen, --window-scale or --terminal, a --record
// name whose ending is no format. --help lists the options in groups (host/cli/help_text.h).
#pragma once

#include <string>

#include "host/run/program_info.h"
#include "host/run/settings.h"

// Returns true when the program should run; otherwise `exitCode` says how to end: 0 after --help
// or --version, kExitOutputFault when standard output could not take them (said on standard
// error), kExitBadUsage after a usage error (said in one line on standard error).
bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Settings& settings, int& exitCode);

// Writes what the program was asked to print (--help, --version, --list-scenes) to standard
// output: 0, or kExitOutputFault when standard output could not take it, said in one line on
// standard error: "NAME: cannot write the WHAT: REASON".
int PrintToStandardOutput(const std::string& text, const ProgramInfo& info, const char* what);
