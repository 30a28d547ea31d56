// The program's way out and the run-time stops of the emulated machine.
//
// Usage:
//   EndProgram(0);                              // observers finish their files, then exit
//   RunTimeStop(RunTimeError::OutOfMemory);     // one line on standard error, exit 203
//   void* p = TakeHeap(bytes);                  // never null: a request that cannot be met stops
#pragma once

#include <cstddef>
#include <cstdint>

enum class RunTimeError : int {
  DivisionByZero = 200,
  OutOfMemory = 203,
  Overflow = 205,
  InvalidOperation = 207,
};

// Ends the program with the exit code; every observer is told first, so files are finished.
[[noreturn]] void EndProgram(int code);

// Ends the program with the run-time stop's exit code and one line on standard error.
[[noreturn]] void RunTimeStop(RunTimeError error);
// Leaves that line out (a host playing the script silently, whose real run prints it later).
void SetQuietStops(bool quiet);

// Takes zeroed memory for a record or buffer; the program never gives it back (the plot arena
// manages its own blocks). A request beyond the machine's heap limit stops with OutOfMemory.
void* TakeHeap(size_t bytes);

// Asks the program to end with this code at the next step of the timeline (async-signal-safe:
// a signal handler only sets this flag). The timeline checks it before and after every advance,
// and a presenter that waits in real time returns early once it is set.
void RequestStop(int code);
bool StopRequested();
int RequestedStopCode();
// Forgets a requested stop (tests that request one start clean with this).
void ClearStopRequest();

// Host sections: code of the host (observers, image and window libraries, the way out) runs
// between EnterHostSection and LeaveHostSection; sections nest. The run-time stops armed by the
// host trap only the programs' own arithmetic, so they hook these to mask the traps while host
// code runs. EndProgram enters a section it never leaves.
void EnterHostSection();
void LeaveHostSection();
bool InHostSection();
extern void (*hostSectionHook)(bool entering);

// Where EndProgram goes after the observers are told (tests may replace it; default std::exit).
// It may also leave by unwinding (a host's silent run); EndProgram's host section is then left.
using ExitFunction = void (*)(int code);
void SetExitFunction(ExitFunction f);
ExitFunction CurrentExitFunction();
