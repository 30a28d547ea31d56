/*
 * Turns text into ARGB pixel buffers by copying bits from a fixed 8x14 font table. Both renderers
 * raise a scale below 1 to 1, size the image from the count of bytes, then paint each set font bit
 * as a scale x scale block. The single-line renderer first passes its text through the UTF-8
 * conversion, so one byte is one cell; the help panel takes its lines' bytes as they come. The
 * functions share no state and can be called in any order.
 */
#include "host/picture/overlay_text.h"

#include <algorithm>
#include <cmath>

#include "displaykit/graphics/font_tables.h"

// Two lines, the longer of 10 bytes, at scale 2 give (10 * 8 + 24) * 2 = 208 by (2 * 14 + 24) * 2
// = 104 pixels. No lines at all leave just the framed margins.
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
      // A byte without a glyph leaves its cell blank but still takes up a column, so the text
      // after it stays aligned.
      if (!kBitmap14.present[ch]) continue;
      // In "F1  Help" the gap is at 2, so columns 0 and 1 get the accent; a line without a double
      // space is all in the text colour.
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

std::string ToFaceBytes(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of the sequence from its first byte; a stray continuation byte is one unknown.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Only the lead bytes C2 and C3 encode U+0080 to U+00FF: C3 97 becomes (3 << 6) | 0x17 = 0xD7.
    if (length == 2 && i + 1 < utf8.size() && (c == 0xC2 || c == 0xC3)) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
    } else {
      out += '?';
    }
    // A sequence cut off by the end of the text may step past it, which simply ends the loop.
    i += length;
  }
  return out;
}

OverlayImage RenderTextLine(const std::string& text, int scale) {
  scale = std::max(scale, 1);
  constexpr int kCellW = 8, kCellH = 14;
  const std::string bytes = ToFaceBytes(text);
  OverlayImage img;
  // The extra font pixel each way holds the shadow of the last column and row; put has no bounds
  // check and relies on it.
  img.width = (static_cast<int>(bytes.size()) * kCellW + 1) * scale;
  img.height = (kCellH + 1) * scale;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0u);
  auto put = [&](int x, int y, uint32_t argb) {
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        img.pixels[static_cast<size_t>(y * scale + dy) * img.width + x * scale + dx] = argb;
      }
    }
  };
  for (int pass = 0; pass < 2; ++pass) {  // the shadow first, then the text over it
    for (size_t col = 0; col < bytes.size(); ++col) {
      auto ch = static_cast<unsigned char>(bytes[col]);
      if (!kBitmap14.present[ch]) ch = '?';
      for (int y = 0; y < kCellH; ++y) {
        const uint8_t bits = kBitmap14.rows[ch][y];
        for (int x = 0; x < kCellW; ++x) {
          if (!(bits & (0x80 >> x))) continue;
          const int px = static_cast<int>(col) * kCellW + x;
          if (pass == 0) {
            put(px + 1, y + 1, 0xFF000000u);
          } else {
            put(px, y, 0xFF000000u | kOverlayText);
          }
        }
      }
    }
  }
  return img;
}

// A height of 2160 gives about 3.09; at 700 and below the result is 1.
double OverlayTextScale(int pictureHeight) { return std::max(1.0, 0.02 * pictureHeight / 14.0); }
