/*
 * Writes indexed pictures as PNG into memory and decodes them again, so the encoder is judged by
 * what a reader gets back and not by its exact bytes. Made-up palettes and seeded pixels drive the
 * round trips through the bit depths, while further tests give it indices past the palette,
 * malformed images and a sink that runs full. The last test takes the whole path from drawing on
 * the machine through capture to the decoded file, and compares that with the machine's own pixels
 * and mode palette.
 */
#include "host/picture/png_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "displaykit/graphics/graphics.h"
#include "host/host_test_files.h"
#include "host/picture/picture_scaling.h"
#include "support/test_support.h"

namespace {

// The casts wrap at 256. As 37 is odd, the red values of up to 256 entries all differ, so a
// swapped or shifted entry shows: the first two are {5, 255, 0} and {42, 244, 3}.
std::vector<Rgb> SomePalette(size_t n) {
  std::vector<Rgb> p;
  for (size_t i = 0; i < n; ++i) {
    p.push_back(
        {static_cast<uint8_t>(i * 37 + 5), static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 3)});
  }
  return p;
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same pixels on each
// run. The remainder keeps every index inside the palette, so nothing is folded in the round
// trips.
std::vector<uint8_t> RandomPixels(int w, int h, size_t colours, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (auto& p : px) p = static_cast<uint8_t>(rng() % colours);
  return px;
}

struct DepthCase {
  size_t colours;
  int width, height;
  // The smallest of 1, 2, 4 and 8 bits that holds every index: 3 colours need 2 bits, 16 need 4.
  int bitDepth;
};

class PngRoundTrip : public ::testing::TestWithParam<DepthCase> {};

// Widths that are not a multiple of the pixels in a byte catch packing faults at row ends.
TEST_P(PngRoundTrip, DecodesToTheSamePaletteAndIndices) {
  const DepthCase c = GetParam();
  const auto palette = SomePalette(c.colours);
  const auto pixels =
      RandomPixels(c.width, c.height, c.colours, static_cast<unsigned>(c.colours * 31 + c.width));
  MemorySink sink;
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(sink, {c.width, c.height, pixels, palette}, error)) << error;

  const DecodedPng png = DecodePng(sink.bytes);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, c.bitDepth);
  EXPECT_EQ(png.width, c.width);
  EXPECT_EQ(png.height, c.height);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, pixels);
}

// For example, 13 pixels at 1 bit leave 3 bits of the second byte unused, and 5 pixels at 4 bits
// leave half of the third.
INSTANTIATE_TEST_SUITE_P(Depths, PngRoundTrip,
                         ::testing::Values(DepthCase{2, 13, 5, 1}, DepthCase{4, 7, 3, 2},
                                           DepthCase{3, 9, 2, 2}, DepthCase{16, 5, 4, 4},
                                           DepthCase{256, 3, 3, 8}, DepthCase{2, 1, 1, 1},
                                           DepthCase{16, 720, 348, 4}),
                         [](const auto& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores; the size tells apart cases with equal colours, such as
                           // 2colours_13x5 and 2colours_1x1.
                           const DepthCase& c = info.param;
                           return std::to_string(c.colours) + "colours_" + std::to_string(c.width) + "x" +
                                  std::to_string(c.height);
                         });

// An index past the palette becomes its remainder by the 4 colours: 5 gives 1, 15 gives 3 and 4
// gives 0. Clamping would give 3 for all of them.
TEST(PngWriter, FoldsIndicesBeyondThePalette) {
  const auto palette = SomePalette(4);
  const std::vector<uint8_t> pixels{0, 1, 5, 15, 4, 3};
  MemorySink sink;
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(sink, {3, 2, pixels, palette}, error)) << error;
  const DecodedPng png = DecodePng(sink.bytes);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.pixels, (std::vector<uint8_t>{0, 1, 1, 3, 0, 3}));
}

