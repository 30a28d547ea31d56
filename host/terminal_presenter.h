// The run in a terminal (over SSH, or in a console without a desktop), paced in real time as
// presenter.h describes.
//
// Usage:
//   TerminalPresenter terminal;
//   if (terminal.Open(presenterSettings, settings.terminal, error)) AttachObserver(&terminal);
//
// Open asks the terminal what it can show (terminal_probe.h) unless --terminal forced a protocol,
// switches to the alternate screen with the cursor hidden and fits the 4:3 picture into the
// terminal: kitty graphics or sixel at the terminal's pixel size, or Unicode block symbols with
// 24-bit colour (quadrants; half blocks on a terminal of the VT102 class, such as the system
// console, whose fonts lack quadrants; DEMO_TERMINAL_SYMBOLS=half|quadrants|sextants overrides).
// A resize refits at once. A frame goes out only when the timeline advances and only with what
// changed; a frame whose time has already passed is left out (the next one carries its changes).
// Pressing q or Escape ends the program with exit code 0, as closing the window does.
//
// While the terminal is taken, the programs' console lines and standard error are held back (the
// console lines still show on the emulated screen); when the terminal is given back (cursor shown,
// colours reset, line wrap on, the alternate screen left, input modes restored) they are printed
// in order. The terminal is given back on every way out: EndProgram (normal end, a stop signal,
// a run-time stop), a closed output (the run stops with 141), a hang-up (129), and as a safety
// net at exit and on a crash.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "host/picture_scaling.h"
#include "host/legacy_pacing.h"
#include "host/terminal_encoders.h"
#include "host/terminal_probe.h"

// Where the presenter plays; the defaults are the process's own terminal. Tests pass a pty.
struct TerminalPorts {
  int outFd = 1;
  int inFd = -2;             // -2: standard input or /dev/tty, when on the output's terminal; -1: none
  bool takeProcess = true;   // signal handlers, standard error and the console's output
};

class TerminalPresenter : public LegacyPresenter {
 public:
  TerminalPresenter() = default;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;
  ~TerminalPresenter() override;

  bool Open(const PresenterSettings& settings, std::string& error) override;
  bool Open(const PresenterSettings& settings, TerminalChoice choice, std::string& error,
            const TerminalPorts& ports = {});
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnConsoleLine(const Machine& m, std::string_view text, bool lowIntensity) override;
  void OnExit(const Machine& m, int code) override;

  // Gives the terminal back and prints what was held back (also done by OnExit, at exit and by
  // the destructor); does nothing the second time.
  void Restore();

  bool Active() const { return active_; }
  TerminalProtocol Protocol() const { return protocol_; }
  BlockShape Shape() const { return shape_; }
  const TerminalReplies& Replies() const { return replies_; }
  int FramesSent() const { return framesSent_; }

  // Called from the safety nets: the terminal back, nothing else (async-signal-safe).
  void EmergencyRestore();

 private:
  void Fit();
  void Render();
  void Wait(PacerClock::time_point deadline);
  void ReadInput();
  void Send(const std::string& bytes);
  void TakeProcess();
  void ReleaseProcess();

  PresenterSettings settings_;
  TerminalPorts ports_;
  RealTimePacer pacer_;
  TerminalModes modes_;
  TerminalReplies replies_;
  TerminalProtocol protocol_ = TerminalProtocol::Blocks;
  BlockShape shape_ = BlockShape::Quadrant;
  int inFd_ = -1;
  bool ownInFd_ = false;
  bool inputOpen_ = false;
  bool active_ = false;
  bool lost_ = false;      // the output is gone: nothing more is written
  bool processTaken_ = false;
  int framesSent_ = 0;

  // Layout: the terminal's size and where the picture sits in it.
  TerminalSize size_;
  bool layoutValid_ = false;
  bool needFull_ = true;
  int col0_ = 0;
  int row0_ = 0;
  int cellsW_ = 0;
  int cellsH_ = 0;
  int boxW_ = 0;  // the picture's size in pixels (kitty and sixel)
  int boxH_ = 0;

  // What is on show.
  Picture picture_;
  Picture shownPicture_;
  bool haveShown_ = false;
  Picture sized_;
  Picture shownSized_;
  RgbImage rgb_;
  BlockFrame cells_;
  BlockFrame shownCells_;

  // What is held back until the terminal is given back.
  struct HeldLine {
    std::string text;
    bool lowIntensity;
  };
  std::vector<HeldLine> lines_;
  FILE* consoleSink_ = nullptr;
  FILE* previousConsole_ = nullptr;
  int savedStderr_ = -1;
  int heldStderr_ = -1;
  std::string restoreBytes_;
  struct sigaction previous_[8] = {};
};
