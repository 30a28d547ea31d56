// The help overlay as an image: lines of text in the 8x14 face of the emulated console, on a
// dark panel with a thin border, in the period palette. Drawn by presenters over the picture,
// never into the emulated screen.
//
// Usage:
//   OverlayImage help = RenderHelpPanel(lines, 2);   // scale 2: each font pixel 2x2
//   // help.pixels: 0xAARRGGBB, row by row
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

OverlayImage RenderHelpPanel(const std::vector<std::string>& lines, int scale);

// The colours of the overlays (the EGA's light cyan, white and dark grey, as 0xRRGGBB).
inline constexpr uint32_t kOverlayAccent = 0x55FFFF;
inline constexpr uint32_t kOverlayText = 0xFFFFFF;
