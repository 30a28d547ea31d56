// The command line into settings: the options of both programs read as people type them
// (options.h, CLI11 is the parser, fed by the kinds of option and their checks in
// option_kinds.h), the text of --help (help_text.h), the options of the person's formulas and their compilation (formula_settings.h), and the outputs checked together
// before any is created (output_paths.h).
//
// Usage (host/host.cpp, once per run):
//   Settings s; int code;
//   if (!ParseOptions(argc, argv, info, s, code)) return code;   // --help/--version: 0; errors: 2
//   if (!CheckOutputPaths(s, error)) ...                          // one line, exit code 2
//
// Reads run values with host/run/ and lists the player's keys (host/player/key_help.h); nothing
// below it reaches back here, so the player and the page link without the command line.
#pragma once

#include "host/cli/formula_settings.h"
#include "host/cli/help_text.h"
#include "host/cli/options.h"
#include "host/cli/output_paths.h"
