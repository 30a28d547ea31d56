// A script's run cut at its timeline advances, for comparing what another run draws with what
// the script drew at the same place: every Pause and CursorDelay call ends a stretch (and is not
// part of it), and each stretch knows the scene it belongs to.
//
// Usage:
//   ScriptStretches run;                    // attaches itself like any CallLog
//   RunCurveDemo();
//   const ScriptStretch& s = run.InScene(7, "Pause", 4);   // the stretch the scene's 4th pause ends
//   EXPECT_EQ(CallLines(s.calls), CallLines(otherCalls));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

struct ScriptStretch {
  int scene = 0;
  std::string endedBy;  // "Pause" or "CursorDelay"
  std::vector<LoggedCall> calls;
};

class ScriptStretches : public CallLog {
 public:
  void OnScene(const Machine&, int number, std::string_view) override { scene_ = number; }
  void OnCall(const Machine& m, const CallRecord& call) override {
    CallLog::OnCall(m, call);
    const std::string op = call.op;
    if (op == "Pause" || op == "CursorDelay") {
      stretches.push_back({scene_, op, std::move(current_)});
      current_.clear();
    } else {
      current_.push_back(calls.back());
    }
  }

  // The stretch that the n-th advance of this kind in the scene ends (n from 1); it must exist.
  const ScriptStretch& InScene(int scene, const std::string& endedBy, int n) const {
    int seen = 0;
    for (const ScriptStretch& s : stretches) {
      if (s.scene == scene && s.endedBy == endedBy && ++seen == n) return s;
    }
    static const ScriptStretch kNone;
    ADD_FAILURE() << "no " << endedBy << " number " << n << " in scene " << scene;
    return kNone;
  }

  std::vector<ScriptStretch> stretches;

 private:
  int scene_ = 0;
  std::vector<LoggedCall> current_;
};

// Each call as one line of text without its time: "DrawLine 0 0 639 0", "DrawText (1.5,2.0)".
inline std::vector<std::string> CallLines(const std::vector<LoggedCall>& calls, size_t from = 0,
                                          size_t count = std::string::npos) {
  std::vector<std::string> out;
  for (size_t i = from; i < calls.size() && out.size() < count; ++i) {
    const LoggedCall& c = calls[i];
    std::string line = c.op;
    for (int32_t a : c.args) line.append(" ").append(std::to_string(a));
    if (!c.text.empty()) line.append(" '").append(c.text).append("'");
    for (int32_t r : c.ret) line.append(" -> ").append(std::to_string(r));
    out.push_back(line);
  }
  return out;
}

// The text of the last DrawText among the calls ("" if none): the readout a step left.
inline std::string LastText(const std::vector<LoggedCall>& calls) {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->op == "DrawText") return it->text;
  }
  return "";
}
