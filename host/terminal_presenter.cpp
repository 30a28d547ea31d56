#include "host/terminal_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"

namespace {

// Taken while the terminal is in use: a resize, a closed output, a hang-up, and the crashes after
// which the terminal must still be given back.
constexpr int kTakenSignals[] = {SIGWINCH, SIGPIPE, SIGHUP, SIGSEGV, SIGBUS, SIGABRT, SIGILL};
constexpr int kTakenCount = static_cast<int>(sizeof kTakenSignals / sizeof kTakenSignals[0]);

constexpr uint32_t kKittyImageId = 9;
constexpr const char* kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr const char* kClear = "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";

volatile sig_atomic_t resized = 0;
TerminalPresenter* active = nullptr;  // the presenter that holds the terminal, for the safety nets
bool atExitInstalled = false;

extern "C" void OnResize(int) { resized = 1; }
extern "C" void OnHangUp(int) { RequestStop(kExitHangup); }

int TakenIndex(int sig) {
  for (int i = 0; i < kTakenCount; ++i) {
    if (kTakenSignals[i] == sig) return i;
  }
  return -1;
}

struct sigaction previousFatal[kTakenCount];

extern "C" void OnCrash(int sig) {
  if (active) active->EmergencyRestore();
  // Whoever handled the signal before (the default action, or a sanitizer's report) takes over:
  // a fault repeats when the handler returns, a raised signal is delivered once it is unblocked.
  int i = TakenIndex(sig);
  if (i >= 0) sigaction(sig, &previousFatal[i], nullptr);
  if (sig == SIGABRT) raise(sig);
}

void RestoreAtExit() {
  if (active) active->Restore();
}

bool SameTerminal(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && sa.st_rdev == sb.st_rdev;
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Copies what was written to the held-back descriptor to fd (async-signal-safe).
void CopyHeld(int held, int fd) {
  if (held < 0) return;
  lseek(held, 0, SEEK_SET);
  char buf[4096];
  for (;;) {
    ssize_t n = read(held, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    WriteAll(fd, buf, static_cast<size_t>(n));
  }
}

// A console line as the console itself prints it: faint on a terminal for low intensity, and a
// control byte shown as '?' there so that it cannot act on the terminal.
void PrintConsoleLine(FILE* out, const std::string& text, bool faint) {
  const bool tty = isatty(fileno(out));
  if (faint && tty) std::fputs("\x1b[2m", out);
  for (unsigned char c : text) std::fputc((c < 0x20 || c == 0x7F) && tty ? '?' : c, out);
  if (faint && tty) std::fputs("\x1b[0m", out);
  std::fputc('\n', out);
}

BlockShape ShapeFor(const TerminalReplies& r) {
  if (const char* v = std::getenv("DEMO_TERMINAL_SYMBOLS"); v && *v) {
    if (std::strcmp(v, "half") == 0) return BlockShape::Half;
    if (std::strcmp(v, "sextants") == 0) return BlockShape::Sextant;
    if (std::strcmp(v, "quadrants") == 0) return BlockShape::Quadrant;
  }
  return r.terminalClass == 6 ? BlockShape::Half : BlockShape::Quadrant;
}

}  // namespace

TerminalPresenter::~TerminalPresenter() { Restore(); }

bool TerminalPresenter::Open(const PresenterSettings& settings, std::string& error) {
  return Open(settings, TerminalChoice::Auto, error);
}

bool TerminalPresenter::Open(const PresenterSettings& settings, TerminalChoice choice, std::string& error,
                             const TerminalPorts& ports) {
  if (active_) return true;
  settings_ = settings;
  ports_ = ports;
  pacer_ = RealTimePacer{settings.speed > 0 ? settings.speed : 1.0};
  const bool forced = choice != TerminalChoice::Auto;
  const bool tty = isatty(ports.outFd) == 1;
  if (!tty && !forced) {
    error = "standard output is not a terminal";
    return false;
  }

  // Replies come back on the terminal's input: standard input when it is the same terminal,
  // else the controlling terminal when that is the output's.
  inFd_ = ports.inFd;
  ownInFd_ = false;
  if (inFd_ == -2) {
    inFd_ = -1;
    if (tty) {
      if (isatty(STDIN_FILENO) && SameTerminal(STDIN_FILENO, ports.outFd)) {
        inFd_ = STDIN_FILENO;
      } else {
        int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 && SameTerminal(fd, ports.outFd)) {
          inFd_ = fd;
          ownInFd_ = true;
        } else if (fd >= 0) {
          close(fd);
        }
      }
    }
  }
  if (inFd_ >= 0) modes_.Enter(inFd_);
  inputOpen_ = inFd_ >= 0;

  restoreBytes_ = "\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
  active_ = true;
  lost_ = false;
  framesSent_ = 0;
  layoutValid_ = false;
  haveShown_ = false;
  if (ports.takeProcess) TakeProcess();

  Send(kEnter);
  replies_ = TerminalReplies{};
  if (inFd_ >= 0) {
    TerminalSize known = ReadTerminalSize(ports.outFd, inFd_, replies_);
    // Forced protocols need only the cell size, which the window's pixel size may already give.
    if (!forced || !known.cellKnown) ProbeTerminal(inFd_, ports.outFd, kProbeTimeoutMs, replies_);
  }
  protocol_ = ChooseProtocol(choice, replies_);
  shape_ = ShapeFor(replies_);
  if (protocol_ == TerminalProtocol::Kitty) {
    std::string del;
    EncodeKittyDelete(kKittyImageId, del);
    restoreBytes_ = del + restoreBytes_;
  }
  Send(kClear);
  if (lost_) {
    Restore();
    error = "the terminal could not be written";
    return false;
  }
  return true;
}

void TerminalPresenter::TakeProcess() {
  processTaken_ = true;
  active = this;
  if (!atExitInstalled) {
    atExitInstalled = true;
    std::atexit(&RestoreAtExit);
  }
  for (int i = 0; i < kTakenCount; ++i) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    const int sig = kTakenSignals[i];
    if (sig == SIGWINCH) {
      sa.sa_handler = &OnResize;  // no restart: a wait wakes at once and refits
    } else if (sig == SIGPIPE) {
      sa.sa_handler = SIG_IGN;  // a closed output shows as EPIPE on the write
    } else if (sig == SIGHUP) {
      sa.sa_handler = &OnHangUp;
    } else {
      sa.sa_handler = &OnCrash;
      sa.sa_flags = SA_RESETHAND;
    }
    sigaction(sig, &sa, &previous_[i]);
    previousFatal[i] = previous_[i];
  }
  resized = 0;

