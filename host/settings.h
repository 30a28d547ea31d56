// Everything the host's command-line options decide, in one record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/machine.h"
#include "formula/user_formulas.h"
#include "host/key_script.h"

// Where a run starts to show (--start-at N, --start-at 41.5s, --start-at 41500ms).
struct StartPoint {
  int scene = 0;        // a scene number from 1; 0 when a time is given instead (or nothing)
  int64_t ms = 0;       // a time on the timeline, when scene is 0
  bool given = false;
};

// The file format of --record, chosen by the file's extension (host/recorder.h: RecordFormatOf).
enum class RecordFormat : uint8_t {
  Gif,   // .gif: an animated GIF, one frame per change of the screen
  Mp4,   // .mp4: a video in an MP4 container
  Webm,  // .webm: a video in a WebM container
};

// Auto asks the terminal what it can show; the others are what --terminal names.
enum class TerminalChoice { Auto, Kitty, Sixel, Blocks };

struct Settings {
  InstalledAdapter adapter = InstalledAdapter::Ega;
  std::vector<Registration> rejected;     // --reject-driver
  std::string snapshotDir;                // --snapshots DIR ("" = none)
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

// Exit codes of the host (the programs' own are 0, 1 and the run-time stops).
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitOutputFault = 74;
inline constexpr int kExitHangup = 129;     // the terminal hung up, or SIGHUP
inline constexpr int kExitSigint = 130;
inline constexpr int kExitSigquit = 131;
inline constexpr int kExitBrokenPipe = 141; // the terminal's output was closed
inline constexpr int kExitSigterm = 143;
