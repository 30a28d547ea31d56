// The keys as a person reads them, one table for playing and one for explore mode: --help lists
// them, and the overlay of keys (h, ? or F1) shows the same lines.
//
// Usage:
//   for (const KeyHelp& k : kPlayerKeys) std::printf("  %-22s %s\n", k.keys, k.action);
#pragma once

struct KeyHelp {
  const char* keys;    // "Right, PageDown, n"
  const char* action;  // "next scene"
};

inline constexpr KeyHelp kPlayerKeys[] = {
    {"Space", "pause or resume"},
    {"Right, PageDown, n", "next scene"},
    {"Left, PageUp, p", "start of the scene (the previous one within its first second)"},
    {"Home", "from the beginning"},
    {"End", "the final screen"},
    {"+ or =", "faster"},
    {"-", "slower"},
    {"0", "normal speed"},
    {"s or F12", "screenshot (a PNG in the current directory or --screenshot-dir)"},
    {"f, F11 or Alt+Enter", "fullscreen"},
    {"h, ? or F1", "show these keys"},
    {"Tab or x", "take the controls (explore mode)"},
    {"q or Escape", "quit"},
};

inline constexpr KeyHelp kExploreKeys[] = {
    {"Arrows", "move the cursor (Shift: ten pixels); the pointer moves it too"},
    {"Enter, a click", "enlarge the boxed region / trace the flow curve through the crosshair"},
    {"Backspace", "back to the parent frame"},
    {"Home", "back to the top frame"},
    {"1 .. 5", "the built-in screens: rectangular, polar, parametric, section, two curves"},
    {"c", "clear the flow curves"},
    {"e", "type a formula of your own"},
    {"s or F12", "screenshot (a PNG in the current directory or --screenshot-dir)"},
    {"f, F11 or Alt+Enter", "fullscreen"},
    {"h, ? or F1", "show these keys"},
    {"q or Escape", "quit"},
};
