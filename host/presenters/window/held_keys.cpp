#include "host/presenters/window/held_keys.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <bitset>

namespace {

// By X key code. Pressed here: this window saw the press. Held over: down when the window got the
// keyboard without its press having come here.
std::bitset<256> pressedHere;
std::bitset<256> heldOver;

}  // namespace

bool IsHeldOverKeyPress(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg->msg.x11.event;
  switch (e.type) {
    case KeymapNotify:
      // Sent right after the window gets the keyboard (or the pointer): every key down now.
      for (unsigned code = 8; code < 256; ++code) {
        const bool down = (static_cast<unsigned char>(e.xkeymap.key_vector[code / 8]) >> (code % 8)) & 1;
        if (!down) pressedHere[code] = false;  // let go elsewhere
        heldOver[code] = down && !pressedHere[code];
      }
      return false;
    case KeyPress: {
      const unsigned code = e.xkey.keycode & 0xFF;
      // A press another client sent on purpose is no repeat.
      if (heldOver[code] && !e.xkey.send_event) return true;
      heldOver[code] = false;
      pressedHere[code] = true;
      return false;
    }
    case KeyRelease: {
      const unsigned code = e.xkey.keycode & 0xFF;
      heldOver[code] = false;
      pressedHere[code] = false;
      return false;
    }
    default:
      return false;
  }
}
