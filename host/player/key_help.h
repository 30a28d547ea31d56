// The lists of keys a person reads (--help, the overlay of keys, the page's list), made from the
// player's table (player_commands.h) and the program's explorer's table, so that each program
// lists its own keys only and every key listed is one the tables dispatch.
//
// Usage:
//   for (const KeyHelpLine& k : PlayingKeyHelp(KeyHelpPlace::Desktop)) print(k.keys, k.action);
//   std::vector<std::string> lines = KeyHelpOverlay(ExploringKeyHelp(info.exploreKeys, place));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "displaykit/explore_keys.h"

// Where the keys are read: the page has its own words for files and for stopping.
enum class KeyHelpPlace : uint8_t { Desktop, Page };

struct KeyHelpLine {
  std::string keys;    // "Right, PageDown or n"
  std::string action;  // "next scene"
};

// The keys while the script plays.
std::vector<KeyHelpLine> PlayingKeyHelp(KeyHelpPlace place);

// The keys in explore mode: the explorer's (none when explorer is null), then the player's that
// stay the same everywhere.
std::vector<KeyHelpLine> ExploringKeyHelp(const ExploreKeyTable* explorer, KeyHelpPlace place);

// The lines of the overlay of keys: the keys in a column, the action beside them.
std::vector<std::string> KeyHelpOverlay(const std::vector<KeyHelpLine>& keys);
