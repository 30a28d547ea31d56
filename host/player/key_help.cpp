/*
 * Turns the key tables into label and action pairs, then into aligned text lines. The explorer's
 * keys come before the player's, and both modes share one filter over the player's table.
 */
#include "host/player/key_help.h"

#include <algorithm>

#include "host/player/player_commands.h"

namespace {

void AddPlayerKeys(std::vector<KeyHelpLine>& out, bool exploring, KeyHelpPlace place) {
  for (const PlayerKey& k : kPlayerKeys) {
    // A key has one flag for each mode, so it can appear in both lists.
    if (exploring ? !k.exploring : !k.playing) continue;
    const char* action = place == KeyHelpPlace::Page && k.pageAction ? k.pageAction : k.action;
    out.push_back({KeyListLabel(k.keys, kMaxKeysPerEntry), action});
  }
}

}  // namespace

std::vector<KeyHelpLine> PlayingKeyHelp(KeyHelpPlace place) {
  std::vector<KeyHelpLine> out;
  AddPlayerKeys(out, false, place);
  return out;
}

std::vector<KeyHelpLine> ExploringKeyHelp(const ExploreKeyTable* explorer, KeyHelpPlace place) {
  std::vector<KeyHelpLine> out;
  if (explorer) {
    for (const ExploreKey& k : *explorer) out.push_back({ExploreKeyLabel(k), k.action});
  }
  AddPlayerKeys(out, true, place);
  return out;
}

std::vector<std::string> KeyHelpOverlay(const std::vector<KeyHelpLine>& keys) {
  std::vector<std::string> lines;
  for (const KeyHelpLine& k : keys) {
    std::string line = k.keys;
    // Pads the label to 22 columns, or by two spaces if it is longer than 20: a 25-character label
    // becomes 27 wide.
    line.resize(std::max<size_t>(line.size() + 2, 22), ' ');
    lines.push_back(line + k.action);
  }
  return lines;
}
