#include "host/presenters/terminal/terminal_presenter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "displaykit/graphics/runtime.h"
#include "host/presenters/terminal/terminal_charset.h"
#include "host/presenters/terminal/terminal_keys.h"

namespace {

constexpr uint32_t kKittyImageId = 9;
// The alternate screen, the cursor hidden, no line wrap, and the window title saved.
constexpr const char* kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[22;0t";
constexpr const char* kClear = "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";
// How long a lone ESC waits for the rest of a key's sequence before it counts as Escape.
constexpr int kEscapeWaitMs = 40;

// The symbols DEMO_TERMINAL_SYMBOLS names; false when it names none (unset: true, no override).
bool SymbolsOverride(bool& given, BlockShape& shape) {
  given = false;
  const char* v = std::getenv("DEMO_TERMINAL_SYMBOLS");
  if (!v || !*v) return true;
  given = true;
  if (std::strcmp(v, "half") == 0) {
    shape = BlockShape::Half;
  } else if (std::strcmp(v, "sextants") == 0) {
    shape = BlockShape::Sextant;
  } else if (std::strcmp(v, "quadrants") == 0) {
    shape = BlockShape::Quadrant;
  } else if (std::strcmp(v, "spaces") == 0) {
    shape = BlockShape::Space;
  } else {
    given = false;
    return false;
  }
  return true;
}

// The block symbols are UTF-8: where the locale's character set is something else, the picture is
// made of coloured spaces, the one symbol every character set and every font has.
BlockShape ShapeFor(const TerminalReplies& r, bool utf8) {
  bool given = false;
  BlockShape shape = BlockShape::Quadrant;
  if (SymbolsOverride(given, shape) && given) return shape;
  if (!utf8) return BlockShape::Space;
  return r.terminalClass == 6 ? BlockShape::Half : BlockShape::Quadrant;
}

void MoveCursor(int col, int row, std::string& out) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// A text of at most `cells` columns (the status and help texts are ASCII but for · and ×, which
// take one column each, and are plain ASCII where the locale is not UTF-8).
std::string FitColumns(const std::string& text, int cells) {
  std::string out;
  int used = 0;
  for (size_t i = 0; i < text.size() && used < cells;) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    len = std::min(len, text.size() - i);
    out.append(text, i, len);
    i += len;
    ++used;
  }
  out.append(static_cast<size_t>(std::max(cells - used, 0)), ' ');
  return out;
}

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalChoice choice, ConsolePrinter* console, const TerminalPorts& ports)
    : choice_(choice), console_(console), ports_(ports) {}

TerminalPresenter::~TerminalPresenter() { Close(); }

bool TerminalPresenter::Available(std::string& why) const {
  if (choice_ != TerminalChoice::Auto) return true;  // --terminal: play there, even into a pipe
  if (isatty(ports_.outFd) != 1) {
    why = "standard output is not a terminal";
    return false;
  }
  return true;
}

bool TerminalPresenter::Open(const PresenterSettings& settings, std::string& why) {
  if (session_.Active()) return true;
  bool given = false;
  BlockShape ignored = BlockShape::Quadrant;
  if (!SymbolsOverride(given, ignored)) {
    // Said before the terminal is taken, so that it stays on the screen after the run; what the
    // variable holds is shown printable only.
    std::string value = std::getenv("DEMO_TERMINAL_SYMBOLS");
    for (char& c : value) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    }
    std::fprintf(stderr,
                 "%s: DEMO_TERMINAL_SYMBOLS: '%s' is not one of half, quadrants, sextants or spaces; the terminal's "
                 "own are used\n",
                 settings.program, value.c_str());
  }
  const bool forced = choice_ != TerminalChoice::Auto;
  if (!forced && isatty(ports_.outFd) != 1) {
    why = "standard output is not a terminal";
    return false;
  }
  // Replies come back on the terminal's input: standard input when it is the same terminal,
  // else the controlling terminal when that is the output's.
  inFd_ = ports_.inFd;
  ownInFd_ = false;
  if (inFd_ == -2) inFd_ = TerminalInputFor(ports_.outFd, ownInFd_);
  inputOpen_ = inFd_ >= 0;
  framesSent_ = 0;
  layoutValid_ = false;
  haveShown_ = false;
  session_.SetRestoreBytes("\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[23;0t");
  session_.Take(ports_.outFd, inFd_, console_, ports_.takeProcess);

  Send(kEnter);
  replies_ = TerminalReplies{};
  if (inFd_ >= 0) {
    const TerminalSize known = ReadTerminalSize(ports_.outFd, inFd_, replies_);
    // Forced protocols need only the cell size, which the window's pixel size may already give.
    if (!forced || !known.cellKnown) ProbeTerminal(inFd_, ports_.outFd, kProbeTimeoutMs, replies_);
  }
  protocol_ = ChooseProtocol(choice_, replies_);
  utf8_ = LocaleIsUtf8();
  shape_ = ShapeFor(replies_, utf8_);
  if (protocol_ == TerminalProtocol::Kitty) {
    std::string del;
    EncodeKittyDelete(kKittyImageId, del);
    session_.SetRestoreBytes(del + "\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[23;0t");
  }
  Send(kClear);
  if (session_.Lost()) {
    Close();
    why = "the terminal could not be written";
    return false;
  }
  return true;
}

