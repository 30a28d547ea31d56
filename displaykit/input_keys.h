// The keys a person presses, named once for everything that reads them: the host's presenters
// (window, terminal, web page) translate their own events into these, --keys spells them by
// name, and the programs' explorers read them.
//
// Usage:
//   KeyPress k{Key::Right, 0, /*shift=*/true};     // Shift+Right
//   KeyPress c{Key::Char, 'e'};                     // a printable character
//   std::string_view name = KeyName(k.key);         // "right"
//   std::string label = KeyLabel(k);                // "Shift+Right", as the help writes it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class Key : uint8_t {
  None,
  Char,  // a printable character (letters, digits, punctuation, space): see KeyPress::ch
  Left,
  Right,
  Up,
  Down,
  Enter,
  Backspace,
  Tab,
  Escape,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyPress {
  Key key = Key::None;
  char ch = 0;  // for Key::Char: the character (' ' for the space bar, '+' for plus, ...)
  bool shift = false;
  bool alt = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The function key Fn (1..12).
inline constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

// A key press of a printable character.
inline constexpr KeyPress CharKey(char c) { return KeyPress{Key::Char, c}; }

// True for the printable character c (plain, not a named key).
inline constexpr bool IsChar(const KeyPress& k, char c) { return k.key == Key::Char && k.ch == c; }

// The lower-case name of a named key as --keys spells it ("left", "pagedown", "f11"); "" for
// Key::Char and Key::None.
std::string_view KeyName(Key key);

// The key as the help writes it: "Space", "PageDown", "Alt+Enter", "F12", "s", "+".
std::string KeyLabel(const KeyPress& key);

// Several keys as the help writes them: "Right, PageDown or n"; a run of three or more
// neighbouring characters reads "1 .. 5", Left, Right, Up, Down in that order "Arrows". Entries
// of Key::None are left out.
std::string KeyListLabel(const KeyPress* keys, size_t count);

// True when pressed is the key of binding: the same key (and character), Alt as the binding
// says; Shift counts only where the binding asks for it (Shift+Right still moves, still seeks).
bool KeyMatches(const KeyPress& binding, const KeyPress& pressed);
