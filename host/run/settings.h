// Everything a run's options decide (the command line's, or the page's address parameters), in
// one record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/machine.h"
#include "formula/user_formulas.h"
#include "host/run/key_script.h"
#include "host/run/record_format.h"
#include "host/run/start_point.h"

// Auto asks the terminal what it can show; the others are what --terminal names.
enum class TerminalChoice { Auto, Kitty, Sixel, Blocks };

struct Settings {
  InstalledAdapter adapter = InstalledAdapter::Ega;
  std::vector<Registration> rejected;     // --reject-driver
  std::string snapshotDir;                // --snapshots DIR ("" = none)
  std::string screenshotDir;              // --screenshot-dir DIR: the screenshot key's ("" = current)
  std::string tracePath;                  // --trace FILE
  std::string recordPath;                 // --record FILE.gif|.mp4|.webm
  RecordFormat recordFormat = RecordFormat::Gif;  // from recordPath's extension (RecordFormatOf)
  int recordScale = 1;                    // --record-scale N
  bool headless = false;                  // --headless
  bool fullscreen = false;                // --fullscreen
  bool osd = true;                        // --no-osd: no status line over the window's picture
  int windowScale = 0;                    // --window-scale N (0 = fit the desktop)
  Rgb phosphor = kPhosphorGreen;          // --phosphor green|amber|white
  double speed = 1.0;                     // --speed F
  int cursorDelayMs = kDefaultCursorDelayMs;  // --cursor-delay MS
  TerminalChoice terminal = TerminalChoice::Auto;  // --terminal PROTOCOL (Auto = not given)
  long long heapLimit = -1;               // --heap-limit BYTES
  StartPoint startAt;                     // --start-at N | Ts | Tms
  bool loop = false;                      // --loop: play again from the start after the end
  std::vector<KeyStep> keys;              // --keys "SEQ", parsed
  bool listScenes = false;                // --list-scenes: print the scenes and exit
  bool explore = false;                   // --explore: start in explore mode
  bool startPaused = false;               // show the start and wait for Space (the page's paused=1)
  bool inPage = false;                    // played in the web page: its keys' help speaks of downloads
  CurveFormulas curveFormulas;            // --curve, --polar, --parametric, --range, --fit-step, --step
  EquationFormula equationFormula;        // --equation, --field-window
};
