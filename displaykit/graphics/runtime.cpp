#include "displaykit/graphics/runtime.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "displaykit/graphics/machine.h"

namespace {
ExitFunction exitFunction = nullptr;
// code + 1, so that a requested end with code 0 (the window was closed) is still a request.
volatile std::sig_atomic_t pendingStop = 0;
int hostDepth = 0;
bool quietStops = false;

const char* StopName(RunTimeError e) {
  switch (e) {
    case RunTimeError::DivisionByZero: return "division by zero";
    case RunTimeError::OutOfMemory: return "heap overflow: a memory request could not be met";
    case RunTimeError::Overflow: return "arithmetic overflow";
    case RunTimeError::InvalidOperation: return "invalid floating point operation";
  }
  return "run-time error";
}
}  // namespace

void (*hostSectionHook)(bool entering) = nullptr;

void EnterHostSection() {
  if (hostDepth++ == 0 && hostSectionHook) hostSectionHook(true);
}
void LeaveHostSection() {
  if (--hostDepth == 0 && hostSectionHook) hostSectionHook(false);
}
bool InHostSection() { return hostDepth > 0; }

void SetExitFunction(ExitFunction f) { exitFunction = f; }
ExitFunction CurrentExitFunction() { return exitFunction; }

void RequestStop(int code) {
  if (pendingStop == 0) pendingStop = code + 1;
}

bool StopRequested() { return pendingStop != 0; }
int RequestedStopCode() { return pendingStop - 1; }
void ClearStopRequest() { pendingStop = 0; }

void EndProgram(int code) {
  // Everything from here on is the host finishing its files: no run-time stop may fire in it.
  // A host that plays the script silently (to learn its scenes) leaves through its exit
  // function by unwinding; the section is then left on the way.
  struct Section {
    Section() { EnterHostSection(); }
    ~Section() { LeaveHostSection(); }
  } section;
  std::fflush(stdout);
  NotifyExit(code);
  std::fflush(stdout);
  std::fflush(stderr);
  if (exitFunction) exitFunction(code);
  std::exit(code);
}

void SetQuietStops(bool quiet) { quietStops = quiet; }

void RunTimeStop(RunTimeError error) {
  EnterHostSection();
  if (!quietStops) std::fprintf(stderr, "Run-time error %d: %s.\n", static_cast<int>(error), StopName(error));
  LeaveHostSection();
  EndProgram(static_cast<int>(error));
}

void* TakeHeap(size_t bytes) {
  if (machine.heapLimit >= 0 &&
      (bytes > static_cast<size_t>(machine.heapLimit) ||
       machine.heapTaken > machine.heapLimit - static_cast<int64_t>(bytes))) {
    RunTimeStop(RunTimeError::OutOfMemory);
  }
  EnterHostSection();
  void* p = std::calloc(1, bytes == 0 ? 1 : bytes);
  LeaveHostSection();
  if (!p) RunTimeStop(RunTimeError::OutOfMemory);
  machine.heapTaken += static_cast<int64_t>(bytes);
  return p;
}
