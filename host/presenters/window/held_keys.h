// Keys that were already held down when the window got the keyboard. The X server repeats a held
// key as further presses to whichever window has the keyboard now: a key still held after another
// program quit on it (or one a tool pressed and never let go) would arrive here as a fresh press
// that nobody typed into this window, and a q or an Escape would end the run at once. Such a key
// counts again once it has been released.
//
// Fed every window-system message (SDL makes its key and text events of a press right after the
// message of it):
//   if (IsHeldOverKeyPress(event.syswm.msg)) ... drop the key and text events that follow ...
//
// Kept apart from the presenter because the X library's headers declare names (Screen, Window)
// that the emulated machine's own headers declare too.
#pragma once

struct SDL_SysWMmsg;

// Whether this message is a press (the server's repeat) of a key held since before the window had
// the keyboard; notes the keyboard's state from every other key message.
bool IsHeldOverKeyPress(const SDL_SysWMmsg* msg);
