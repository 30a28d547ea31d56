// The programs' console lines on standard output, as the emulated console writes them: an
// observer like the trace, so that lines reach standard output once per moment of the timeline
// (behind the output gate, replays print nothing again).
//
// Usage:
//   ConsolePrinter printer;                 // standard output
//   AttachObserver(&printer);               // or put it behind the output gate
//   printer.Hold(true);  ...  printer.Hold(false);   // a terminal shows the picture meanwhile
//
// A line is printed faint (low intensity) only where the output is a terminal, and there a control
// byte is shown as '?' so that it cannot act on the terminal; into a pipe or file the bytes go as
// they are, without escape codes. While held, lines are kept in order and printed when released.
// A line that cannot be written (a full disk, a closed output) is an output fault of the run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "displaykit/graphics/observer.h"

class ConsolePrinter : public MachineObserver {
 public:
  explicit ConsolePrinter(FILE* out = stdout) : out_(out) {}
  void OnConsoleLine(const Machine&, std::string_view text, bool lowIntensity) override;
  void OnExit(const Machine&, int code) override;

  // Holds lines back (true) or prints what was held and goes on printing (false).
  void Hold(bool hold);

 private:
  struct Line {
    std::string text;
    bool faint;
  };
  void Print(const std::string& text, bool faint);
  FILE* out_;
  bool holding_ = false;
  bool failed_ = false;
  std::vector<Line> held_;
};

// A console line as it goes to `out` (faint and control bytes only on a terminal).
std::string ConsoleLineBytes(std::string_view text, bool faint, bool terminal);
