// Program-wide flags of the direction-field demonstration.
#pragma once

namespace torvashow {

// The current scene uses the colour graphics mode (320x200 on CGA).
extern bool colourMode;

}  // namespace torvashow