// The 6 pixels suit a 3 x 2 picture, so the 4 x 2 case is 2 short. The sink must stay empty, which
// means an image is checked before its first byte is written.
TEST(PngWriter, RejectsMalformedImages) {
  const auto palette = SomePalette(2);
  const std::vector<uint8_t> pixels(6, 0);
  const std::vector<Rgb> noColours;
  const std::vector<Rgb> tooMany(257, Rgb{1, 2, 3});
  struct Case {
    const char* what;
    IndexedImage image;
  } cases[] = {
      {"zero width", {0, 2, pixels, palette}},       {"negative height", {3, -2, pixels, palette}},
      {"too few pixels", {4, 2, pixels, palette}},   {"empty palette", {3, 2, pixels, noColours}},
      {"palette over 256", {3, 2, pixels, tooMany}},
  };
  for (const auto& c : cases) {
    MemorySink sink;
    std::string error;
    EXPECT_FALSE(WriteIndexedPng(sink, c.image, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(sink.bytes.empty()) << c.what;
  }
}

// A write larger than the remaining budget is refused whole and leaves the budget as it was, so a
// smaller write after it could still succeed.
struct FailingSink : ByteSink {
  size_t budget;
  explicit FailingSink(size_t b) : budget(b) {}
  bool Write(const void*, size_t size) override {
    if (size > budget) return false;
    budget -= size;
    return true;
  }
};

TEST(PngWriter, ReportsASinkThatFails) {
  const auto palette = SomePalette(16);
  const auto pixels = RandomPixels(64, 64, 16, 7);
  // A budget of 0 fails at once, 8 is exactly the PNG signature, and 60 runs out before the header
  // (33 bytes with the signature) and the 60-byte chunk of 16 palette colours are both out.
  for (size_t budget : {size_t{0}, size_t{8}, size_t{60}}) {
    FailingSink sink(budget);
    std::string error;
    EXPECT_FALSE(WriteIndexedPng(sink, {64, 64, pixels, palette}, error)) << budget;
    EXPECT_NE(error.find("write failed"), std::string::npos) << error;
  }
}

// The background colour replaces index 0 on EGA and CGA, but on Hercules index 0 stays black
// despite background 3, and the phosphor shows at index 1.
TEST(PngWriter, ScreenUsesTheModePaletteWithBackgroundAndPhosphor) {
  struct Case {
    InstalledAdapter adapter;
    int16_t kind, mode, background;
    Rgb phosphor;
    Rgb first, last;  // what index 0 and the highest index show
  } cases[] = {
      {InstalledAdapter::Ega, AdapterKind::Ega, 1, 1, kPhosphorGreen, {0, 0, 0xAA}, {0xFF, 0xFF, 0xFF}},
      {InstalledAdapter::Cga, AdapterKind::Cga, 2, 4, kPhosphorGreen, {0xAA, 0, 0}, {0xFF, 0xFF, 0xFF}},
      {InstalledAdapter::Cga, AdapterKind::Cga, 4, 0, kPhosphorGreen, {0, 0, 0}, {0xFF, 0xFF, 0xFF}},
      {InstalledAdapter::Hercules, AdapterKind::Hercules, 0, 3, kPhosphorAmber, {0, 0, 0}, kPhosphorAmber},
  };
  for (const auto& c : cases) {
    OpenTestScreen(c.adapter, c.kind, c.mode);
    ASSERT_TRUE(machine.graphicsOpen);
    SetDrawColour(15);
    DrawLine(0, 0, 30, 9);
    SetDrawColour(2);
    DrawRectangle(3, 3, 20, 8);

    // The capture takes its palette from the machine as it stands, so background and phosphor must
    // be set before it.
    SetBackgroundColour(c.background);
    machine.phosphor = c.phosphor;
    Picture picture;
    CapturePicture(machine, picture);
    MemorySink sink;
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(sink, {picture.width, picture.height, picture.indices, picture.palette}, error))
        << error;
    const DecodedPng png = DecodePng(sink.bytes);
    ASSERT_TRUE(png.ok) << png.error;
    const ModeInfo& mode = *machine.screen.mode;
    EXPECT_EQ(png.width, mode.width);
    EXPECT_EQ(png.height, mode.height);
    // An assertion that stops the test, because the checks below index the palette up to the
    // mode's number of colours.
    ASSERT_EQ(png.palette.size(), static_cast<size_t>(mode.colours));
    EXPECT_EQ(png.palette.front(), c.first) << mode.name;
    EXPECT_EQ(png.palette.back(), c.last) << mode.name;
    for (int i = 0; i < mode.colours; ++i) {
      EXPECT_EQ(png.palette[i], PaletteColour(mode, static_cast<uint8_t>(i), c.background, c.phosphor))
          << mode.name << " index " << i;
    }
    EXPECT_EQ(png.pixels, machine.screen.pixels) << mode.name;
  }
}

}  // namespace
