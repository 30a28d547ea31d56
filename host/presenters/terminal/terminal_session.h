// Taking the terminal for a run and giving it back exactly as it was: the input modes, the signals
// that a terminal brings (a resize, a hang-up, a closed output, the crashes after which the
// terminal must still be given back), standard error (which would land on the alternate screen and
// vanish with it) and the programs' console lines, held back and printed once the terminal is back.
// Pictures are the presenter's business (host/presenters/terminal/terminal_presenter.h), not this
// file's.
//
// Usage:
//   TerminalSession session;
//   session.Take(outFd, inFd, &consolePrinter, "\x1b[?1049h...", true);   // enter bytes are sent
//   session.Send(bytes);                  // false once the output is gone (the run stops with 141)
//   if (session.TakeResized()) ...        // a SIGWINCH arrived
//   session.Restore();                    // on every way out; also at exit and after a crash
#pragma once

#include <signal.h>

#include <string>

#include "host/presenters/terminal/terminal_probe.h"

class ConsolePrinter;

class TerminalSession {
 public:
  TerminalSession() = default;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // Takes the terminal: raw input on inFd (when >= 0), and, with takeProcess, the signal
  // handlers, standard error (when it is this terminal) and the console printer's lines.
  void Take(int outFd, int inFd, ConsolePrinter* console, bool takeProcess);
  // What Restore sends before the modes go back (the presenter adds what its pictures need).
  void SetRestoreBytes(const std::string& bytes) { restoreBytes_ = bytes; }

  // Writes everything; false once the output is gone, after which nothing more is written.
  bool Send(const std::string& bytes);
  bool Lost() const { return lost_; }
  bool Active() const { return active_; }

  // True once after each resize of the terminal.
  bool TakeResized();

  // Gives the terminal back and prints what was held back (console lines, then standard error);
  // does nothing the second time.
  void Restore();
  // The terminal back and nothing else (async-signal-safe): the safety nets.
  void EmergencyRestore();

 private:
  void TakeProcess();
  void ReleaseProcess();

  int outFd_ = 1;
  int inFd_ = -1;
  bool active_ = false;
  bool lost_ = false;
  bool processTaken_ = false;
  TerminalModes modes_;
  ConsolePrinter* console_ = nullptr;
  int savedStderr_ = -1;
  int heldStderr_ = -1;
  std::string restoreBytes_;
  struct sigaction previous_[8] = {};
};

// The terminal's own input, when it is the output's: standard input when that is the same
// terminal, else /dev/tty when that is; -1 when there is none. `owned` says whether the caller
// must close it.
int TerminalInputFor(int outFd, bool& owned);
