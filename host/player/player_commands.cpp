/*
 * Searches kPlayerKeys both ways, from key to command and back, in table order.
 */
#include "host/player/player_commands.h"

PlayerCommand CommandForKey(const KeyPress& key, bool exploring) {
  for (const PlayerKey& entry : kPlayerKeys) {
    // Skipping entries of the other mode makes Tab give None while exploring.
    if (exploring ? !entry.exploring : !entry.playing) continue;
    for (const KeyPress& binding : entry.keys) {
      if (KeyMatches(binding, key)) return entry.command;
    }
  }
  return PlayerCommand::None;
}

const PlayerKey* PlayerKeyFor(PlayerCommand command) {
  for (const PlayerKey& entry : kPlayerKeys) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}
