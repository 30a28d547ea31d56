/*
 * Writes PNGs through the codecs that OpenPictureCodecs returns. WriteScreenPng builds a palette,
 * wraps the screen's pixels with it and passes both to WriteIndexedPng; failure returns false.
 */
#include "host/png_writer.h"

#include <algorithm>
#include <array>

#include "host/codecs_loader.h"

bool WriteIndexedPng(ByteSink& sink, const IndexedImage& image, std::string& error) {
  std::string why;
  const PictureCodecs* codecs = OpenPictureCodecs(why);
  if (!codecs) {
    error = "cannot encode PNG: " + why;
    return false;
  }
  return codecs->writeIndexedPng(&sink, &image, &error);
}

bool WriteScreenPng(ByteSink& sink, const Screen& screen, int16_t background, Rgb phosphor,
                    std::string& error) {
  if (!screen.mode) {
    error = "no graphics screen is open";
    return false;
  }
  std::array<Rgb, 16> palette{};
  // The clamp keeps the span inside the 16-entry array and never empty: 0 colours gives 1, 2 stays
  // 2.
  const size_t colours = std::clamp<size_t>(static_cast<size_t>(screen.mode->colours), 1, palette.size());
  FillPalette(*screen.mode, background, phosphor, std::span<Rgb>(palette.data(), colours));
  return WriteIndexedPng(
      sink, {screen.width, screen.height, screen.pixels, std::span<const Rgb>(palette.data(), colours)},
      error);
}