void TerminalPresenter::Close() {
  session_.Restore();
  if (ownInFd_ && inFd_ >= 0) close(inFd_);
  inFd_ = -1;
  ownInFd_ = false;
}

void TerminalPresenter::Send(const std::string& bytes) { session_.Send(bytes); }

void TerminalPresenter::Fit() {
  size_ = ReadTerminalSize(ports_.outFd, inFd_, replies_);
  const int cw = std::max(size_.cellWidth, 1);
  const int ch = std::max(size_.cellHeight, 1);
  const int cols = std::max(size_.cols, 1);
  // A sixel image that reaches the last row would scroll the screen on some terminals.
  const int rows = std::max(size_.rows - (protocol_ == TerminalProtocol::Sixel ? 1 : 0), 1);
  const PictureRect box = Letterbox(cols * cw, rows * ch);
  if (protocol_ == TerminalProtocol::Blocks) {
    cellsW_ = std::clamp((box.w + cw / 2) / cw, 1, cols);
    cellsH_ = std::clamp((box.h + ch / 2) / ch, 1, rows);
  } else {
    boxW_ = std::max(box.w, 1);
    boxH_ = std::max(box.h, 1);
    cellsW_ = std::clamp((boxW_ + cw - 1) / cw, 1, cols);
    cellsH_ = std::clamp((boxH_ + ch - 1) / ch, 1, rows);
  }
  col0_ = (cols - cellsW_) / 2;
  row0_ = (rows - cellsH_) / 2;
  // The status takes the bottom row where the picture leaves one free.
  statusRow_ = size_.rows - (row0_ + cellsH_) >= 1 && size_.rows >= 2;
  layoutValid_ = true;
  needFull_ = true;
}

void TerminalPresenter::DrawHelp(std::string& out) const {
  if (help_.empty()) return;
  size_t width = 0;
  for (const auto& l : help_) width = std::max(width, l.size());
  const int w = std::min(static_cast<int>(width) + 4, std::max(size_.cols, 1));
  const int h = static_cast<int>(help_.size()) + 2;
  const int col = std::max((size_.cols - w) / 2, 0);
  const int row = std::max((size_.rows - h) / 2, 0);
  out += "\x1b[0m\x1b[38;2;85;255;255m\x1b[48;2;0;0;0m";
  for (int r = 0; r < h && row + r < size_.rows; ++r) {
    MoveCursor(col, row + r, out);
    const std::string text = r == 0 || r == h - 1 ? std::string() : "  " + help_[static_cast<size_t>(r - 1)];
    out += FitColumns(utf8_ ? text : AsciiText(text), w);
  }
  out += "\x1b[0m";
}

