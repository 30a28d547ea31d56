// An explorer's keys as one table: what each key does, which key presses give it and the
// procedure that does it. The explorer dispatches its keys through the table and the host makes
// every list of keys a person reads from it (--help, the overlay of keys, the page), so a key
// cannot be listed without doing what the list says, nor do something the list leaves out.
//
// Usage (an explorer in a program's folder):
//   constexpr ExploreKey kKeys[] = {
//       {{KeyPress{Key::Backspace}}, "back to the parent frame", &GoBack},
//   };
//   constexpr ExploreKeyTable kMyExploreKeys{kKeys, std::size(kKeys)};
//   if (const ExploreKey* k = FindExploreKey(kMyExploreKeys, event.key); k && k->handle) k->handle(event.key);
#pragma once

#include <cstddef>

#include "displaykit/input_keys.h"

// The most key presses one entry lists.
inline constexpr size_t kMaxKeysPerEntry = 5;

struct ExploreKey {
  KeyPress keys[kMaxKeysPerEntry];  // the presses that give it; unused places: Key::None
  const char* action;               // as the help says it: "back to the parent frame"
  // What the key does, given the press (so one entry can serve 1 .. 5). nullptr: the display
  // kit's cursor takes these keys itself (the arrows).
  void (*handle)(const KeyPress& key);
};

struct ExploreKeyTable {
  const ExploreKey* keys = nullptr;
  size_t count = 0;
  const ExploreKey* begin() const { return keys; }
  const ExploreKey* end() const { return keys + count; }
};

// The entry whose keys include key (KeyMatches), or nullptr.
const ExploreKey* FindExploreKey(const ExploreKeyTable& table, const KeyPress& key);

// The entry's keys as the help writes them: "Left, Right, Up or Down".
std::string ExploreKeyLabel(const ExploreKey& entry);
