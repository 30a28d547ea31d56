// Text in the graphics modes: the 8x8 bitmap font and the stroked sans-serif font.
//
// Placement: the text's top is at the pen (for the stroked font, the top of the capitals), its
// left edge at the pen's x. Every glyph position is an offset from the pen computed in exact
// design units and rounded once, so the same text at the same pen always sets the same pixels
// and the width is the rounded sum of the advances, not a sum of rounded advances.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/raster.h"
#include "displaykit/graphics/text_metrics.h"

namespace {

// Stroked font scale per size, as a fraction of the design size (size 4): sizes 3 and 5 are the
// 3/4 and 4/3 the panels are laid out for; the others continue the series both ways.
constexpr StrokeScale kStrokeScales[kMaxTextSize + 1] = {
    {1, 1},                                          // (unused: sizes start at 1)
    {1, 2}, {2, 3}, {3, 4}, {1, 1}, {4, 3},          // 1..5
    {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1},          // 6..10
};

constexpr int64_t kInt16Max = 32767;
constexpr int64_t kInt16Min = -32768;

int64_t ClampInt16(int64_t v) { return std::clamp(v, kInt16Min, kInt16Max); }

// Keeps coordinates handed to the rasteriser well inside int while preserving which side of the
// screen they are on (the rasteriser clips exactly within any 16-bit-ish range).
int ClampCoord(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000)); }

bool IsStrokeChar(unsigned char c) { return c >= kStrokeFirstChar && c < kStrokeFirstChar + kStrokeGlyphCount; }

// Advance of one byte in design units; a byte the face lacks advances like a space.
int StrokeAdvance(unsigned char c) {
  const StrokeGlyph& g = kStrokeGlyphs[IsStrokeChar(c) ? c - kStrokeFirstChar : 0];
  return std::max(0, g.right - g.left);
}

// Design units (relative to the pen) to a pixel offset: exact fraction, rounded once with halves
// away from zero.
int64_t ScaleUnits(int64_t units, StrokeScale s) {
  const int64_t a = units * s.num;
  const int64_t q = (2 * (a < 0 ? -a : a) + s.den) / (2 * int64_t{s.den});
  return a < 0 ? -q : q;
}

int64_t StrokeUnits(std::string_view text) {
  int64_t units = 0;
  for (unsigned char c : text) units += StrokeAdvance(c);
  return units;
}

void DrawStrokeText(std::string_view text, int64_t penX, int64_t penY, StrokeScale s, int16_t colour) {
  const Screen& screen = machine.screen;
  // Vertical extent of the face relative to the pen, with a margin for the tallest glyphs.
  const int64_t top = penY + ScaleUnits(-64 - kStrokeCapTop, s);
  const int64_t bottom = penY + ScaleUnits(64 - kStrokeCapTop, s);
  if (bottom < 0 || top >= screen.height) return;
  int64_t units = 0;
  for (unsigned char c : text) {
    const int advance = StrokeAdvance(c);
    if (IsStrokeChar(c)) {
      const StrokeGlyph& g = kStrokeGlyphs[c - kStrokeFirstChar];
      const int64_t left = penX + ScaleUnits(units - 64, s);
      const int64_t right = penX + ScaleUnits(units + 128, s);
      if (left >= screen.width) break;  // this glyph and every later one lie right of the screen
      if (right >= 0) {
        bool penDown = false;
        int64_t lastX = 0, lastY = 0;
        for (int i = 0; i < g.count; ++i) {
          const StrokePoint& p = kStrokePoints[g.first + i];
          if (p.x == kStrokePenUp) {
            penDown = false;
            continue;
          }
          const int64_t x = penX + ScaleUnits(units + p.x - g.left, s);
          const int64_t y = penY + ScaleUnits(p.y - kStrokeCapTop, s);
          if (penDown) RasterLine(ClampCoord(lastX), ClampCoord(lastY), ClampCoord(x), ClampCoord(y), colour);
          lastX = x;
          lastY = y;
          penDown = true;
        }
      }
    }
    units += advance;
  }
}

// A glyph row's eight bits, leftmost first, as the eight bytes of a word in memory order: 0xFF
// where the bit is set.
struct BitByteMasks {
  uint64_t masks[256];
};
constexpr BitByteMasks MakeBitByteMasks() {
  BitByteMasks t{};
  for (int bits = 0; bits < 256; ++bits) {
    uint8_t bytes[8] = {};
    for (int col = 0; col < 8; ++col) bytes[col] = (bits & (0x80 >> col)) ? 0xFF : 0x00;
    uint64_t word = 0;
    // Memory order: on this little-endian machine byte 0 is the word's lowest.
    for (int col = 7; col >= 0; --col) word = (word << 8) | bytes[col];
    t.masks[bits] = word;
  }
  return t;
}
constexpr BitByteMasks kBitBytes = MakeBitByteMasks();
static_assert(std::endian::native == std::endian::little, "glyph rows are written as little-endian words");

