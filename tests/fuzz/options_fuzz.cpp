// libFuzzer target of the command line: any argument vector through ParseOptions. It must
// either accept the line (the run would start) or end it with 0 (--help, --version) or 2 (a usage
// error, said in one line); never crash, never throw, never draw a sanitizer report.
//
// Input: the arguments, separated by zero bytes (at most 24 of them).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/cli/options.h"

namespace {
int NoScript() { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"fuzz"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 25; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty() && args.size() < 25) args.push_back(current);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Settings settings;
  int exitCode = -1;
  const bool run = ParseOptions(static_cast<int>(args.size()), argv.data(), {"fuzz", "a stand-in", &NoScript}, settings, exitCode);
  if (!run && exitCode != 0 && exitCode != 2) {
    std::fprintf(stderr, "options_fuzz: ended with %d\n", exitCode);
    std::abort();
  }
  return 0;
}