  // Standard error would land on the alternate screen and vanish with it: hold it back when it
  // goes to this terminal.
  if (isatty(STDERR_FILENO) && SameTerminal(STDERR_FILENO, ports_.outFd)) {
    const char* dir = std::getenv("TMPDIR");
    int held = open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (held >= 0) {
      std::fflush(stderr);
      savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
      if (savedStderr_ >= 0 && dup2(held, STDERR_FILENO) >= 0) {
        heldStderr_ = held;
      } else {
        if (savedStderr_ >= 0) close(savedStderr_);
        savedStderr_ = -1;
        close(held);
      }
    }
  }
  // The console's lines are printed once the terminal is back (they are collected as they come).
  previousConsole_ = machine.console.out;
  consoleSink_ = std::fopen("/dev/null", "w");
  if (consoleSink_) machine.console.out = consoleSink_;
}

void TerminalPresenter::ReleaseProcess() {
  if (!processTaken_) return;
  processTaken_ = false;
  if (consoleSink_) {
    if (machine.console.out == consoleSink_) machine.console.out = previousConsole_;
    std::fclose(consoleSink_);
    consoleSink_ = nullptr;
  }
  for (int i = 0; i < kTakenCount; ++i) sigaction(kTakenSignals[i], &previous_[i], nullptr);
  if (active == this) active = nullptr;
}

