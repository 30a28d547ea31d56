#include "host/presenters/window/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

volatile bool lost = false;
void (*lossCallback)() = nullptr;

// Called by the X library from inside whatever call found the connection dead.
int OnIoError(Display*) {
  lost = true;
  if (lossCallback) lossCallback();
  return 0;
}

// Called after OnIoError; the library's own would end the process here.
void KeepRunning(Display*, void*) {}

// A request the server refused (a window already gone while the window closes, say): the X
// library's own handler would end the process on the spot, before any output is finished. Such an
// error changes nothing the run needs; it is let pass.
int OnProtocolError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void WatchDisplayConnection(SDL_Window* window, void (*onLoss)()) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return;
  lossCallback = onLoss;
  XSetIOErrorHandler(&OnIoError);
  XSetErrorHandler(&OnProtocolError);
  XSetIOErrorExitHandler(wm.info.x11.display, &KeepRunning, nullptr);
}

bool DisplayLost() { return lost; }
