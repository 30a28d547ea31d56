/*
 * Works out what a terminal can display by writing queries to it and parsing what comes back.
 * ProbeTerminal sends the queries and hands the growing input to ParseTerminalReplies, which fills
 * a TerminalReplies. ChooseProtocol turns that into a protocol, and ReadTerminalSize uses it only
 * for a cell size the kernel did not supply. TerminalModes::Enter has to come before the probe,
 * since with line editing on the replies would wait for a newline, and Leave puts the saved modes
 * back.
 */
#include "host/presenters/terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

const char* ProtocolName(TerminalProtocol p) {
  switch (p) {
    case TerminalProtocol::Kitty: return "kitty";
    case TerminalProtocol::Sixel: return "sixel";
    case TerminalProtocol::Blocks: return "blocks";
  }
  return "";
}

namespace {

// Splits "a;b;c" into numbers; a missing or non-numeric field counts as -1.
template <typename F>
void ForEachParameter(std::string_view params, F f) {
  size_t at = 0;
  for (;;) {
    size_t end = params.find(';', at);
    std::string_view field = params.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    int v = field.empty() ? -1 : 0;
    for (char c : field) {
      // Testing v before the multiplication caps the result at 1000009, so a long run of digits
      // from the terminal cannot overflow int.
      if (c < '0' || c > '9' || v > 100000) {
        v = -1;
        break;
      }
      v = v * 10 + (c - '0');
    }
    f(v);
    if (end == std::string_view::npos) return;
    at = end + 1;
  }
}

}  // namespace

// Fields are only ever set here, never cleared, so the caller supplies a fresh struct. A sequence
// cut off at the end of the input stops the parse, keeping what was found before it.
bool ParseTerminalReplies(std::string_view s, TerminalReplies& r) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '\x1b' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    const char kind = s[i + 1];
    if (kind == '_') {  // APC ... ST: a kitty graphics reply
      size_t end = s.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) return r.attributes;
      std::string_view body = s.substr(i + 2, end - i - 2);
      if (body.size() > 1 && body[0] == 'G') {
        size_t semi = body.find(';');
        if (semi != std::string_view::npos) {
          std::string_view keys = body.substr(1, semi - 1);
          std::string_view message = body.substr(semi + 1);
          bool ours = false;
          size_t k = 0;
          while (k <= keys.size()) {
            size_t comma = keys.find(',', k);
            // The whole key must match, so "i=310" does not count as the reply to query 31.
            if (keys.substr(k, comma == std::string_view::npos ? std::string_view::npos : comma - k) == "i=31") ours = true;
            if (comma == std::string_view::npos) break;
            k = comma + 1;
          }
          if (ours && message == "OK") r.kitty = true;
        }
      }
      i = end + 2;
    } else if (kind == '[') {  // CSI parameters final
      size_t j = i + 2;
      while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7E)) ++j;
      if (j >= s.size()) return r.attributes;
      std::string_view params = s.substr(i + 2, j - i - 2);
      const char final = s[j];
      // For example, ESC [ ? 62 ; 4 c gives class 62 and sixel; a 4 in first place would be the
      // class and not enable sixel.
      if (final == 'c' && !params.empty() && params[0] == '?') {
        r.attributes = true;
        int n = 0;
        ForEachParameter(params.substr(1), [&](int v) {
          // The first number is the terminal's class; the attributes follow.
          if (n++ == 0) {
            r.terminalClass = v;
          } else if (v == 4) {
            r.sixel = true;
          }
        });
      } else if (final == 't') {
        int n = 0, values[3] = {-1, -1, -1};
        ForEachParameter(params, [&](int v) {
          if (n < 3) values[n] = v;
          ++n;
        });
        // The height comes before the width: 6;16;8 means cells 8 wide and 16 high. Counting past
        // three rejects longer replies.
        if (n == 3 && values[0] == 6 && values[1] > 0 && values[2] > 0) {
          r.cellHeight = values[1];
          r.cellWidth = values[2];
        }
      }
      i = j + 1;
    } else {
      i += 2;
    }
  }
  return r.attributes;
}

