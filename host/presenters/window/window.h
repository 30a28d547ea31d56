// The desktop window, in two halves. The host's half (window_loader.h) is a presenter of the
// contract that says whether a window can exist here without loading anything and opens the
// window module (window_module.h, the contract between the two) only when a run shows a window.
// The module's half, built into window_presenter.so with SDL2: the presenter itself
// (window_presenter.h, module_entry.cpp), the watch on a display connection that dies
// (display_loss.h), the program's icon (window_icon.h), and the window's first size
// (window_size.h, linked alone by the tests).
//
// Usage (host/host.cpp):
//   WindowLoader window;
//   if (window.Available(why) && window.Open(presenterSettings, why)) presenter = &window;
//
// The module carries its own copy of the picture code (host/picture/); the run's state it
// reaches only through the functions the host hands it.
#pragma once

#include "host/presenters/window/window_loader.h"
