// How a trap becomes a run-time stop.
//
// A SIGFPE from an arithmetic fault cannot return: the faulting instruction would run again and
// fault again. The handler therefore finishes the program itself, by calling RunTimeStop, which
// prints the line and goes through EndProgram (observers finish, exit with the code). This is
// not async-signal-safe in general, and is sound here because the signal is synchronous and
// only arrives from program code: the traps are masked in every host section, so the program is
// never interrupted inside stdio, the allocator or an image library holding a lock; program code
// itself reaches libc only through the maths functions, which hold no locks. A siglongjmp back
// into the host would skip the same code paths the handler runs and leave the program's frames
// half-done, with no gain.
//
// Two guards keep the handler honest:
// - an integer division by zero inside a host section is a fault of the host, not of the
//   program: the handler puts the default action back and returns, so the process dies of the
//   signal as any crashing program would, rather than reporting a run-time stop;
// - a second fault while the first stop is being finished (a broken observer) leaves at once
//   with the first stop's code, without running the finishing code again.
#include "host/process/runtime_stops.h"

#include <unistd.h>

#include <cfenv>
#include <cstdint>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include <csignal>

namespace {

constexpr int kTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t stopping = 0;  // exit code of the stop being finished, 0 = none
struct sigaction previousAction;

#if defined(__x86_64__)
// The traps go on and off around every host section, thousands of times a run: the C library's
// environment functions save and reload the whole x87 state each time, which cost a third of a
// headless run. The same effect, written directly: the exception flags cleared (raised while
// the traps were masked, they must not fire or mislabel the next fault), then the division by
// zero, overflow and invalid-operation masks cleared or set, in the SSE unit that does the
// programs' arithmetic and in the x87 unit, as feenableexcept and fedisableexcept do.
void SetTraps(bool on) {
  constexpr unsigned kSseMasks = (1u << 7) | (1u << 9) | (1u << 10);  // invalid, zero divide, overflow
  constexpr uint16_t kX87Masks = 0x01 | 0x04 | 0x08;
  unsigned csr = _mm_getcsr() & ~0x3Fu;
  csr = on ? (csr & ~kSseMasks) : (csr | kSseMasks);
  uint16_t cw = 0;
  asm volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<uint16_t>(on ? (cw & ~kX87Masks) : (cw | kX87Masks));
  asm volatile("fnclex");
  asm volatile("fldcw %0" : : "m"(cw));
  _mm_setcsr(csr);
}
#else
void SetTraps(bool on) {
  if (on) {
    // Flags raised while the traps were masked must not fire (or mislabel the next fault).
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTraps);
  } else {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}
#endif

void HostSectionHook(bool entering) {
  if (armed) SetTraps(!entering);
}

void OnArithmeticFault(int, siginfo_t* info, void*) {
  if (stopping) _exit(stopping);
  if (InHostSection()) {
    signal(SIGFPE, SIG_DFL);
    return;
  }
  const RunTimeError error = StopForSignalCode(info ? info->si_code : 0);
  stopping = static_cast<int>(error);
  armed = 0;
  SetTraps(false);
  RunTimeStop(error);
}

}  // namespace

RunTimeError StopForSignalCode(int siCode) {
  switch (siCode) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
      return RunTimeError::DivisionByZero;
    case FPE_FLTOVF:
    case FPE_INTOVF:
      return RunTimeError::Overflow;
    default:
      // FPE_FLTINV, and the kinds that are never unmasked (underflow, inexact, subscript):
      // whatever else arrives is no valid result of the arithmetic.
      return RunTimeError::InvalidOperation;
  }
}

void ArmRunTimeStops() {
  if (armed) return;
  struct sigaction action {};
  action.sa_sigaction = &OnArithmeticFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, &previousAction);
  stopping = 0;
  hostSectionHook = &HostSectionHook;
  armed = 1;
  if (!InHostSection()) SetTraps(true);
}

void DisarmRunTimeStops() {
  if (!armed) return;
  armed = 0;
  SetTraps(false);
  hostSectionHook = nullptr;
  sigaction(SIGFPE, &previousAction, nullptr);
}

bool RunTimeStopsArmed() { return armed != 0; }
