/*
 * Fills cells of the machine's text screen directly, renders the whole screen to an image and
 * compares cells with the font tables. No graphics mode is opened; the adapter alone decides
 * between 14-row and 8-row cells.
 */
#include "displaykit/graphics/text_screen_image.h"

#include <gtest/gtest.h>

#include "displaykit/graphics/font_tables.h"
#include "support/test_support.h"

namespace {

// H is both the glyph height and the row pitch, so the face passed in must match the adapter's
// cell height.
template <int H>
void ExpectCell(const TextScreenImage& img, const BitmapFace<H>& face, int col, int row, uint8_t ch, uint8_t ink,
                uint8_t paper) {
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = face.rows[ch][y] & (0x80 >> x);
      ASSERT_EQ(img.pixels[static_cast<size_t>(row * H + y) * img.width + col * 8 + x], on ? ink : paper)
          << "cell " << col << "," << row << " pixel " << x << "," << y;
    }
  }
}

TEST(TextScreenImage, EgaAndHerculesUseFourteenRowCells) {
  for (InstalledAdapter a : {InstalledAdapter::Ega, InstalledAdapter::Hercules, InstalledAdapter::Vga}) {
    FreshMachine(a);
    machine.text.cells[0][0] = TextCell{'A', kTextNormal};
    machine.text.cells[24][79] = TextCell{'z', kTextLowIntensity};
    machine.text.cells[3][3] = TextCell{'#', 0x1F};  // white on blue
    const TextScreenImage img = RenderTextScreen(machine);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 350);
    ExpectCell(img, kBitmap14, 0, 0, 'A', 7, 0);
    ExpectCell(img, kBitmap14, 79, 24, 'z', 8, 0);
    ExpectCell(img, kBitmap14, 3, 3, '#', 15, 1);
    // A cell the test never wrote must show as a space on black.
    ExpectCell(img, kBitmap14, 1, 0, ' ', 7, 0);
  }
}

TEST(TextScreenImage, CgaUsesEightRowCells) {
  FreshMachine(InstalledAdapter::Cga);
  machine.text.cells[2][5] = TextCell{'W', kTextNormal};
  const TextScreenImage img = RenderTextScreen(machine);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 200);
  ExpectCell(img, kBitmap8, 5, 2, 'W', 7, 0);
  // Counts lit pixels over the whole image: if they equal the set bits of 'W', the other 80 * 25 -
  // 1 cells are black.
  int lit = 0;
  for (uint8_t p : img.pixels) lit += p != 0;
  int expected = 0;
  for (int y = 0; y < 8; ++y) expected += __builtin_popcount(kBitmap8.rows['W'][y]);
  EXPECT_EQ(lit, expected) << "the blank cells render black";
}

}  // namespace
