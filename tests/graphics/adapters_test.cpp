/*
 * Checks the table of display modes and the colours that pixel values turn into. Each test looks a
 * mode up by adapter kind and mode number, stops if the lookup gives null, and then asks for
 * single colours or fills a whole palette. No machine is set up first: the background index and
 * the phosphor colour go in as arguments.
 */
#include "displaykit/graphics/adapters.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Palette, EgaShowsTheSixteenStandardColours) {
  const ModeInfo* ega = FindMode(AdapterKind::Ega, 1);
  ASSERT_NE(ega, nullptr);
  EXPECT_EQ(PaletteColour(*ega, 1, 0, kPhosphorGreen), (Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(PaletteColour(*ega, 6, 0, kPhosphorGreen), (Rgb{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  EXPECT_EQ(PaletteColour(*ega, 7, 0, kPhosphorGreen), (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(PaletteColour(*ega, 8, 0, kPhosphorGreen), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(PaletteColour(*ega, 15, 0, kPhosphorGreen), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PaletteColour(*ega, 0, 0, kPhosphorGreen), (Rgb{0, 0, 0}));
  // The third argument is the background index. With 1, pixel value 0 takes the colour of index 1,
  // the same 0x0000AA as in the first check.
  EXPECT_EQ(PaletteColour(*ega, 0, 1, kPhosphorGreen), (Rgb{0x00, 0x00, 0xAA})) << "index 0 shows the background";
}

TEST(Palette, CgaColourModeIsBlackLightCyanLightMagentaWhite) {
  const ModeInfo* cga = FindMode(AdapterKind::Cga, 2);
  ASSERT_NE(cga, nullptr);
  std::array<Rgb, 4> colours{};
  FillPalette(*cga, 0, kPhosphorGreen, colours);
  EXPECT_EQ(colours[0], (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(colours[1], (Rgb{0x55, 0xFF, 0xFF}));
  EXPECT_EQ(colours[2], (Rgb{0xFF, 0x55, 0xFF}));
  EXPECT_EQ(colours[3], (Rgb{0xFF, 0xFF, 0xFF}));
  // Four colours leave a mask of 3, so 15 & 3 = 3 gives the last entry.
  EXPECT_EQ(PaletteColour(*cga, 15, 0, kPhosphorGreen), colours[3]) << "indices are masked to the mode";
}

TEST(Palette, TwoColourModesAreBlackAndOneColour) {
  const ModeInfo* hires = FindMode(AdapterKind::Cga, 4);
  const ModeInfo* herc = FindMode(AdapterKind::Hercules, 0);
  ASSERT_NE(hires, nullptr);
  ASSERT_NE(herc, nullptr);
  EXPECT_EQ(PaletteColour(*hires, 0, 3, kPhosphorGreen), (Rgb{0, 0, 0})) << "the background does not apply";
  EXPECT_EQ(PaletteColour(*hires, 1, 0, kPhosphorGreen), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PaletteColour(*hires, 7, 0, kPhosphorGreen), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PaletteColour(*herc, 0, 0, kPhosphorGreen), (Rgb{0, 0, 0}));
  // The phosphor argument counts only here: the two-colour CGA mode above stays white although it
  // was given green.
  EXPECT_EQ(PaletteColour(*herc, 1, 0, kPhosphorGreen), kPhosphorGreen);
  EXPECT_EQ(PaletteColour(*herc, 1, 0, kPhosphorAmber), kPhosphorAmber);
}

TEST(Modes, TableHoldsTheProgramsModesWithTheirConsoleCells) {
  struct Expect {
    int16_t kind, mode, width, height, colours, cell;
  };
  for (const Expect& e : {Expect{1, 2, 320, 200, 4, 8}, Expect{1, 4, 640, 200, 2, 8}, Expect{3, 1, 640, 350, 16, 14},
                          Expect{7, 0, 720, 348, 2, 14}}) {
    const ModeInfo* m = FindMode(e.kind, e.mode);
    ASSERT_NE(m, nullptr) << e.kind << "/" << e.mode;
    EXPECT_EQ(m->width, e.width);
    EXPECT_EQ(m->height, e.height);
    EXPECT_EQ(m->colours, e.colours);
    EXPECT_EQ(m->cellHeight, e.cell);
  }
  // An unknown pair gives null instead of a nearby mode, so a caller has to check before using the
  // result.
  EXPECT_EQ(FindMode(AdapterKind::Cga, 5), nullptr);
  EXPECT_EQ(FindMode(AdapterKind::Hercules, 1), nullptr);
}

}  // namespace
