// Shared test fixtures: a fresh machine and a capturing observer that records every call.
//
// Usage:
//   CallLog log;                       // attaches itself; detaches when destroyed
//   DrawLine(0, 0, 5, 5);
//   EXPECT_EQ(log.Ops("DrawLine").size(), 1u);
//   auto lines = log.Calls("DrawLine");  // each with args/ret/text
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "displaykit/graphics/machine.h"

struct LoggedCall {
  int64_t t = 0;
  std::string op;
  std::vector<int32_t> args;  // numeric arguments
  std::string text;           // text argument, if any
  std::vector<int32_t> ret;
};

struct LoggedAdvance {
  int64_t from;
  int32_t ms;
  AdvanceKind kind;
  friend bool operator==(const LoggedAdvance&, const LoggedAdvance&) = default;
};

class CallLog : public MachineObserver {
 public:
  CallLog() { AttachObserver(this); }
  ~CallLog() override { DetachObserver(this); }
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  void OnCall(const Machine& m, const CallRecord& call) override;
  void OnAdvance(const Machine&, int64_t from, int32_t ms, AdvanceKind kind) override {
    advances.push_back({from, ms, kind});
  }
  void OnConsoleLine(const Machine&, std::string_view text, bool) override { consoleLines.emplace_back(text); }
  void OnExit(const Machine&, int code) override { exitCodes.push_back(code); }

  // Calls of one operation, in order.
  std::vector<LoggedCall> Calls(const std::string& op) const;
  void Clear() { calls.clear(); advances.clear(); consoleLines.clear(); }

  std::vector<LoggedCall> calls;
  std::vector<LoggedAdvance> advances;
  std::vector<std::string> consoleLines;
  std::vector<int> exitCodes;
};

// A fresh machine with the given adapter installed and every driver and the font registered.
void FreshMachine(InstalledAdapter adapter = InstalledAdapter::Ega);

// Opens graphics directly in (kind, mode) on a fresh machine that has that adapter.
void OpenTestScreen(InstalledAdapter adapter, int16_t kind, int16_t mode);

// Runs f with the floating-point traps armed as the host arms them for the programs' own
// arithmetic: a division by zero, an overflow or an invalid operation in it (an ordered
// comparison with NaN is one) ends the test binary with SIGFPE.
void WithArithmeticTraps(const std::function<void()>& f);

// The framebuffer as rows of characters: '.' for 0, '0'..'9','a'..'f' for the index, for
// reference-image comparisons on tiny regions.
std::string ScreenRegion(int x, int y, int w, int h);
