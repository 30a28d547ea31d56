// What a terminal sends when keys are pressed, read back into KeyPress: plain characters, the
// control keys, and the escape sequences of the cursor, editing and function keys as xterm, tmux
// and the system console send them (with Shift and Alt where the sequence says so). Replies to
// the terminal queries and sequences nobody knows are skipped whole.
//
// Usage:
//   std::string pending;                      // bytes read so far, not yet a whole key
//   pending += bytesRead;
//   DecodeTerminalKeys(pending, keys, false); // a lone ESC at the end waits for what follows
//   ... nothing more came within a moment ...
//   DecodeTerminalKeys(pending, keys, true);  // now a lone ESC is the Escape key
#pragma once

#include <string>
#include <vector>

#include "displaykit/input_keys.h"

void DecodeTerminalKeys(std::string& pending, std::vector<KeyPress>& keys, bool flush);
