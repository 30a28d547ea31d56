#include "displaykit/input_keys.h"

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::None:
    case Key::Char: return "";
    case Key::Left: return "left";
    case Key::Right: return "right";
    case Key::Up: return "up";
    case Key::Down: return "down";
    case Key::Enter: return "enter";
    case Key::Backspace: return "backspace";
    case Key::Tab: return "tab";
    case Key::Escape: return "escape";
    case Key::Home: return "home";
    case Key::End: return "end";
    case Key::PageUp: return "pageup";
    case Key::PageDown: return "pagedown";
    case Key::F1: return "f1";
    case Key::F2: return "f2";
    case Key::F3: return "f3";
    case Key::F4: return "f4";
    case Key::F5: return "f5";
    case Key::F6: return "f6";
    case Key::F7: return "f7";
    case Key::F8: return "f8";
    case Key::F9: return "f9";
    case Key::F10: return "f10";
    case Key::F11: return "f11";
    case Key::F12: return "f12";
  }
  return "";
}
