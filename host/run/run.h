// The settings of a run and the values they hold: the one record every part of the host reads
// (settings.h), what the host knows of the program (program_info.h), and the readers of the
// values that both the command line and the page take as people write them: decimal numbers,
// the start point, the key script, the recording's format, the names of choices with the
// nearest one to a mistyped name, and outside text made safe inside a message.
//
// Usage:
//   #include "host/run/settings.h"          // Settings s; s.adapter, s.startAt, s.keys, ...
//   ParseStartPoint("41.5s", s.startAt);    // host/run/start_point.h
//   ParseKeyScript("p wait:500 q", s.keys, error);  // host/run/key_script.h
//
// The folder is the bottom of the host: it links only the display kit and the formula records,
// so the command line (host/cli/), the player (host/player/) and the page (web/) all read values
// the same way.
#pragma once

#include "host/run/decimal_number.h"
#include "host/run/key_script.h"
#include "host/run/message_text.h"
#include "host/run/nearest_name.h"
#include "host/run/option_values.h"
#include "host/run/program_info.h"
#include "host/run/record_format.h"
#include "host/run/settings.h"
#include "host/run/start_point.h"