bool ProbeTerminal(int inFd, int outFd, int timeoutMs, TerminalReplies& r, const PlayerClock& clock) {
  if (inFd < 0 || outFd < 0) return false;
  size_t sent = 0;
  while (sent < kProbeQueries.size()) {
    ssize_t n = write(outFd, kProbeQueries.data() + sent, kProbeQueries.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  using namespace std::chrono;
  const auto deadline = clock.Now() + milliseconds(timeoutMs);
  std::string got;
  for (;;) {
    auto now = clock.Now();
    if (now >= deadline) return !got.empty();
    // Rounds up to whole milliseconds: with 400 microseconds left poll waits 1 ms, where
    // truncation would give 0 and spin until the deadline.
    auto left = duration_cast<milliseconds>(deadline - now + microseconds(999)).count();
    pollfd p{inFd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return !got.empty();
    char buf[512];
    ssize_t n = read(inFd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return !got.empty();
    got.append(buf, static_cast<size_t>(n));
    // A reply may be split across reads, so all the bytes so far are parsed again into a fresh
    // struct. On a timeout r still holds the latest partial result.
    TerminalReplies parsed;
    bool done = ParseTerminalReplies(got, parsed);
    r = parsed;
    if (done) return true;
  }
}

TerminalProtocol ChooseProtocol(TerminalChoice choice, const TerminalReplies& r) {
  switch (choice) {
    case TerminalChoice::Kitty: return TerminalProtocol::Kitty;
    case TerminalChoice::Sixel: return TerminalProtocol::Sixel;
    case TerminalChoice::Blocks: return TerminalProtocol::Blocks;
    case TerminalChoice::Auto: break;
  }
  if (r.kitty) return TerminalProtocol::Kitty;
  if (r.sixel) return TerminalProtocol::Sixel;
  return TerminalProtocol::Blocks;
}

TerminalSize ReadTerminalSize(int outFd, int inFd, const TerminalReplies& r) {
  TerminalSize t;
  winsize ws{};
  bool got = false;
  for (int fd : {outFd, inFd}) {
    if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      got = true;
      break;
    }
  }
  if (got) {
    t.cols = ws.ws_col;
    t.rows = ws.ws_row;
    // Pixel fields may be zero; requiring at least one pixel per cell keeps both quotients at 1 or
    // more. The division rounds down: 1000 pixels over 80 columns gives 12.
    if (ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
      t.cellWidth = ws.ws_xpixel / ws.ws_col;
      t.cellHeight = ws.ws_ypixel / ws.ws_row;
      t.cellKnown = true;
    }
  } else {
    auto number = [](const char* name, int fallback) {
      const char* v = std::getenv(name);
      int n = v ? std::atoi(v) : 0;
      return n > 0 && n < 10000 ? n : fallback;
    };
    t.cols = number("COLUMNS", 80);
    t.rows = number("LINES", 24);
  }
  if (!t.cellKnown && r.cellWidth > 0 && r.cellHeight > 0) {
    t.cellWidth = r.cellWidth;
    t.cellHeight = r.cellHeight;
    t.cellKnown = true;
  }
  return t;
}

bool TerminalModes::Enter(int inFd) {
  if (inFd < 0 || tcgetattr(inFd, &original) != 0) return false;
  termios raw = original;
  // ISIG is left as it was, so Ctrl-C can still raise its signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(inFd, TCSANOW, &raw) != 0) return false;
  fd = inFd;
  // Set only once the change has succeeded, so Leave does nothing after a failed Enter.
  saved = true;
  return true;
}

// Changes no state and calls only tcsetattr, which POSIX lists as async-signal-safe, so it can run
// more than once.
void TerminalModes::Leave() const {
  if (saved && fd >= 0) tcsetattr(fd, TCSANOW, &original);
}
