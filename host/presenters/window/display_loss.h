// Noticing that the window's display connection died (the X server ended, a forwarded connection
// dropped, another client killed ours) or that another client destroyed the window. The X
// library's own handlers end the process at once, which would lose every output, and SDL, if the
// call that found the connection dead returned into it, would go on with a dead connection: wait
// for ever, or read what the failed call never filled in and crash. Instead the loss is noted, the
// run is told, the window's call in progress is left at once (WithDisplayWatched), and from then
// on nothing may be done through the connection.
//
// A window destroyed from outside (xdotool windowclose, XDestroyWindow) or a connection killed
// while the server still answers (xdotool windowkill, xkill) is someone closing the window: the
// presenter reports it as a close. Only a display that no longer answers is a loss (129).
//
// Usage:
//   WatchDisplayErrors(&OnLoss);                   // before SDL starts: SDL keeps what it found
//   WithDisplayWatched([&] { ...SDL calls... });   // false: the connection died inside
//   WatchDisplayConnection(sdlWindow);             // after the window is made
//   if (DisplayLost()) ... no SDL call that reaches the display ...
//   if (WindowClosedFromOutside() || IsWindowDestroyed(event.syswm.msg)) ... a close ...
//
// Leaving a call this way skips whatever of it is still running, SDL's frames and the window's
// own: the window's code keeps no object that needs destroying (a string, a vector) alive in a
// frame across an SDL call that may reach the display.
//
// Kept apart from the presenter because the X library's headers declare names (Screen, Window)
// that the emulated machine's own headers declare too.
#pragma once

#include <setjmp.h>

struct SDL_Window;
struct SDL_SysWMmsg;

// onLoss is called once, from inside the X library's call that found the display gone (not for a
// window closed from outside), before that call is left.
void WatchDisplayErrors(void (*onLoss)());
void WatchDisplayConnection(SDL_Window* window);
bool DisplayLost();
// The window was destroyed, or the connection killed, by another client while the display lives.
bool WindowClosedFromOutside();
// Whether this window-system message says that the watched window was destroyed.
bool IsWindowDestroyed(const SDL_SysWMmsg* msg);

// Where a dead connection found on this thread leaves to; the one before is given back, for
// WithDisplayWatched to put back. Null: nowhere (the X library's call returns, as it would).
sigjmp_buf* SetLossLanding(sigjmp_buf* landing);

// Arms a landing for as long as it lives, and puts back the one before however it is left.
struct LossLanding {
  explicit LossLanding(sigjmp_buf* landing) : outer(SetLossLanding(landing)) {}
  ~LossLanding() { SetLossLanding(outer); }
  LossLanding(const LossLanding&) = delete;
  LossLanding& operator=(const LossLanding&) = delete;
  sigjmp_buf* const outer;
};

// Runs call(); true when it finished, false when the display connection died (or was killed)
// inside it and the call was left there. Calls nest.
template <typename Call>
bool WithDisplayWatched(Call&& call) {
  sigjmp_buf landing;
  const LossLanding armed(&landing);
  if (sigsetjmp(landing, 0) != 0) return false;
  call();
  return true;
}
