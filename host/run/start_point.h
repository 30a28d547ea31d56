// Where a run starts, as a person writes it: a scene number (3) or a time on the timeline (41.5s,
// at most three decimals, or 41500ms). The command line (--start-at) and the page (start-at=)
// read it alike.
//
// Usage:
//   StartPoint p;
//   if (!ParseStartPoint("41.5s", p)) ...     // p.ms == 41500
#pragma once

#include <cstdint>
#include <string_view>

struct StartPoint {
  int scene = 0;        // a scene number from 1; 0 when a time is given instead (or nothing)
  int64_t ms = 0;       // a time on the timeline, when scene is 0
  bool given = false;
};

bool ParseStartPoint(std::string_view text, StartPoint& out);
