// The 80 x 25 text screen as a picture, for snapshots and presenters of the final screen.
//
// Usage:
//   TextScreenImage img = RenderTextScreen(machine);   // indices: 0 black, 7 grey, 8 dark grey, 15 white
//
// Cells are 8 pixels wide and 14 high (8 high on CGA, as that adapter's text mode shows them),
// drawn with the matching bitmap face; colours are the EGA's 16 standard ones.
#pragma once

#include <cstdint>
#include <vector>

#include "displaykit/graphics/machine.h"

struct TextScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // EGA standard colour indices
};

TextScreenImage RenderTextScreen(const Machine& m);
