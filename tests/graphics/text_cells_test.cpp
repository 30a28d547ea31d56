/*
 * Compares what DrawTextCell puts on the screen with pictures built straight from the font tables.
 * CellPicture turns a glyph into the same text form that ScreenRegion returns, so a mismatch shows
 * up as two small drawings. The parameterised test runs it for several adapters and cell heights,
 * and the later tests cover cells outside the screen and a machine whose graphics are not open.
 */
#include "displaykit/graphics/text_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// The expected picture of one cell: the face's glyph in `ink`, the rest 0 ('.').
template <int H>
std::string CellPicture(const BitmapFace<H>& face, uint8_t ch, char ink, int cellHeight) {
  // Centres the face in a taller cell: 14 rows in a 16-row cell give pad 1, so one blank row above
  // and one below.
  const int pad = (cellHeight - H) / 2;
  std::string out;
  for (int y = 0; y < cellHeight; ++y) {
    const int r = y - pad;
    const uint8_t bits = r >= 0 && r < H ? face.rows[ch][r] : 0;
    for (int x = 0; x < 8; ++x) out += (bits & (0x80 >> x)) ? ink : '.';
    out += '\n';
  }
  return out;
}

// The inks are the characters ScreenRegion prints for the colours. Cases with the same ink twice
// are modes where low intensity looks like normal text.
struct CellCase {
  InstalledAdapter installed;
  int16_t kind, mode;
  int cellHeight;
  char normalInk, lowInk;
};

class TextCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(TextCellTest, DrawsTheMatchingFaceOpaqueAtTheCell) {
  const CellCase& c = GetParam();
  OpenTestScreen(c.installed, c.kind, c.mode);
  SetDrawColour(1);
  for (int y = 0; y < 60; ++y) DrawLine(0, y, 100, y);  // the cell must cover what is under it
  DrawTextCell(3, 2, 'g', kTextNormal);
  DrawTextCell(4, 2, 'g', kTextLowIntensity);
  // Cells count from 1, so column 3 starts at x = (3 - 1) * 8 = 16 and row 2 at y = one cell
  // height.
  const int x = 16, y = c.cellHeight;
  const std::string normal = c.cellHeight == 8 ? CellPicture(kBitmap8, 'g', c.normalInk, 8)
                                               : CellPicture(kBitmap14, 'g', c.normalInk, c.cellHeight);
  const std::string low = c.cellHeight == 8 ? CellPicture(kBitmap8, 'g', c.lowInk, 8)
                                            : CellPicture(kBitmap14, 'g', c.lowInk, c.cellHeight);
  EXPECT_EQ(ScreenRegion(x, y, 8, c.cellHeight), normal);
  EXPECT_EQ(ScreenRegion(x + 8, y, 8, c.cellHeight), low);
  EXPECT_EQ(PixelAt(x - 1, y), 1) << "the neighbouring pixels stay";
  EXPECT_EQ(PixelAt(x, y - 1), 1);
  EXPECT_EQ(PixelAt(x + 16, y), 1);
  EXPECT_EQ(PixelAt(x, y + c.cellHeight), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, TextCellTest,
                         ::testing::Values(CellCase{InstalledAdapter::Cga, 1, 2, 8, '3', '3'},
                                           CellCase{InstalledAdapter::Cga, 1, 4, 8, '1', '1'},
                                           CellCase{InstalledAdapter::Ega, 3, 1, 14, 'f', '7'},
                                           CellCase{InstalledAdapter::Hercules, 7, 0, 14, '1', '1'},
                                           CellCase{InstalledAdapter::Vga, 9, 2, 16, 'f', '7'}));

TEST(TextCell, CellsOffTheScreenAreClipped) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);  // 40 columns of cells fit the 320-pixel screen
  // Column 41 would start at x = 320, the first one past the right edge; column 0 and row 0 lie
  // just before the first cell.
  DrawTextCell(41, 1, 'A', kTextNormal);
  DrawTextCell(80, 25, 'A', kTextNormal);
  DrawTextCell(0, 0, 'A', kTextNormal);
  DrawTextCell(-5000, 9000, 'A', kTextNormal);
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);

  OpenTestScreen(InstalledAdapter::Hercules, 7, 0);  // row 25 is cut by the 348-row screen
  DrawTextCell(1, 25, 'g', kTextNormal);
  const std::string cell = CellPicture(kBitmap14, 'g', '1', 14);
  // Row 25 starts at 24 * 14 = 336, which leaves 348 - 336 = 12 rows. Each picture row takes 9
  // characters, 8 pixels and the newline.
  EXPECT_EQ(ScreenRegion(0, 336, 8, 12), cell.substr(0, 12 * 9));
}

TEST(TextCell, NothingWithGraphicsClosed) {
  FreshMachine();
  DrawTextCell(1, 1, 'A', kTextNormal);
  EXPECT_TRUE(machine.screen.pixels.empty());
}

}  // namespace
