// Drives an explorer as a host does, for tests: the explorer asks the wait hook for more input
// whenever its queue runs dry; the session then keeps what the events just handled did (their
// calls, the framebuffer, the status) as one phase, pushes the next batch of events and ends the
// run after the last. Phase 0 is the explorer's start, phase k what batch k did.
//
// Usage:
//   ExploreSession session({{Walk(0, 0, 300, 140)}, {{Press(Key::Enter)}}});
//   RunCurveExplorer(false);
//   const ExplorePhase& enter = session.phases[2];   // enter.calls, enter.pixels, enter.status
//
// A batch may carry an action that runs just before its events are pushed (to change a record
// between two keys, say).
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "displaykit/explore_input.h"
#include "support/test_support.h"

struct ExplorePhase {
  std::vector<LoggedCall> calls;
  std::vector<AdvanceKind> advances;
  std::vector<uint8_t> pixels;
  ExploreStatus status;
};

struct ExploreBatch {
  ExploreBatch(std::vector<ExploreEvent> e, std::function<void()> b = {}) : events(std::move(e)), before(std::move(b)) {}
  std::vector<ExploreEvent> events;
  std::function<void()> before;
};

inline ExploreEvent Press(Key key, bool shift = false) {
  ExploreEvent e;
  e.key = KeyPress{key, 0, shift};
  return e;
}

inline ExploreEvent PressChar(char c) {
  ExploreEvent e;
  e.key = CharKey(c);
  return e;
}

inline ExploreEvent Pointer(ExploreEvent::Kind kind, int16_t x, int16_t y) {
  ExploreEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

// Each character of the text typed in turn, as --keys types "TEXT".
inline std::vector<ExploreEvent> TypeText(const std::string& text) {
  std::vector<ExploreEvent> out;
  for (char c : text) out.push_back(PressChar(c));
  return out;
}

// The keys that open the formula prompt, type the text and ask for it to be drawn.
inline std::vector<ExploreEvent> TypedAtThePrompt(const std::string& text) {
  std::vector<ExploreEvent> keys = {PressChar('e')};
  const std::vector<ExploreEvent> typed = TypeText(text);
  keys.insert(keys.end(), typed.begin(), typed.end());
  keys.push_back(Press(Key::Enter));
  return keys;
}

// The key n times.
inline std::vector<ExploreEvent> Keys(Key key, int n, bool shift = false) {
  return std::vector<ExploreEvent>(static_cast<size_t>(n), Press(key, shift));
}

// The arrow presses that take a cursor from one place to another: Shift+arrows for the tens,
// across first, then down or up.
inline std::vector<ExploreEvent> Walk(int fromX, int fromY, int toX, int toY) {
  std::vector<ExploreEvent> out;
  auto add = [&](Key key, int pixels) {
    const std::vector<ExploreEvent> tens = Keys(key, pixels / 10, true);
    const std::vector<ExploreEvent> ones = Keys(key, pixels % 10);
    out.insert(out.end(), tens.begin(), tens.end());
    out.insert(out.end(), ones.begin(), ones.end());
  };
  add(toX >= fromX ? Key::Right : Key::Left, std::abs(toX - fromX));
  add(toY >= fromY ? Key::Down : Key::Up, std::abs(toY - fromY));
  return out;
}

class ExploreSession : public CallLog {
 public:
  explicit ExploreSession(std::vector<ExploreBatch> batches) : batches_(std::move(batches)) {
    ResetExploreInput();
    current_ = this;
    exploreHooks.wait = &Wait;
  }
  ~ExploreSession() override {
    exploreHooks.wait = nullptr;
    current_ = nullptr;
  }

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override {
    CallLog::OnAdvance(m, from, ms, kind);
    advanceKinds_.push_back(kind);
  }

  std::vector<ExplorePhase> phases;

 private:
  static bool Wait() { return current_->NextBatch(); }

  bool NextBatch() {
    ExplorePhase phase;
    phase.calls = std::move(calls);
    phase.advances = std::move(advanceKinds_);
    phase.pixels = machine.screen.pixels;
    phase.status = exploreStatus;
    phases.push_back(std::move(phase));
    calls.clear();
    advanceKinds_.clear();
    if (next_ == batches_.size()) return false;
    ExploreBatch& batch = batches_[next_++];
    if (batch.before) batch.before();
    for (const ExploreEvent& e : batch.events) PushExploreEvent(e);
    return true;
  }

  inline static ExploreSession* current_ = nullptr;
  std::vector<ExploreBatch> batches_;
  size_t next_ = 0;
  std::vector<AdvanceKind> advanceKinds_;
};
