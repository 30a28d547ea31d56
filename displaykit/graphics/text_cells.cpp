// Console characters on the graphics screen.
#include "displaykit/graphics/text_cells.h"

#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/raster.h"

namespace {

// Paints one console character over whatever the graphics screen held. DrawTextCell turns the cell
// position into a pixel origin, drops cells wholly outside the mode and picks ink and face;
// DrawCell then sets each pixel through PutPixel, which discards those off the screen.
constexpr int16_t kCellGrey = 7;

template <int Height>
void DrawCell(const BitmapFace<Height>& face, int x0, int y0, int cellHeight, uint8_t ch, int16_t ink) {
  // An 8-row face in a 10-row cell gives pad 1, so rows 0 and 9 come out in colour 0.
  const int pad = (cellHeight - Height) / 2;  // rows above the face in a taller cell
  for (int row = 0; row < cellHeight; ++row) {
    const int faceRow = row - pad;
    const uint8_t bits = faceRow >= 0 && faceRow < Height ? face.rows[ch][faceRow] : 0;
    for (int col = 0; col < 8; ++col) PutPixel(x0 + col, y0 + row, (bits & (0x80 >> col)) ? ink : 0);
  }
}

}  // namespace

void DrawTextCell(int column, int row, uint8_t ch, uint8_t attr) {
  if (!machine.graphicsOpen || !machine.screen.mode) return;
  const ModeInfo& mode = *machine.screen.mode;
  const int cellHeight = mode.cellHeight;
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * cellHeight;
  if (x0 >= mode.width || y0 >= mode.height || x0 + 8 <= 0 || y0 + cellHeight <= 0) return;
  const int16_t highest = static_cast<int16_t>(mode.colours - 1);
  const int16_t ink = attr == kTextLowIntensity && mode.colours == 16 ? kCellGrey : highest;
  // The 14-row face would lose rows in a shorter cell.
  if (cellHeight < 14) {
    DrawCell(kBitmap8, x0, y0, cellHeight, ch, ink);
  } else {
    DrawCell(kBitmap14, x0, y0, cellHeight, ch, ink);
  }
}
