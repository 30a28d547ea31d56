#include "host/outputs/console_printer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/process/output_faults.h"

std::string ConsoleLineBytes(std::string_view text, bool faint, bool terminal) {
  std::string out;
  if (faint && terminal) out += "\x1b[2m";
  for (unsigned char c : text) out += static_cast<char>((c < 0x20 || c == 0x7F) && terminal ? '?' : c);
  if (faint && terminal) out += "\x1b[0m";
  out += '\n';
  return out;
}

void ConsolePrinter::Print(const std::string& text, bool faint) {
  if (failed_) return;
  const std::string bytes = ConsoleLineBytes(text, faint, isatty(fileno(out_)) == 1);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0) {
    failed_ = true;
    const int err = errno;
    NoteOutputFault(std::string("cannot write standard output: ") + (err ? std::strerror(err) : "write failed"));
  }
}

void ConsolePrinter::OnConsoleLine(const Machine&, std::string_view text, bool lowIntensity) {
  if (holding_) {
    held_.push_back({std::string(text), lowIntensity});
    return;
  }
  Print(std::string(text), lowIntensity);
}

void ConsolePrinter::Hold(bool hold) {
  holding_ = hold;
  if (hold) return;
  for (const Line& line : held_) Print(line.text, line.faint);
  held_.clear();
}

void ConsolePrinter::OnExit(const Machine&, int) {
  // Whatever a presenter still holds back is printed once the run is over; a presenter gives the
  // terminal back before the outputs are finished, so this lands on the normal screen.
  Hold(false);
}
