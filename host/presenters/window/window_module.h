// The contract between the host and the window module (host/presenters/window/), a shared module opened
// with modules/module_loader.h only when a run opens a window, so that a run without one never
// loads the windowing and audio libraries (SDL2 and the dozens it pulls in).
//
// Usage (host/presenters/window/window_loader.cpp):
//   const WindowModule* module = OpenModuleTable<WindowModule>(kWindowModule, error);
//   static const WindowModuleHost host{&StopRequested, &RequestStop, &NoteModuleOutOfMemory};
//   Presenter* window = module->create(&host);   // owned by the caller; null if it cannot be made
//
// The module's table, one line:
//   abi     the version of this table (kWindowModuleAbi), read by OpenModule
//   create  a new window presenter (not yet open), owned by the caller, or null when the host's
//           record lacks a function or memory ran out; called once per run, on the run's own
//           thread, when the first window is to be opened. The presenter then fulfils the
//           contract of host/presenters/presenter.h, every call made on the run's thread
// The host's record, which the module keeps for the rest of the process (so it must outlive it):
//   stopRequested   whether the run is to end: a wait returns at once; called at every wake
//   requestStop     ends the run with this code at its next step (the display connection died,
//                   129); the module goes on answering calls until it is closed
//   ranOutOfMemory  memory ran out inside a call of the window's, which returned without its
//                   effect; the host raises it on its own side when the call returns
// No call may throw across (the two C++ run-times are not the same), and the module reaches no
// state of the run other than through these functions.
//
// The module holds its own copy of the pure picture code it needs (the scaler, the overlay
// text); everything that is state of the run (the stop request) it reaches through the host's
// functions, never through copies of the host's globals. Both sides are built together: the
// version number only guards against a module left over from another build.
#pragma once

#include "host/presenters/presenter.h"
#include "modules/module_loader.h"

inline constexpr int kWindowModuleAbi = 3;
inline constexpr const char* kWindowModuleFile = "window_presenter.so";
inline constexpr const char* kWindowModuleEntry = "tessolaverdine_window_module";
inline constexpr ModuleName kWindowModule{kWindowModuleFile, kWindowModuleEntry, kWindowModuleAbi};

struct WindowModuleHost {
  bool (*stopRequested)() = nullptr;
  void (*requestStop)(int code) = nullptr;
  void (*ranOutOfMemory)() = nullptr;
};

struct WindowModule {
  int abi = kWindowModuleAbi;
  Presenter* (*create)(const WindowModuleHost* host) = nullptr;
};

// The module's one entry point: its table, which lives as long as the module.
using GetWindowModuleFn = const WindowModule* (*)();
