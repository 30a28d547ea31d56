// The page's URL parameters, read into the same settings record the command line fills, so a
// link plays exactly what the matching command line plays.
//
// Usage:
//   PageParams p = ReadPageParams("?program=torvashow&adapter=cga&start-at=4");
//   for (const std::string& m : p.messages) ...   // one line per bad value, shown on the page
//   Play(p.program, p.settings, ...);
//
// Parameters: program (lintarshow, torvashow), adapter and phosphor (the names of --adapter and
// --phosphor, in any case: host/run/option_values.h), speed (0.01 to 10000, as --speed), start-at (a
// scene number or a time: 4, 41.5s, 41500ms), paused=1, explore=1 (0 or 1), keys (as --keys). A
// value that does not read leaves its parameter at the default and adds one message naming the
// parameter, the value (quoted, control bytes escaped) and the default; an unknown parameter is
// named too. The text is taken as a browser sends it: '+' is a space and %XX a byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/run/settings.h"

struct PageParams {
  std::string program = "lintarshow";
  Settings settings;  // paused=1 is settings.startPaused: start as if Space had been pressed at once
  std::vector<std::string> messages;
};

PageParams ReadPageParams(std::string_view query);

// The query text with '+' as a space and every %XX as its byte (a malformed escape stays as it is).
std::string DecodeQueryText(std::string_view text);