void TerminalPresenter::EmergencyRestore() {
  if (!active_) return;
  if (!lost_) WriteAll(ports_.outFd, restoreBytes_.data(), restoreBytes_.size());
  modes_.Leave();
  if (heldStderr_ >= 0 && savedStderr_ >= 0) {
    dup2(savedStderr_, STDERR_FILENO);
    CopyHeld(heldStderr_, STDERR_FILENO);
    heldStderr_ = -1;
  }
}

void TerminalPresenter::Restore() {
  if (!active_) return;
  Send(restoreBytes_);
  active_ = false;
  modes_.Leave();
  modes_ = TerminalModes{};
  if (ownInFd_) close(inFd_);
  inFd_ = -1;
  ownInFd_ = false;
  ReleaseProcess();

  // What was held back, in order: the console's lines, then standard error.
  FILE* out = machine.console.out ? machine.console.out : stdout;
  for (const HeldLine& line : lines_) PrintConsoleLine(out, line.text, line.lowIntensity);
  std::fflush(out);
  lines_.clear();
  std::fflush(stderr);
  if (heldStderr_ >= 0) {
    dup2(savedStderr_, STDERR_FILENO);
    CopyHeld(heldStderr_, STDERR_FILENO);
    close(heldStderr_);
    heldStderr_ = -1;
  }
  if (savedStderr_ >= 0) {
    close(savedStderr_);
    savedStderr_ = -1;
  }
}

void TerminalPresenter::Send(const std::string& bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0 && !lost_) {
    ssize_t w = write(ports_.outFd, p, n);
    if (w < 0 && errno == EINTR) {
      if (StopRequested()) return;  // a stop must not wait behind a stalled terminal
      continue;
    }
    if (w < 0 && errno == EAGAIN) {
      pollfd pf{ports_.outFd, POLLOUT, 0};
      poll(&pf, 1, 50);
      if (StopRequested()) return;
      continue;
    }
    if (w <= 0) {
      // The reader is gone (a closed pipe, a terminal that went away): stop playing.
      lost_ = true;
      RequestStop(kExitBrokenPipe);
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void TerminalPresenter::Fit() {
  size_ = ReadTerminalSize(ports_.outFd, inFd_, replies_);
  const int cw = std::max(size_.cellWidth, 1);
  const int ch = std::max(size_.cellHeight, 1);
  const int cols = std::max(size_.cols, 1);
  // A sixel image that reaches the last row would scroll the screen on some terminals.
  const int rows = std::max(size_.rows - (protocol_ == TerminalProtocol::Sixel ? 1 : 0), 1);
  PictureRect box = Letterbox(cols * cw, rows * ch);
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
  layoutValid_ = true;
  needFull_ = true;
}

namespace {
void MoveCursor(int col, int row, std::string& out) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}
}  // namespace

// Sends what changed between what is on show and picture_ (everything after a refit).
void TerminalPresenter::Render() {
  if (!active_ || lost_ || picture_.width <= 0 || picture_.height <= 0) return;
  if (!layoutValid_) Fit();
  if (!needFull_ && haveShown_ && picture_ == shownPicture_) return;
  std::string out;
  if (needFull_) {
    if (protocol_ == TerminalProtocol::Kitty) EncodeKittyDelete(kKittyImageId, out);
    out += kClear;
  }
  switch (protocol_) {
    case TerminalProtocol::Blocks: {
      LitWinsResample(picture_, cellsW_ * SamplesAcross(shape_), cellsH_ * SamplesDown(shape_), sized_);
      MakeBlockFrame(sized_, shape_, cells_);
      EncodeBlockChanges(needFull_ ? nullptr : &shownCells_, cells_, col0_, row0_, out);
      std::swap(cells_, shownCells_);
      break;
    }
    case TerminalProtocol::Sixel: {
      LitWinsResample(picture_, boxW_, boxH_, sized_);
      PictureRect rect{0, 0, boxW_, boxH_};
      int cellX = 0, cellY = 0;
      if (!needFull_) {
        PictureRect changed = ChangedRect(shownSized_, sized_);
        if (changed.Empty()) break;
        // A sixel image starts at a cell: widen the change to whole cells.
        const int cw = std::max(size_.cellWidth, 1), ch = std::max(size_.cellHeight, 1);
        cellX = changed.x / cw;
        cellY = changed.y / ch;
        const int endX = std::min(boxW_, ((changed.x + changed.w + cw - 1) / cw) * cw);
        const int endY = std::min(boxH_, ((changed.y + changed.h + ch - 1) / ch) * ch);
        rect = {cellX * cw, cellY * ch, endX - cellX * cw, endY - cellY * ch};
      }
      MoveCursor(col0_ + cellX, row0_ + cellY, out);
      EncodeSixel(sized_, rect, out);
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
        PictureRect changed = ChangedRect(shownSized_, sized_);
        if (!changed.Empty()) EncodeKittyPatch(rgb_, changed, kKittyImageId, out);
      }
      std::swap(sized_, shownSized_);
      break;
    }
  }
  needFull_ = false;
  shownPicture_ = picture_;
  haveShown_ = true;
  if (out.empty()) return;
  Send(out);
  ++framesSent_;
}