// The screen's 8x8 texts as characters where they stand, in their colour on black: the blocks
// under a text are cleared (they would only blur it), and its characters written from its left
// edge on the row of its middle (a character of 8 pixels takes one cell, though its blocks took
// two or more).
void TerminalPresenter::PutTexts(BlockFrame& frame) const {
  if (picture_.width <= 0 || picture_.height <= 0 || frame.cols <= 0 || frame.rows <= 0) return;
  struct Place {
    int c0, c1, r0, r1, row;
  };
  const auto placeOf = [&](const ScreenText& t) {
    const int cell = 8 * t.size;
    const int endX = t.x + static_cast<int>(t.text.size()) * cell;
    Place p;
    p.c0 = std::clamp(t.x * frame.cols / picture_.width, 0, frame.cols - 1);
    p.c1 = std::clamp((endX * frame.cols + picture_.width - 1) / picture_.width, p.c0 + 1, frame.cols);
    p.r0 = std::clamp(t.y * frame.rows / picture_.height, 0, frame.rows - 1);
    p.r1 = std::clamp(((t.y + cell) * frame.rows + picture_.height - 1) / picture_.height, p.r0 + 1, frame.rows);
    p.row = std::clamp((t.y + cell / 2) * frame.rows / picture_.height, p.r0, p.r1 - 1);
    return p;
  };
  // All the blocks under texts first, then the characters (texts on the same line, such as a
  // prompt's text and its cursor, share cells).
  for (const ScreenText& t : texts_) {
    const Place p = placeOf(t);
    for (int r = p.r0; r < p.r1; ++r) {
      for (int c = p.c0; c < p.c1; ++c) frame.cells[static_cast<size_t>(r) * frame.cols + c] = BlockCell{};
    }
  }
  for (const ScreenText& t : texts_) {
    const Place p = placeOf(t);
    const Rgb rgb = t.colour < picture_.palette.size() ? picture_.palette[t.colour] : Rgb{255, 255, 255};
    const uint32_t fg = (static_cast<uint32_t>(rgb.r) << 16) | (static_cast<uint32_t>(rgb.g) << 8) | rgb.b;
    for (size_t i = 0; i < t.text.size() && p.c0 + static_cast<int>(i) < frame.cols; ++i) {
      const auto ch = static_cast<unsigned char>(t.text[i]);
      if (ch == ' ' || ch < 0x20 || ch > 0x7E) continue;  // a space, or nothing a terminal shows as one cell
      frame.cells[static_cast<size_t>(p.row) * frame.cols + p.c0 + static_cast<int>(i)] = BlockCell{char32_t(ch), fg, 0};
    }
  }
}

void TerminalPresenter::DrawStatusRow(std::string& out) const {
  if (!statusRow_) return;
  MoveCursor(0, size_.rows - 1, out);
  out += "\x1b[0m\x1b[38;2;170;170;170m\x1b[48;2;0;0;0m";
  out += FitColumns(status_, std::max(size_.cols - 1, 1));
  out += "\x1b[0m";
}

// Sends what changed between what is on show and picture_ (everything after a refit).
void TerminalPresenter::Render() {
  if (!session_.Active() || session_.Lost() || picture_.width <= 0 || picture_.height <= 0) return;
  if (!layoutValid_) Fit();
  // Taking the help away leaves text over the picture: send it all again.
  if (!helpShown_.empty() && help_ != helpShown_) needFull_ = true;
  const bool pictureSame = !needFull_ && haveShown_ && picture_ == shownPicture_;
  const bool helpSame = help_ == helpShown_;
  const bool statusSame = status_ == statusShown_;
  if (pictureSame && helpSame && statusSame) return;
  std::string out;
  if (needFull_) {
    if (protocol_ == TerminalProtocol::Kitty) EncodeKittyDelete(kKittyImageId, out);
    out += kClear;
  }
  if (!pictureSame) {
    switch (protocol_) {
      case TerminalProtocol::Blocks: {
        LitWinsResample(picture_, cellsW_ * SamplesAcross(shape_), cellsH_ * SamplesDown(shape_), sized_);
        MakeBlockFrame(sized_, shape_, cells_);
        PutTexts(cells_);
        EncodeBlockChanges(needFull_ ? nullptr : &shownCells_, cells_, col0_, row0_, out);
        std::swap(cells_, shownCells_);
        break;
      }
      case TerminalProtocol::Sixel: {
        LitWinsResample(picture_, boxW_, boxH_, sized_);
        PictureRect rect{0, 0, boxW_, boxH_};
        int cellX = 0, cellY = 0;
        bool send = true;
        if (!needFull_) {
          const PictureRect changed = ChangedRect(shownSized_, sized_);
          if (changed.Empty()) {
            send = false;
          } else {
            // A sixel image starts at a cell: widen the change to whole cells.
            const int cw = std::max(size_.cellWidth, 1), ch = std::max(size_.cellHeight, 1);
            cellX = changed.x / cw;
            cellY = changed.y / ch;
            const int endX = std::min(boxW_, ((changed.x + changed.w + cw - 1) / cw) * cw);
            const int endY = std::min(boxH_, ((changed.y + changed.h + ch - 1) / ch) * ch);
            rect = {cellX * cw, cellY * ch, endX - cellX * cw, endY - cellY * ch};
          }
        }
        if (send) {
          MoveCursor(col0_ + cellX, row0_ + cellY, out);
          EncodeSixel(sized_, rect, out);
        }
        std::swap(sized_, shownSized_);
        break;
      }
      case TerminalProtocol::Kitty: {
        LitWinsResample(picture_, boxW_, boxH_, sized_);
        ToRgb(sized_, rgb_);
        if (needFull_) {
          MoveCursor(col0_, row0_, out);
          EncodeKittyImage(rgb_, kKittyImageId, out);
        } else {
          const PictureRect changed = ChangedRect(shownSized_, sized_);
          if (!changed.Empty()) EncodeKittyPatch(rgb_, changed, kKittyImageId, out);
        }
        std::swap(sized_, shownSized_);
        break;
      }
    }
    shownPicture_ = picture_;
    haveShown_ = true;
  }
  DrawHelp(out);
  if (!statusSame || needFull_) DrawStatusRow(out);
  needFull_ = false;
  helpShown_ = help_;
  statusShown_ = status_;
  if (out.empty()) return;
  Send(out);
  ++framesSent_;
}

