// What the terminal presenter sends: the screen's picture brought down (or up) to the terminal's
// resolution by a rule of its own (LitWinsResample: a terminal's cells are too coarse for the
// window's sharp mapping, and a thin line must not vanish), then written as Unicode block symbols
// with 24-bit colour, as sixel graphics or as kitty graphics commands. Pictures in, bytes out, so
// tests can decode what a terminal would be sent; the one thing reached outside is the picture
// codecs module (host/picture/codecs/), opened on the first kitty image to compress its pixels,
// which are sent uncompressed when the module cannot be had.
//
// Usage:
//   Picture small;  LitWinsResample(pic, cols * 2, rows * 2, small);   // quadrant samples
//   BlockFrame next;  MakeBlockFrame(small, BlockShape::Quadrant, next);
//   std::string out;  EncodeBlockChanges(&shown, next, col0, row0, out);  // only changed cells
//
//   Picture sized;  LitWinsResample(pic, box.w, box.h, sized);
//   EncodeSixel(sized, {0, 0, sized.width, sized.height}, out);
//   RgbImage rgb;  ToRgb(sized, rgb);  EncodeKittyImage(rgb, 1, out);  EncodeKittyPatch(rgb, r, 1, out);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"

// Resamples an indexed picture to outW x outH. Output pixel X reads the source pixels
// [floor(X * n / N), ceil((X + 1) * n / N)) on each axis (at least one): where that span holds any
// lit pixel (an index other than 0, the background), the most frequent lit index wins (the higher
// index on a tie), so a line one source pixel wide never disappears when the picture shrinks.
// Where the picture grows, every output pixel reads exactly one source pixel (nearest scaling).
void LitWinsResample(const Picture& src, int outW, int outH, Picture& out);

// Unicode block symbols: each terminal cell shows a grid of samples in two colours.
enum class BlockShape : uint8_t {
  Half,      // 1 x 2: upper half block, the widest font support
  Quadrant,  // 2 x 2: the quadrant symbols of the block elements
  Sextant,   // 2 x 3: the sextants of the legacy computing symbols
  Space,     // 1 x 1: a space in the sample's colour, for a character set without block symbols
};
int SamplesAcross(BlockShape shape);
int SamplesDown(BlockShape shape);

struct BlockCell {
  char32_t glyph = U' ';
  uint32_t fg = 0;  // 0x00RRGGBB; equal to bg for a space
  uint32_t bg = 0;
  friend bool operator==(const BlockCell&, const BlockCell&) = default;
};

struct BlockFrame {
  int cols = 0;
  int rows = 0;
  std::vector<BlockCell> cells;  // cols * rows, row by row
};

// Turns a picture of cols * across x rows * down samples into cells. A cell whose samples hold
// more than two colours keeps the two most frequent ones (a lit colour before the background on
// a tie); each other sample takes the nearer of the two, and a lit sample never turns into the
// background when a lit colour is kept.
void MakeBlockFrame(const Picture& samples, BlockShape shape, BlockFrame& out);

// Appends the bytes that turn `shown` into `next` on the terminal, with the frame's top-left cell
// at column col0, row row0 (0-based): only changed cells are written (short unchanged gaps are
// written over, which is cheaper than a cursor move), colours only where they change. With
// `shown` null (or of another size) every cell is written.
void EncodeBlockChanges(const BlockFrame* shown, const BlockFrame& next, int col0, int row0, std::string& out);

// A sixel image of the pixels of `rect` in `pic` (at most 256 colours), drawn at the cursor:
// DCS with transparent zero bits and raster attributes of the exact size, the palette as colour
// registers, then bands of six rows with run-length coding.
void EncodeSixel(const Picture& pic, PictureRect rect, std::string& out);

// Kitty graphics: transmits the whole image as image `id` (24-bit RGB, zlib-compressed, base64 in
// chunks of 4096) and shows it at the cursor without moving the cursor.
void EncodeKittyImage(const RgbImage& img, uint32_t id, std::string& out);
// Overwrites the pixels of `rect` in the shown image `id` with those of `img`.
void EncodeKittyPatch(const RgbImage& img, PictureRect rect, uint32_t id, std::string& out);
// Deletes image `id` with its placements and frees its data.
void EncodeKittyDelete(uint32_t id, std::string& out);

// UTF-8 of one code point.
void AppendUtf8(char32_t c, std::string& out);
