// The terminal (over SSH, or in a console without a desktop): one presenter of host/presenters/presenter.h.
//
// Usage:
//   TerminalPresenter terminal(settings.terminal, &consolePrinter);
//   std::string why;
//   if (terminal.Available(why) && terminal.Open(presenterSettings, why)) ...
//
// Open asks the terminal what it can show (terminal_probe.h) unless --terminal forced a protocol,
// takes the terminal (terminal_session.h: modes, signals, held-back standard error and console
// lines), switches to the alternate screen with the cursor hidden and fits the 4:3 picture into
// the terminal: kitty graphics or sixel at the terminal's pixel size, or Unicode block symbols with
// 24-bit colour (quadrants; half blocks on a terminal of the VT102 class, such as the system
// console, whose fonts lack quadrants; coloured spaces where the locale's character set is not UTF-8,
// terminal_charset.h; DEMO_TERMINAL_SYMBOLS=half|quadrants|sextants|spaces overrides). The status
// and the help are plain ASCII there too.
// A resize refits at once. Show sends only what changed. The status is the terminal's title (the
// standard title sequence) and, where the picture leaves a free bottom row, that row. The help
// overlay is text over the picture. Keys come back as KeyPress (terminal_keys.h).
#pragma once

#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "host/presenters/presenter.h"
#include "host/presenters/terminal/terminal_encoders.h"
#include "host/presenters/terminal/terminal_probe.h"
#include "host/presenters/terminal/terminal_session.h"
#include "host/run/settings.h"

class ConsolePrinter;

// Where the presenter plays; the defaults are the process's own terminal. Tests pass a pty.
struct TerminalPorts {
  int outFd = 1;
  int inFd = -2;             // -2: standard input or /dev/tty, when on the output's terminal; -1: none
  bool takeProcess = true;   // signal handlers, standard error and the console's lines
};

class TerminalPresenter : public Presenter {
 public:
  explicit TerminalPresenter(TerminalChoice choice = TerminalChoice::Auto, ConsolePrinter* console = nullptr,
                             const TerminalPorts& ports = {});
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;
  ~TerminalPresenter() override;

  bool Available(std::string& why) const override;
  bool Open(const PresenterSettings& settings, std::string& why) override;
  void Show(const Picture& picture, const Overlay& overlay) override;
  void SetStatus(const PlayerStatus& status) override;
  void Wait(PlayerTime deadline, const PlayerClock& clock, std::vector<InputEvent>& input) override;
  void Close() override;

  bool Active() const { return session_.Active(); }
  TerminalProtocol Protocol() const { return protocol_; }
  int FramesSent() const { return framesSent_; }

 private:
  void Fit();
  void Render();
  void DrawHelp(std::string& out) const;
  void DrawStatusRow(std::string& out) const;
  void PutTexts(BlockFrame& frame) const;
  void ReadInput(std::vector<InputEvent>& input);
  void Send(const std::string& bytes);

  TerminalChoice choice_;
  ConsolePrinter* console_;
  TerminalPorts ports_;
  TerminalSession session_;
  TerminalReplies replies_;
  TerminalProtocol protocol_ = TerminalProtocol::Blocks;
  BlockShape shape_ = BlockShape::Quadrant;
  bool utf8_ = true;  // the locale's character set is UTF-8 (read at Open)
  int inFd_ = -1;
  bool ownInFd_ = false;
  bool inputOpen_ = false;
  int framesSent_ = 0;
  std::string pendingKeys_;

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
  bool statusRow_ = false;  // a free row under the picture shows the status

  // What is on show.
  Picture picture_;
  Picture shownPicture_;
  bool haveShown_ = false;
  std::vector<std::string> help_;
  std::vector<ScreenText> texts_;  // the screen's 8x8 texts, shown as characters over the blocks
  std::vector<std::string> helpShown_;
  std::string status_;
  std::string statusShown_;
  Picture sized_;
  Picture shownSized_;
  RgbImage rgb_;
  BlockFrame cells_;
  BlockFrame shownCells_;
};
