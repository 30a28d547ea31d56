// The exit codes of a run, each with what it means: the one table from which --help prints its
// list and against which the manual's table (docs/exit-codes.md) is checked. The programs' own
// codes (0, 1) and the run-time stops (200 and up, displaykit/graphics/runtime.h) are listed here
// too, so that a reader finds every code a run can end with in one place.
//
// Usage:
//   RequestStop(kExitBrokenPipe);
//   for (const ExitCodeMeaning& e : kExitCodes) print(e.code, e.meaning);
#pragma once

// Exit codes of the host (the programs' own are 0, 1 and the run-time stops).
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitOutputFault = 74;
inline constexpr int kExitHangup = 129;     // the terminal hung up, or SIGHUP
inline constexpr int kExitSigint = 130;
inline constexpr int kExitSigquit = 131;
inline constexpr int kExitBrokenPipe = 141; // the terminal's output was closed
inline constexpr int kExitSigterm = 143;

struct ExitCodeMeaning {
  const char* code;
  const char* meaning;
};

// Every code, in order, as --help and the README explain them.
inline constexpr ExitCodeMeaning kExitCodes[] = {
    {"0", "the script played to the end (or the run was quit)"},
    {"1", "graphics could not be started (a rejected driver or font, an adapter that cannot be opened)"},
    {"2", "bad options (a formula that cannot be read among them), an output that cannot be written at "
          "the start, two outputs naming one file, a closed standard descriptor that /dev/null cannot "
          "take the place of, or a key of --keys due after the end of the script"},
    {"74",
     "an output failed during the run (a full disk, a device error, a snapshot or a headless screenshot "
     "that cannot be written, a pipe whose reader left, memory that ran out), or --help, --version or "
     "--list-scenes could not be written"},
    {"129", "hung up: SIGHUP, the terminal the run played in went away, or the window's display did"},
    {"130", "interrupted by SIGINT (Ctrl-C)"},
    {"131", "quit by SIGQUIT"},
    {"141", "the terminal output the run played into was closed"},
    {"143", "terminated by SIGTERM"},
    {"200", "run-time stop: division by zero"},
    {"203", "run-time stop: a memory request could not be met"},
    {"205", "run-time stop: arithmetic overflow"},
    {"207", "run-time stop: invalid floating point operation"},
};
