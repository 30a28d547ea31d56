// The text screen rendered with the bitmap faces.
#include "displaykit/graphics/text_screen_image.h"

#include "displaykit/graphics/font_tables.h"

namespace {

// Turns the machine's text cells into a separate image with one colour number per byte.
// RenderTextScreen sizes the buffer from the face chosen for the installed adapter, and must do so
// before RenderCells runs with that same face, since the rows are written through raw pointers.
template <int Height>
void RenderCells(const Machine& m, const BitmapFace<Height>& face, TextScreenImage& img) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell& cell = m.text.cells[row][col];
      const uint8_t ink = cell.attr & 0x0F;
      // Bit 7 of the attribute is ignored, so paper stays within 0..7: 0x9E gives ink 14 on paper
      // 1.
      const uint8_t paper = (cell.attr >> 4) & 0x07;
      for (int y = 0; y < Height; ++y) {
        const uint8_t bits = face.rows[cell.ch][y];
        uint8_t* out = &img.pixels[static_cast<size_t>(row * Height + y) * img.width + col * 8];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? ink : paper;
      }
    }
  }
}

}  // namespace

TextScreenImage RenderTextScreen(const Machine& m) {
  TextScreenImage img;
  const bool cga = m.installed == InstalledAdapter::Cga;
  const int cell = cga ? kBitmap8.kHeight : kBitmap14.kHeight;
  img.width = kTextColumns * 8;
  img.height = kTextRows * cell;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  if (cga) {
    RenderCells(m, kBitmap8, img);
  } else {
    RenderCells(m, kBitmap14, img);
  }
  return img;
}
