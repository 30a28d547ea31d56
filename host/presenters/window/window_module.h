// The contract between the host and the window module (host/presenters/window/), a shared module opened
// with modules/module_loader.h only when a run opens a window, so that a run without one never
// loads the windowing and audio libraries (SDL2 and the dozens it pulls in).
//
// Usage (host/presenters/window/window_loader.cpp):
//   auto create = reinterpret_cast<CreateWindowPresenterFn>(LoadModuleEntry(kWindowModuleFile,
//                                                           kWindowModuleEntry, error));
//   WindowModuleHost host{kWindowModuleAbi, &StopRequested, &RequestStop, &NoteModuleOutOfMemory};
//   Presenter* window = create(&host);      // owned by the caller; null if it cannot be made
//
// The module holds its own copy of the pure picture code it needs (the scaler, the overlay
// text); everything that is state of the run (the stop request) it reaches through the host's
// functions, never through copies of the host's globals. Both sides are built together: the
// version number only guards against a module left over from another build.
#pragma once

#include "host/presenters/presenter.h"

inline constexpr int kWindowModuleAbi = 2;
inline constexpr const char* kWindowModuleFile = "window_presenter.so";
inline constexpr const char* kWindowModuleEntry = "tessolaverdine_create_window_presenter";

struct WindowModuleHost {
  int abi = kWindowModuleAbi;
  bool (*stopRequested)() = nullptr;  // the run is to end: a wait returns at once
  void (*requestStop)(int code) = nullptr;  // ends the run with this code at its next step
  // Memory ran out inside a call of the window's: the call returned without its effect. (No
  // exception crosses between the module and the host, whose C++ run-times are not the same.)
  void (*ranOutOfMemory)() = nullptr;
};

using CreateWindowPresenterFn = Presenter* (*)(const WindowModuleHost* host);
