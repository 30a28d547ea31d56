// The run-time stops of the programs' own arithmetic: a floating-point division by zero,
// overflow or invalid operation, and an integer division by zero, end the program exactly like
// a stop the program detects itself (RunTimeStop): one line on standard error, nothing on
// standard output, the observers finish their files, exit 200, 205 or 207.
//
// Usage:
//   ArmRunTimeStops();      // just before the script runs
//   ... program code: 1.0 / 0.0 ends the run with 200; host code never traps ...
//   DisarmRunTimeStops();   // tests
//
// The hardware traps are on only while program code runs: every host section (observers, the
// window and image libraries, the way out) masks them, so a host library that divides by zero
// on purpose is never mistaken for the program. A thread inherits the traps of the thread that
// starts it: the host starts its threads before arming or inside a host section, never from
// program code, so they run untrapped.
#pragma once

#include "displaykit/graphics/runtime.h"

// Unmasks the floating-point traps and installs the SIGFPE handler.
void ArmRunTimeStops();
// Masks the traps again and puts back the handler that was there before.
void DisarmRunTimeStops();
bool RunTimeStopsArmed();

// The stop that a SIGFPE of this si_code stands for.
RunTimeError StopForSignalCode(int siCode);
