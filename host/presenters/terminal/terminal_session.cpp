#include "host/presenters/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "displaykit/graphics/runtime.h"
#include "host/outputs/console_printer.h"
#include "host/process/exit_codes.h"
#include "host/process/output_faults.h"
#include "host/run/settings.h"

namespace {

// Taken while the terminal is in use: a resize, and the crashes after which the terminal must
// still be given back. A hang-up and a closed output are the run's own signals, handled the same
// way whatever shows the run (host/process/signals.h): a hang-up stops it (unless started under nohup), a
// closed output shows as EPIPE on the write.
constexpr int kTakenSignals[] = {SIGWINCH, SIGSEGV, SIGBUS, SIGABRT, SIGILL};
constexpr int kTakenCount = static_cast<int>(sizeof kTakenSignals / sizeof kTakenSignals[0]);

volatile sig_atomic_t resized = 0;
TerminalSession* active = nullptr;  // the session that holds the terminal, for the safety nets
bool atExitInstalled = false;
struct sigaction previousFatal[kTakenCount];

extern "C" void OnResize(int) { resized = 1; }

int TakenIndex(int sig) {
  for (int i = 0; i < kTakenCount; ++i) {
    if (kTakenSignals[i] == sig) return i;
  }
  return -1;
}

extern "C" void OnCrash(int sig) {
  if (active) active->EmergencyRestore();
  // Whoever handled the signal before (the default action, or a sanitizer's report) takes over:
  // a fault repeats when the handler returns, a raised signal is delivered once it is unblocked.
  const int i = TakenIndex(sig);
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
    const ssize_t w = write(fd, p, n);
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
    const ssize_t n = read(held, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    WriteAll(fd, buf, static_cast<size_t>(n));
  }
}

}  // namespace

int TerminalInputFor(int outFd, bool& owned) {
  owned = false;
  if (isatty(outFd) != 1) return -1;
  if (isatty(STDIN_FILENO) && SameTerminal(STDIN_FILENO, outFd)) return STDIN_FILENO;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && SameTerminal(fd, outFd)) {
    owned = true;
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Take(int outFd, int inFd, ConsolePrinter* console, bool takeProcess) {
  if (active_) return;
  outFd_ = outFd;
  inFd_ = inFd;
  console_ = console;
  lost_ = false;
  if (inFd_ >= 0) modes_.Enter(inFd_);
  active_ = true;
  if (takeProcess) TakeProcess();
}

void TerminalSession::TakeProcess() {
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
  if (isatty(STDERR_FILENO) && SameTerminal(STDERR_FILENO, outFd_)) {
    const char* dir = std::getenv("TMPDIR");
    const int held = open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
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
  // The console's lines are printed once the terminal is back.
  if (console_) console_->Hold(true);
}

void TerminalSession::ReleaseProcess() {
  if (!processTaken_) return;
  processTaken_ = false;
  for (int i = 0; i < kTakenCount; ++i) sigaction(kTakenSignals[i], &previous_[i], nullptr);
  if (active == this) active = nullptr;
}

bool TerminalSession::Send(const std::string& bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0 && !lost_) {
    const ssize_t w = write(outFd_, p, n);
    if (w < 0 && errno == EINTR) {
      if (StopRequested()) return false;  // a stop must not wait behind a stalled terminal
      continue;
    }
    if (w < 0 && errno == EAGAIN) {
      pollfd pf{outFd_, POLLOUT, 0};
      poll(&pf, 1, 50);
      if (StopRequested()) return false;
      continue;
    }
    if (w <= 0) {
      lost_ = true;
      const int err = w < 0 ? errno : ENOSPC;
      if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
        // Not a reader that left but an output that is full: a failed output, as for a file.
        NoteOutputFault(std::string("cannot write the terminal output: ") + std::strerror(err));
      } else {
        // The reader is gone (a closed pipe, a terminal that went away): stop playing.
        RequestStop(kExitBrokenPipe);
      }
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return !lost_;
}

bool TerminalSession::TakeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

void TerminalSession::EmergencyRestore() {
  if (!active_) return;
  if (!lost_) WriteAll(outFd_, restoreBytes_.data(), restoreBytes_.size());
  modes_.Leave();
  if (heldStderr_ >= 0 && savedStderr_ >= 0) {
    dup2(savedStderr_, STDERR_FILENO);
    CopyHeld(heldStderr_, STDERR_FILENO);
    heldStderr_ = -1;
  }
}

void TerminalSession::Restore() {
  if (!active_) return;
  Send(restoreBytes_);
  active_ = false;
  modes_.Leave();
  modes_ = TerminalModes{};
  ReleaseProcess();

  // What was held back, in order: the console's lines, then standard error.
  if (console_) console_->Hold(false);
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
