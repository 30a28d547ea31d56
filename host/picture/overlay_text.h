// The overlays as images: the help's lines and the on-screen display's line of text in the 8x14
// face of the emulated console, in the period palette, and how large they are drawn for a picture
// of a given height. Drawn by presenters over the picture, never into the emulated screen.
//
// Usage:
//   OverlayImage help = RenderHelpPanel(lines, 2);   // scale 2: each font pixel 2x2
//   // help.pixels: 0xAARRGGBB, row by row
//   OverlayImage osd = RenderTextLine("lintarshow · EGA 640×350 · scene 1/8", 2);
//   double f = OverlayTextScale(1080);               // 1.54: text about 2 % of the height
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

// A line of text (UTF-8; what the face lacks shows as '?') in white on nothing (transparent), each
// font pixel scale x scale, with a one-pixel dark shadow so that it reads over any picture.
OverlayImage RenderTextLine(const std::string& text, int scale);

// How many times the 8x14 face is enlarged for a picture pictureHeight pixels high: text about 2 %
// of the height, never below the face's own size (legible at 640x480, in proportion at 4K).
double OverlayTextScale(int pictureHeight);

// The text in the bytes of the faces (Latin-1): "·" and "×" and the rest of Latin-1 as themselves,
// anything beyond it as '?'.
std::string ToFaceBytes(const std::string& utf8);
