/*
 * Turns keys into names and help labels, and decides whether a pressed key answers a binding.
 * KeyName's lower-case spelling is the base: KeyLabel capitalises it and puts the modifiers in
 * front, and KeyListLabel joins such labels into one phrase, shortening runs. KeyMatches stands
 * apart and compares the fields, not the labels.
 */
#include "displaykit/input_keys.h"

#include <cctype>
#include <vector>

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
  // Reached only by a value that is no enumerator, such as FunctionKey(13) gives.
  return "";
}

std::string KeyLabel(const KeyPress& key) {
  std::string label;
  if (key.shift) label += "Shift+";
  if (key.alt) label += "Alt+";
  if (key.key == Key::Char) {
    if (key.ch == ' ') return label + "Space";
    return label + key.ch;
  }
  // The lower-case name with its words capitalised: "pagedown" -> "PageDown", "f11" -> "F11".
  std::string name(KeyName(key.key));
  if (name.empty()) return label;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name == "Pageup") name = "PageUp";
  if (name == "Pagedown") name = "PageDown";
  return label + name;
}

std::string KeyListLabel(const KeyPress* keys, size_t count) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < count) {
    if (keys[i].key == Key::None) {
      ++i;
      continue;
    }
    // The four arrows together read as one word.
    if (i + 4 <= count && keys[i].key == Key::Left && keys[i + 1].key == Key::Right && keys[i + 2].key == Key::Up &&
        keys[i + 3].key == Key::Down && !keys[i].shift && !keys[i].alt) {
      parts.push_back("Arrows");
      i += 4;
      continue;
    }
    // run ends one past the last character of a rising sequence: 1 2 3 4 5 gives run - i = 5 and
    // the label "1 .. 5". A sequence of two is too short, so its first key is listed alone and the
    // scan goes on from the next.
    size_t run = i + 1;
    while (run < count && keys[run].key == Key::Char && keys[i].key == Key::Char && !keys[run].shift &&
           !keys[run].alt && keys[run].ch == keys[run - 1].ch + 1) {
      ++run;
    }
    if (run - i >= 3) {
      parts.push_back(KeyLabel(keys[i]) + " .. " + KeyLabel(keys[run - 1]));
      i = run;
    } else {
      parts.push_back(KeyLabel(keys[i]));
      ++i;
    }
  }
  std::string out;
  for (size_t k = 0; k < parts.size(); ++k) {
    // Two parts read "a or b", three "a, b or c"; a single part gets no joiner.
    if (k > 0) out += k + 1 == parts.size() ? " or " : ", ";
    out += parts[k];
  }
  return out;
}

bool KeyMatches(const KeyPress& binding, const KeyPress& pressed) {
  if (binding.key == Key::None || binding.key != pressed.key) return false;
  if (binding.key == Key::Char && binding.ch != pressed.ch) return false;
  if (binding.alt != pressed.alt) return false;
  // A binding without Shift also takes the shifted press, so where Right and Shift+Right are both
  // bound, the shifted one has to be tested first.
  return !binding.shift || pressed.shift;
}
