/*
 * Searches the table in order, so when two entries share a key press the earlier one wins.
 */
#include "displaykit/explore_keys.h"

const ExploreKey* FindExploreKey(const ExploreKeyTable& table, const KeyPress& key) {
  for (const ExploreKey& entry : table) {
    for (const KeyPress& binding : entry.keys) {
      if (KeyMatches(binding, key)) return &entry;
    }
  }
  return nullptr;
}

std::string ExploreKeyLabel(const ExploreKey& entry) { return KeyListLabel(entry.keys, kMaxKeysPerEntry); }