void TerminalPresenter::Show(const Picture& picture, const Overlay& overlay) {
  picture_ = picture;
  help_ = overlay.help;
  // DEMO_TERMINAL_TEXT=blocks: the screen's texts as blocks like the rest of the picture.
  static const bool textAsBlocks = [] {
    const char* v = std::getenv("DEMO_TERMINAL_TEXT");
    return v && std::strcmp(v, "blocks") == 0;
  }();
  texts_ = textAsBlocks ? std::vector<ScreenText>{} : overlay.texts;
  Render();
}

void TerminalPresenter::SetStatus(const PlayerStatus& status) {
  if (!session_.Active()) return;
  const std::string text = utf8_ ? status.text : AsciiText(status.text);
  if (text == status_) return;
  status_ = text;
  // The title, as every terminal and tmux's pane title read it; control bytes cannot get in.
  std::string title = "\x1b]2;";
  for (char c : status_) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) title += c;
  }
  title += "\x07";
  Send(title);
  Render();
}

void TerminalPresenter::ReadInput(std::vector<InputEvent>& input) {
  char buf[256];
  const ssize_t n = read(inFd_, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    inputOpen_ = false;  // nothing more will come: wait without it
    return;
  }
  if (n > 0) pendingKeys_.append(buf, static_cast<size_t>(n));
  std::vector<KeyPress> keys;
  DecodeTerminalKeys(pendingKeys_, keys, false);
  if (!pendingKeys_.empty()) {
    // Part of a sequence, or a lone Escape: give the rest a moment to arrive.
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, kEscapeWaitMs) > 0 && (p.revents & POLLIN)) {
      const ssize_t m = read(inFd_, buf, sizeof buf);
      if (m > 0) pendingKeys_.append(buf, static_cast<size_t>(m));
    }
    DecodeTerminalKeys(pendingKeys_, keys, true);
  }
  for (const KeyPress& k : keys) {
    InputEvent e;
    e.key = k;
    input.push_back(e);
  }
}

// Idle until the deadline: blocked on the terminal's input, woken by a key, a resize, a signal or
// the timeout; each wait is bounded so a signal landing just before it is noticed soon.
void TerminalPresenter::Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) {
  using namespace std::chrono;
  const size_t before = input.size();
  for (;;) {
    if (StopRequested() || session_.Lost() || !session_.Active()) return;
    if (session_.TakeResized()) {
      layoutValid_ = false;
      Render();
    }
    if (input.size() > before) return;
    const PlayerTime now = clock.Now();
    if (now >= deadline) return;
    const auto left = deadline == kNoDeadline ? milliseconds(250)
                                              : duration_cast<milliseconds>(deadline - now + microseconds(999));
    const int timeout = static_cast<int>(std::min<int64_t>(left.count(), 250));
    if (inputOpen_) {
      pollfd p{inFd_, POLLIN, 0};
      const int ready = poll(&p, 1, timeout);
      if (ready > 0 && (p.revents & POLLIN)) {
        ReadInput(input);
      } else if (ready > 0) {
        inputOpen_ = false;  // hung up or broken: wait without it
      }
    } else {
      timespec ts{0, static_cast<long>(timeout) * 1000000L};
      nanosleep(&ts, nullptr);
    }
  }
}
