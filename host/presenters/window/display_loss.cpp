#include "host/presenters/window/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

volatile bool lost = false;
volatile bool closedFromOutside = false;
void (*lossCallback)() = nullptr;
::Window watched = 0;
// Only the thread that armed a landing may leave to it: SDL makes every call on the run's thread.
thread_local sigjmp_buf* lossLanding = nullptr;

// Called by the X library from inside whatever call found the connection dead. A server that
// still takes a new connection killed only ours: someone closed the window.
int OnIoError(Display* display) {
  if (!lost) {
    lost = true;
    const char* name = display ? DisplayString(display) : nullptr;
    if (Display* probe = name && *name ? XOpenDisplay(name) : nullptr) {
      XCloseDisplay(probe);
      closedFromOutside = true;
    } else if (lossCallback) {
      lossCallback();
    }
  }
  // Never back into the call: what called it would go on with a dead connection.
  if (lossLanding) siglongjmp(*lossLanding, 1);
  return 0;
}

// Called after OnIoError when there is no landing; the library's own would end the process here.
void KeepRunning(Display*, void*) {}

// A request the server refused: the X library's own handler would end the process on the spot,
// before any output is finished. Such an error changes nothing the run needs and is let pass,
// except that a refusal naming the window itself says another client destroyed it.
int OnProtocolError(Display*, XErrorEvent* e) {
  if (watched != 0 && e->resourceid == watched && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
    closedFromOutside = true;
  }
  return 0;
}

}  // namespace

void WatchDisplayErrors(void (*onLoss)()) {
  // Before SDL starts: SDL puts back the handlers it found when it closes the display, and an
  // error in that last flush (requests on a window already gone) must not end the process. The
  // connection can die in SDL's own start-up as well, so the run is told from here on.
  lossCallback = onLoss;
  XSetIOErrorHandler(&OnIoError);
  XSetErrorHandler(&OnProtocolError);
}

void WatchDisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return;
  watched = wm.info.x11.window;
  XSetIOErrorHandler(&OnIoError);
  XSetErrorHandler(&OnProtocolError);
  XSetIOErrorExitHandler(wm.info.x11.display, &KeepRunning, nullptr);
  // The window's own destruction comes as a window-system message (SDL makes no event of it).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

sigjmp_buf* SetLossLanding(sigjmp_buf* landing) {
  sigjmp_buf* const before = lossLanding;
  lossLanding = landing;
  return before;
}

bool DisplayLost() { return lost; }

bool WindowClosedFromOutside() { return closedFromOutside; }

bool IsWindowDestroyed(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11 || watched == 0) return false;
  const XEvent& e = msg->msg.x11.event;
  if (e.type != DestroyNotify || e.xdestroywindow.window != watched) return false;
  closedFromOutside = true;
  return true;
}
