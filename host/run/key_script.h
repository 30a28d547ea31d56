// Keys given on the command line (--keys "SEQ"), taken as if typed.
//
// Usage:
//   std::vector<KeyStep> steps; std::string error;
//   if (!ParseKeyScript("right*300 shift+down enter wait:500 \"y = x/7\"", steps, error)) ...
//
// Words are separated by spaces:
//   NAME            one key: left right up down enter backspace space tab escape home end pageup
//                   pagedown plus minus f1..f12 in any case ("PageDown"), a letter or a digit
//                   (as typed: A is a capital)
//   shift+NAME      with Shift held (alt+NAME with Alt; both may be given)
//   NAME*N          the key N times (1 to 10000)
//   wait:MS         a pause of MS milliseconds on the timeline (0 to 3600000)
//   "TEXT"          each character of TEXT typed in turn (for prompts), spaces included
//   point:X,Y       the pointer over screen pixel (X, Y) (explore mode: the cursor goes there)
//   click:X,Y       a click or a second tap at screen pixel (X, Y) (explore mode: enlarge, trace);
//                   X and Y from 0 to 4095, kept inside the screen on show
// A script holds at most 100000 steps. The error names the word at fault in one line, and the
// nearest known name for a mistyped one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "displaykit/input_keys.h"

struct KeyStep {
  enum class Pointer : uint8_t { None, Point, Click };
  KeyPress key;        // the key (Key::None for a wait or the pointer)
  int32_t waitMs = 0;  // for a wait: milliseconds of the timeline
  Pointer pointer = Pointer::None;
  int16_t x = 0;  // for the pointer: the screen pixel
  int16_t y = 0;
  bool IsWait() const { return key.key == Key::None && pointer == Pointer::None; }
  bool IsPointer() const { return pointer != Pointer::None; }
  friend bool operator==(const KeyStep&, const KeyStep&) = default;
};

inline constexpr int kMostPointerPixel = 4095;

inline constexpr int kMaxKeyRepeat = 10000;
inline constexpr size_t kMaxKeySteps = 100000;

bool ParseKeyScript(std::string_view text, std::vector<KeyStep>& steps, std::string& error);

// The names of the named keys, as the parser reads them ("left", ..., "f12"), for --help.
std::vector<std::string> KeyNames();

// The word that names a key press, as the parser reads it back ("shift+right", "e", "plus").
std::string KeyWord(const KeyPress& key);
// The word of a pointer step ("click:120,44").
std::string PointerWord(const KeyStep& step);
