// The two programs the page can play, and the emulated machine set up the way the command line
// sets it up, so a page and a native run of the same settings start from the same machine.
//
// Usage:
//   const ProgramInfo* info = PageProgram("torvashow");   // nullptr for any other name
//   PreparePageMachine(settings);                          // fresh machine with the settings' hardware
#pragma once

#include <string_view>

#include "host/program_info.h"
#include "host/settings.h"

const ProgramInfo* PageProgram(std::string_view name);

// A fresh machine (no observers) with the installed adapter, phosphor, heap limit and cursor
// delay of the settings.
void PreparePageMachine(const Settings& settings);

// Thrown by the page's exit function, so that the end of a run (EndProgram, after every
// observer has finished) comes back to the page's entry instead of ending the module.
struct PageRunEnded {
  int code;
};
[[noreturn]] void ThrowRunEnded(int code);
