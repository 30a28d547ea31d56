// The one contract every presenter fulfils: the desktop window, the terminal and the web page's
// canvas. A presenter shows what the player core hands it and reads what the person does; it
// never reads the machine or the timeline itself, and it never writes into the emulated screen.
//
// Duties, one line each:
//   Available  says, before anything is opened, whether this kind of output can exist here at all
//              (a window needs a display, a terminal needs one on standard output)
//   Open       opens the output; false with one line a user understands ("cannot open display :99")
//   Show       shows the picture (the emulated screen, see picture_scaling.h) with the overlay
//              drawn over it; called whenever either changes, cheap when nothing did
//   SetStatus  shows the status (window title; terminal title and a free bottom row; the page's
//              text and its machine-readable state)
//   Wait       sleeps until the deadline, an input or a stop request (StopRequested), and appends
//              what the person did; blocked in the kernel or the browser, never a busy loop
//   ToggleFullscreen  where that means something
//   Close      gives the output back (idempotent; also on every early way out)
//
// Pacing, replays, the meaning of keys and the final hold belong to the player core
// (host/player/player.h): a presenter knows nothing of virtual time.
//
// Usage (the player core):
//   std::vector<InputEvent> input;
//   presenter.Show(picture, overlay);
//   presenter.Wait(clock.Now() + 40ms, clock, input);   // or kNoDeadline while paused
//
// The folder (host/presenters/): this contract; the terminal in terminal/ (terminal.h) and the
// desktop window in window/ (window.h). The page's canvas (web/canvas_presenter.h) is the third.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "displaykit/input_keys.h"
#include "host/picture/picture_scaling.h"
#include "host/picture/screen_text.h"

using PlayerTime = std::chrono::steady_clock::time_point;
inline constexpr PlayerTime kNoDeadline = PlayerTime::max();

// The clock the player paces against; tests inject a clock of their own.
class PlayerClock {
 public:
  virtual ~PlayerClock() = default;
  virtual PlayerTime Now() const = 0;
};

// The monotonic clock of the host.
class SteadyPlayerClock : public PlayerClock {
 public:
  PlayerTime Now() const override { return std::chrono::steady_clock::now(); }
};

struct PresenterSettings {
  const char* program = "";
  InstalledAdapter adapter = InstalledAdapter::Ega;
  bool fullscreen = false;
  int windowScale = 0;  // 0: the largest 4:3 size that fits the desktop
};

// What the person did, in the vocabulary shared by every presenter.
struct InputEvent {
  enum class Kind : uint8_t {
    Key,           // key
    PointerMove,   // the pointer moved to (x, y)
    PointerClick,  // the pointer was clicked at (x, y)
    Close,         // the person closed the output (the window's close button)
  };
  Kind kind = Kind::Key;
  KeyPress key;
  // Pointer position over the picture: 0..1 from its left and top edge (outside it: < 0 or > 1).
  double x = 0;
  double y = 0;
};

// What the player draws over the picture; never part of the emulated screen, so snapshots and
// recordings never show it.
struct Overlay {
  std::vector<std::string> help;  // the list of keys, one line each (empty: no help shown)
  bool progress = false;          // the progress bar along the bottom of the picture
  double position = 0;            // where the run stands, 0..1
  std::vector<double> ticks;      // where each scene starts, 0..1
  std::string osd;                // the on-screen display: the status line over the bottom ("": none)
  // The screen's 8x8 texts that its pixels still show (host/picture/screen_text.h), for a
  // presenter that shows them as characters (the terminal's blocks)
  std::vector<ScreenText> texts;
  friend bool operator==(const Overlay&, const Overlay&) = default;
};

// Where the player stands, after every step of the timeline and every command.
struct PlayerStatus {
  std::string text;     // "lintarshow · EGA 640×350 · scene 3/8 · 0:21/0:57 · paused"
  std::string program;  // "lintarshow"
  std::string adapter;  // "ega", as --adapter spells it
  int scene = 0;        // the scene on show, from 1 (0 before the first mark)
  int scenes = 0;
  std::string title;    // the scene's title ("" before the first mark and in explore mode)
  int64_t t = 0;        // virtual milliseconds on show
  int64_t total = 0;    // the whole script's length
  bool totalKnown = true;  // false while the page's player has not yet surveyed the script
  bool paused = false;
  bool exploring = false;
  double speed = 1.0;
  bool ended = false;
  int exitCode = -1;    // once ended
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual bool Available(std::string& why) const = 0;
  virtual bool Open(const PresenterSettings& settings, std::string& why) = 0;
  virtual void Show(const Picture& picture, const Overlay& overlay) = 0;
  virtual void SetStatus(const PlayerStatus& status) = 0;
  virtual void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) = 0;
  virtual void ToggleFullscreen() {}
  virtual void Close() = 0;
};
