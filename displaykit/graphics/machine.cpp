#include "displaykit/graphics/machine.h"

#include <algorithm>
#include <utility>
#include <vector>

Machine machine;

// Everything back to its first state; only the framebuffer's memory is kept (empty), so that a
// test which resets thousands of times does not allocate a screen each time.
void ResetMachine() {
  std::vector<uint8_t> pixels = std::move(machine.screen.pixels);
  pixels.clear();
  machine = Machine{};
  machine.screen.pixels = std::move(pixels);
}

void AttachObserver(MachineObserver* observer) {
  if (machine.observerCount < kMaxObservers) machine.observers[machine.observerCount++] = observer;
}

void DetachObserver(MachineObserver* observer) {
  auto* end = machine.observers + machine.observerCount;
  auto* it = std::remove(machine.observers, end, observer);
  machine.observerCount = static_cast<int>(it - machine.observers);
}

// Observers are host code: the run-time stops guard only the programs' own arithmetic, so every
// notification runs inside a host section (see runtime.cpp).
void EnterHostSection();
void LeaveHostSection();

namespace {
// The host may leave a run from inside an observer (a replay that is no longer wanted unwinds
// back to the player), so the section is left on every way out of the loop.
struct HostSection {
  HostSection() { EnterHostSection(); }
  ~HostSection() { LeaveHostSection(); }
  HostSection(const HostSection&) = delete;
  HostSection& operator=(const HostSection&) = delete;
};

template <typename F>
void ForEachObserver(F f) {
  if (machine.observerCount == 0) return;
  HostSection section;
  for (int i = 0; i < machine.observerCount; ++i) f(*machine.observers[i]);
}
}  // namespace

// Calls are thousands a run, and switching the traps off and on around each cost more than the
// drawing itself: OnCall runs as the program's own code does (see observer.h), the other events
// inside a host section.
void NotifyCall(const CallRecord& call) {
  for (int i = 0; i < machine.observerCount; ++i) machine.observers[i]->OnCall(machine, call);
}
void NotifyScreenChanged() {
  ForEachObserver([&](MachineObserver& o) { o.OnScreenChanged(machine); });
}
void NotifyAdvance(int32_t ms, AdvanceKind kind) {
  ForEachObserver([&](MachineObserver& o) { o.OnAdvance(machine, machine.timeMs, ms, kind); });
}
void NotifyConsoleLine(std::string_view text, bool lowIntensity) {
  ForEachObserver([&](MachineObserver& o) { o.OnConsoleLine(machine, text, lowIntensity); });
}
void NotifyScene(int number, std::string_view title) {
  ForEachObserver([&](MachineObserver& o) { o.OnScene(machine, number, title); });
}
void NotifyExit(int code) {
  ForEachObserver([&](MachineObserver& o) { o.OnExit(machine, code); });
}
