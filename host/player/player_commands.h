// The player's small vocabulary of commands, and which key means which. Every presenter turns its
// own input into KeyPress (displaykit/input_keys.h); the player core turns keys into these.
//
// Usage:
//   PlayerCommand c = CommandForKey(key, /*exploring=*/false);
//   for (const std::string& line : PlayerKeyHelp(exploring)) ...   // the help overlay
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "displaykit/input_keys.h"

enum class PlayerCommand : uint8_t {
  None,              // not a player key (in explore mode: the explorer's)
  TogglePause,       // Space
  NextScene,         // Right, PageDown, n
  PreviousScene,     // Left, PageUp, p: the start of this scene, or the previous one in its first second
  FromBeginning,     // Home
  FinalScreen,       // End
  Faster,            // + or =
  Slower,            // -
  NormalSpeed,       // 0
  Screenshot,        // s or F12
  ToggleFullscreen,  // f, F11 or Alt+Enter
  ToggleHelp,        // h, ? or F1
  TakeControls,      // Tab or x: explore mode from where the script stands
  Quit,              // q or Escape
};

// The command a key gives. In explore mode only the keys that mean the same everywhere (quit,
// screenshot, fullscreen, help) are the player's; the rest go to the explorer (None).
PlayerCommand CommandForKey(const KeyPress& key, bool exploring);

// The lines of the help overlay.
std::vector<std::string> PlayerKeyHelp(bool exploring);