void TerminalPresenter::ReadInput() {
  char buf[256];
  ssize_t n = read(inFd_, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    inputOpen_ = false;  // nothing more will come: wait without it
    return;
  }
  if (n <= 0) return;
  // q, or Escape on its own (a reply or a function key comes as a longer sequence).
  if ((n == 1 && buf[0] == '\x1b') || std::memchr(buf, 'q', static_cast<size_t>(n)) != nullptr) RequestStop(0);
}

// Idle until the deadline: blocked on the terminal's input, woken by a key, a resize, a signal or
// the timeout; each wait is bounded so a signal landing just before it is noticed soon.
void TerminalPresenter::Wait(PacerClock::time_point deadline) {
  using namespace std::chrono;
  for (;;) {
    if (StopRequested() || lost_) return;
    if (resized) {
      resized = 0;
      layoutValid_ = false;
      Render();
    }
    auto now = PacerClock::now();
    if (now >= deadline) return;
    auto left = duration_cast<milliseconds>(deadline - now + microseconds(999)).count();
    const int timeout = static_cast<int>(std::min<int64_t>(left, 50));
    if (inputOpen_) {
      pollfd p{inFd_, POLLIN, 0};
      int ready = poll(&p, 1, timeout);
      if (ready > 0 && (p.revents & POLLIN)) {
        ReadInput();
      } else if (ready > 0) {
        inputOpen_ = false;  // hung up or broken: wait without it
      }
    } else {
      timespec ts{0, static_cast<long>(timeout) * 1000000L};
      nanosleep(&ts, nullptr);
    }
  }
}

void TerminalPresenter::OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind) {
  if (!active_) return;
  pacer_.Anchor(from);
  const auto deadline = pacer_.Deadline(from + ms);
  // A frame whose time is already over is left out; the next one carries its changes.
  if (PacerClock::now() < deadline || !haveShown_) {
    CapturePicture(m, picture_);
    Render();
  }
  Wait(deadline);
}

void TerminalPresenter::OnConsoleLine(const Machine&, std::string_view text, bool lowIntensity) {
  if (active_ && processTaken_) lines_.push_back({std::string(text), lowIntensity});
}

void TerminalPresenter::OnExit(const Machine& m, int) {
  if (!active_) return;
  if (!StopRequested()) {
    pacer_.Anchor(m.timeMs);
    CapturePicture(m, picture_);
    Render();
    Wait(pacer_.Deadline(m.timeMs + kFinalHoldMs));
  }
  Restore();
}
