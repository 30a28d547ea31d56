// Program-wide flags of the curve demonstration.
#pragma once

namespace lintarshow {

// The current scene uses the colour graphics mode (320x200 on CGA).
extern bool colourMode;

}  // namespace lintarshow
