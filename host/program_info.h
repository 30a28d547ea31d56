// What the host needs to know of the program it runs.
#pragma once

struct ProgramInfo {
  const char* name;         // "lintarshow"
  const char* description;  // one line for --help
  int (*script)();          // plays the whole script; returns the exit code
  // Puts every global record of the program (and of the display kit) back to its start state,
  // so that the script can be played again from the beginning (replays, --loop).
  void (*reset)() = nullptr;
  // Explore mode: a person drives the program's cursor. fromScript is true when the script was
  // running and has just been stopped where it was (its records are as the script left them);
  // false for a run that starts in explore mode. Returns the exit code. nullptr: no explore mode.
  int (*explore)(bool fromScript) = nullptr;
};
