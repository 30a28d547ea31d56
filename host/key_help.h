// The player's keys as a person reads them, in one table: --help lists it, and the overlay of
// keys (h, ? or F1 while playing) can show the same lines.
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
    {"s or F12", "screenshot (a PNG in the current directory)"},
    {"f, F11 or Alt+Enter", "fullscreen"},
    {"h, ? or F1", "show these keys"},
    {"Tab", "take the controls (explore mode)"},
    {"q or Escape", "quit"},
};
