// The two programs the page can play (the machine is set up as the native host sets it up, with
// PrepareMachine of host/player/machine_setup.h).
//
// Usage:
//   const ProgramInfo* info = PageProgram("torvashow");   // nullptr for any other name
#pragma once

#include <string_view>

#include "host/run/program_info.h"
#include "host/run/settings.h"

const ProgramInfo* PageProgram(std::string_view name);

// Thrown by the page's exit function, so that the end of a run (EndProgram, after every
// observer has finished) comes back to the page's entry instead of ending the module.
struct PageRunEnded {
  int code;
};
[[noreturn]] void ThrowRunEnded(int code);
