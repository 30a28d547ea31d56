// The 80 x 25 text screen as a picture, for snapshots and presenters of the final screen.
//
// Usage:
//   TextScreenImage img = RenderTextScreen(machine);   // indices: 0 black, 7 grey, 8 dark grey, 15 white
//
// Cells are 8 pixels wide and 14 high (8 high when the installed adapter is a CGA, as that
// adapter's text mode shows them), drawn with the matching bitmap face (8x8 or 8x14). Each cell's
// attribute gives the colours as the PC's text attributes do: the low four bits the letter, the
// next three the cell's background (0x07 grey on black, 0x08 dark grey on black). Indices are the
// EGA's 16 standard colours.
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
