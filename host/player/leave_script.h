// The player's way out of a replay no longer wanted: thrown from inside an advance of the
// timeline to leave the script where it stands (a seek back, the person taking the controls), and
// caught around the script by Player::Play. Only the player throws it, only the player catches it.
#pragma once

#include <cstdint>

struct LeaveScript {
  enum class Why { Seek, TakeControls };
  Why why;
  int64_t target;
};