// One bitmap glyph, each pixel as a size x size block.
template <int Height>
void DrawBitmapGlyph(const BitmapFace<Height>& face, unsigned char c, int64_t x0, int64_t y0, int size,
                     int16_t colour) {
  if (!face.present[c]) return;
  Screen& screen = machine.screen;
  if (x0 >= 0 && y0 >= 0 && x0 + 8 * size <= screen.width && y0 + Height * size <= screen.height) {
    // Wholly on the screen: the glyph's pixels go straight into the framebuffer.
    const uint8_t value = static_cast<uint8_t>(colour & (screen.mode->colours - 1));
    if (size == 1) {  // the console and the labels: one pixel a bit, a row as one 8-byte word
      const uint64_t ink = 0x0101010101010101ull * value;
      uint8_t* line = &screen.pixels[static_cast<size_t>(y0) * screen.width + x0];
      for (int row = 0; row < Height; ++row, line += screen.width) {
        const uint8_t bits = face.rows[c][row];
        if (bits == 0) continue;
        const uint64_t mask = kBitBytes.masks[bits];
        uint64_t pixels;
        std::memcpy(&pixels, line, 8);
        pixels = (pixels & ~mask) | (ink & mask);
        std::memcpy(line, &pixels, 8);
      }
      return;
    }
    for (int row = 0; row < Height; ++row) {
      const uint8_t bits = face.rows[c][row];
      if (bits == 0) continue;
      for (int dy = 0; dy < size; ++dy) {
        uint8_t* line = &screen.pixels[static_cast<size_t>(y0 + row * size + dy) * screen.width + x0];
        for (int col = 0; col < 8; ++col) {
          if (!(bits & (0x80 >> col))) continue;
          for (int dx = 0; dx < size; ++dx) line[col * size + dx] = value;
        }
      }
    }
    return;
  }
  for (int row = 0; row < Height; ++row) {
    const uint8_t bits = face.rows[c][row];
    if (bits == 0) continue;
    for (int col = 0; col < 8; ++col) {
      if (!(bits & (0x80 >> col))) continue;
      for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
          const int64_t x = x0 + static_cast<int64_t>(col) * size + dx;
          const int64_t y = y0 + static_cast<int64_t>(row) * size + dy;
          PutPixel(ClampCoord(x), ClampCoord(y), colour);
        }
      }
    }
  }
}

void DrawBitmapText(std::string_view text, int64_t penX, int64_t penY, int size, int16_t colour) {
  const Screen& screen = machine.screen;
  const int64_t cell = 8 * static_cast<int64_t>(size);
  if (penY + cell <= 0 || penY >= screen.height) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t x = penX + static_cast<int64_t>(i) * cell;
    if (x >= screen.width) break;
    if (x + cell <= 0) continue;
    DrawBitmapGlyph(kBitmap8, static_cast<unsigned char>(text[i]), x, penY, size, colour);
  }
}

int64_t TextWidthUnclamped(std::string_view text) {
  const int size = machine.draw.size;
  if (machine.draw.font == kStrokeFont) return ScaleUnits(StrokeUnits(text), StrokeScaleOf(size));
  return static_cast<int64_t>(text.size()) * 8 * size;
}

}  // namespace

StrokeScale StrokeScaleOf(int size) { return kStrokeScales[std::clamp(size, 1, kMaxTextSize)]; }

void SetTextFont(int16_t font, int16_t direction, int16_t size) {
  int16_t chosen = font;
  if (font == kStrokeFont && !machine.registered[static_cast<int>(Registration::SansSerifFont)]) {
    machine.lastError = GraphicsErrorCode::FontNotRegistered;
    chosen = kBitmapFont;
  } else if (font != kStrokeFont && font != kBitmapFont) {
    machine.lastError = GraphicsErrorCode::UnknownFont;
    chosen = kBitmapFont;
  }
  machine.draw.font = chosen;
  machine.draw.direction = direction;
  machine.draw.size = static_cast<int16_t>(std::clamp<int>(size, 1, kMaxTextSize));
  TraceCall("SetTextFont", {font, direction, size});
}

int16_t TextWidth(std::string_view text) {
  return static_cast<int16_t>(std::min<int64_t>(TextWidthUnclamped(text), kInt16Max));
}

void DrawText(std::string_view text) {
  if (!machine.graphicsOpen) {
    machine.lastError = GraphicsErrorCode::NotOpen;
  } else if (machine.draw.font == kStrokeFont) {
    DrawStrokeText(text, machine.draw.penX, machine.draw.penY, StrokeScaleOf(machine.draw.size),
                   machine.draw.colour);
  } else {
    DrawBitmapText(text, machine.draw.penX, machine.draw.penY, machine.draw.size, machine.draw.colour);
  }
  machine.draw.penX = static_cast<int16_t>(ClampInt16(machine.draw.penX + TextWidthUnclamped(text)));
  TraceTextCall("DrawText", {}, text, 0);
}
