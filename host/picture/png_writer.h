// Indexed-colour PNG images, written through libpng into a byte sink. libpng is in the picture
// codecs module (host/picture/codecs/codecs_module.h), opened by the first image written.
//
// Usage:
//   MemorySink out; std::string error;
//   if (!WriteIndexedPng(out, {width, height, pixels, palette}, error)) ...;
//
// The bit depth is the smallest that holds the palette (1, 2, 4 or 8 bits a pixel); the palette
// is stored exactly as given, so decoding gives back the same indices and the same colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "displaykit/graphics/adapters.h"
#include "host/process/byte_sink.h"

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::span<const uint8_t> pixels;  // width * height indices, row by row from the top
  std::span<const Rgb> palette;     // 1 to 256 colours
};

// Writes the image; false with one line in `error` when the image is malformed or the sink fails.
// An index beyond the palette is written as that index modulo the palette size.
bool WriteIndexedPng(ByteSink& sink, const IndexedImage& image, std::string& error);

// The bit depth WriteIndexedPng uses for a palette of that many colours.
constexpr int PngBitDepthFor(size_t paletteSize) {
  if (paletteSize <= 2) return 1;
  if (paletteSize <= 4) return 2;
  if (paletteSize <= 16) return 4;
  return 8;
}
