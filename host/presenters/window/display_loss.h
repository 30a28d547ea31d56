// Noticing that the window's display connection died (the X server ended, a forwarded connection
// dropped). The X library's own handler ends the process at once, which would lose every output,
// and SDL, if it went on, would wait for ever on the dead connection: instead the loss is noted,
// the run is told, and from then on nothing may be done through the connection.
//
// Usage:
//   WatchDisplayConnection(sdlWindow, &OnLoss);   // after the window is made
//   if (DisplayLost()) ... no SDL call that reaches the display ...
//
// Kept apart from the presenter because the X library's headers declare names (Screen, Window)
// that the emulated machine's own headers declare too.
#pragma once

struct SDL_Window;

void WatchDisplayConnection(SDL_Window* window, void (*onLoss)());
bool DisplayLost();
