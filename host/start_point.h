// Where a run starts, as a person writes it: a scene number (3) or a time on the timeline (41.5s,
// at most three decimals, or 41500ms). The command line (--start-at) and the page (start-at=)
// read it alike.
//
// Usage:
//   StartPoint p;
//   if (!ParseStartPoint("41.5s", p)) ...     // p.ms == 41500
#pragma once

#include <string_view>

#include "host/settings.h"

bool ParseStartPoint(std::string_view text, StartPoint& out);
