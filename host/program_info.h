// What the host needs to know of the program it runs.
#pragma once

struct ProgramInfo {
  const char* name;         // "lintarshow"
  const char* description;  // one line for --help
  int (*script)();          // plays the whole script; returns the exit code
};
