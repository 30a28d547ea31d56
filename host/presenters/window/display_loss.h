// Noticing that the window's display connection died (the X server ended, a forwarded connection
// dropped, another client killed ours) or that another client destroyed the window. The X
// library's own handlers end the process at once, which would lose every output, and SDL, if it
// went on, would wait for ever on a dead connection: instead the loss is noted, the run is told,
// and from then on nothing may be done through the connection.
//
// A window destroyed from outside (xdotool windowclose, XDestroyWindow) or a connection killed
// while the server still answers (xdotool windowkill, xkill) is someone closing the window: the
// presenter reports it as a close. Only a display that no longer answers is a loss (129).
//
// Usage:
//   WatchDisplayErrors();                          // before SDL starts: SDL keeps what it found
//   WatchDisplayConnection(sdlWindow, &OnLoss);    // after the window is made
//   if (DisplayLost()) ... no SDL call that reaches the display ...
//   if (WindowClosedFromOutside() || IsWindowDestroyed(event.syswm.msg)) ... a close ...
//
// Kept apart from the presenter because the X library's headers declare names (Screen, Window)
// that the emulated machine's own headers declare too.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

void WatchDisplayErrors();
void WatchDisplayConnection(SDL_Window* window, void (*onLoss)());
bool DisplayLost();
// The window was destroyed, or the connection killed, by another client while the display lives.
bool WindowClosedFromOutside();
// Whether this window-system message says that the watched window was destroyed.
bool IsWindowDestroyed(const SDL_SysWMmsg* msg);
