// Finding out what a terminal can show, by asking it: a kitty graphics query, the cell size in
// pixels and the primary device attributes (which every terminal answers, so its reply ends the
// wait). A terminal's name is never trusted: only its replies count.
//
// Usage:
//   TerminalReplies replies;
//   ProbeTerminal(inFd, outFd, kProbeTimeoutMs, replies);   // inFd in raw mode, see TerminalModes
//   TerminalProtocol p = ChooseProtocol(settings.terminal, replies);
//   TerminalSize size = ReadTerminalSize(outFd, inFd, replies);
#pragma once

#include <termios.h>

#include <cstdint>
#include <string_view>

#include "host/presenters/presenter.h"
#include "host/run/settings.h"

enum class TerminalProtocol : uint8_t { Kitty, Sixel, Blocks };
const char* ProtocolName(TerminalProtocol p);

// The queries, sent in one write: kitty graphics (a 1x1 image the terminal only checks), the
// text area's cell size (CSI 16 t) and the primary device attributes (CSI c).
inline constexpr std::string_view kProbeQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";
// How long to wait for the device attributes: a round trip even over a slow link.
inline constexpr int kProbeTimeoutMs = 500;

struct TerminalReplies {
  bool kitty = false;      // the kitty graphics query was answered OK
  bool attributes = false; // the primary device attributes arrived
  bool sixel = false;      // ... and list attribute 4 (sixel graphics)
  int terminalClass = 0;   // their first number: 6 for a VT102 (the system console), 62 on for VT220 on
  int cellWidth = 0;       // pixels, from the CSI 16 t reply (0: not answered)
  int cellHeight = 0;
};

// Reads every complete reply in `bytes` into `r` (unknown sequences and key presses are skipped).
// Returns true once the device attributes have arrived: nothing more is expected after them.
bool ParseTerminalReplies(std::string_view bytes, TerminalReplies& r);

// Sends the queries to outFd and reads replies from inFd until the device attributes arrive or
// `timeoutMs` passes on the clock. False when nothing could be asked or read.
bool ProbeTerminal(int inFd, int outFd, int timeoutMs, TerminalReplies& r,
                   const PlayerClock& clock = SteadyPlayerClock{});

// The best the replies allow, or what --terminal forced.
TerminalProtocol ChooseProtocol(TerminalChoice choice, const TerminalReplies& r);

struct TerminalSize {
  int cols = 80;
  int rows = 24;
  int cellWidth = 8;    // pixels; a 2:1 cell when the terminal does not say
  int cellHeight = 16;
  bool cellKnown = false;
};

// The terminal's size in cells (TIOCGWINSZ on either descriptor, else COLUMNS and LINES, else
// 80 x 24) and its cell size (the window's pixel size over its cells, else the CSI 16 t reply,
// else 8 x 16).
TerminalSize ReadTerminalSize(int outFd, int inFd, const TerminalReplies& r);

// The terminal modes of the run: no echo and no line editing on input (so typed keys and the
// replies to queries do not land on the picture), signals still on (Ctrl-C stops the run).
struct TerminalModes {
  int fd = -1;
  bool saved = false;
  termios original{};
  bool Enter(int inFd);
  // Safe in a signal handler.
  void Leave() const;
};
