#include "host/picture/overlay_text.h"

#include <algorithm>

#include "displaykit/graphics/font_tables.h"

OverlayImage RenderHelpPanel(const std::vector<std::string>& lines, int scale) {
  scale = std::max(scale, 1);
  constexpr int kCellW = 8, kCellH = 14, kMargin = 12;
  size_t columns = 0;
  for (const auto& l : lines) columns = std::max(columns, l.size());
  OverlayImage img;
  img.width = (static_cast<int>(columns) * kCellW + 2 * kMargin) * scale;
  img.height = (static_cast<int>(lines.size()) * kCellH + 2 * kMargin) * scale;
  // A dark panel that lets the picture show faintly through.
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0xE0000000u);
  auto put = [&](int x, int y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.pixels[static_cast<size_t>(y) * img.width + x] = 0xFF000000u | rgb;
  };
  for (int x = 0; x < img.width; ++x) {
    for (int t = 0; t < scale; ++t) {
      put(x, t, kOverlayAccent);
      put(x, img.height - 1 - t, kOverlayAccent);
    }
  }
  for (int y = 0; y < img.height; ++y) {
    for (int t = 0; t < scale; ++t) {
      put(t, y, kOverlayAccent);
      put(img.width - 1 - t, y, kOverlayAccent);
    }
  }
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    // The key names (up to the first double space) stand out in the accent colour.
    const size_t gap = line.find("  ");
    for (size_t col = 0; col < line.size(); ++col) {
      const auto ch = static_cast<unsigned char>(line[col]);
      if (!kBitmap14.present[ch]) continue;
      const uint32_t colour = gap != std::string::npos && col < gap ? kOverlayAccent : kOverlayText;
      for (int y = 0; y < kCellH; ++y) {
        const uint8_t bits = kBitmap14.rows[ch][y];
        for (int x = 0; x < kCellW; ++x) {
          if (!(bits & (0x80 >> x))) continue;
          const int px = (kMargin + static_cast<int>(col) * kCellW + x) * scale;
          const int py = (kMargin + static_cast<int>(row) * kCellH + y) * scale;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) put(px + dx, py + dy, colour);
          }
        }
      }
    }
  }
  return img;
}
