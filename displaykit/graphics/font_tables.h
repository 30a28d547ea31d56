// Internal to the graphics library: the two fonts as constant tables. The data is generated at
// build time by tools/fontgen from Debian's font files (the stroked simplex roman face of
// hershey-fonts-data and the 8x8 and 8x14 VGA faces of console-setup-linux); nothing reads a font
// file at run time.
//
// Usage:
//   const StrokeGlyph& g = kStrokeGlyphs['A' - kStrokeFirstChar];
//   for (int i = 0; i < g.count; ++i) { const StrokePoint& p = kStrokePoints[g.first + i]; ... }
//   if (kBitmap8.present[ch]) { uint8_t bits = kBitmap8.rows[ch][row]; ... }   // bit 7 = leftmost
#pragma once

#include <cstdint>

// Stroked face. Coordinates are design units relative to the glyph's centre line (x) and to the
// face's middle line (y grows downwards); a point with x == kStrokePenUp lifts the pen.
inline constexpr int kStrokeFirstChar = 32;   // the face covers ASCII 32..127
inline constexpr int kStrokeGlyphCount = 96;
inline constexpr int8_t kStrokePenUp = -128;

struct StrokePoint {
  int8_t x;
  int8_t y;
};

struct StrokeGlyph {
  int8_t left;     // left bearing line: the glyph's origin on the pen
  int8_t right;    // right bearing line: right - left is the advance
  uint16_t first;  // index of the glyph's first point in kStrokePoints
  uint16_t count;  // points, pen-up markers included
};

extern const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount];
extern const StrokePoint kStrokePoints[];
extern const int kStrokePointCount;

// Vertical metrics measured from the face by the generator, in design units: the top of the
// capitals ('H'), the baseline (bottom of 'H') and the depth of the descenders below it.
extern const int8_t kStrokeCapTop;
extern const int8_t kStrokeBaseline;
extern const int8_t kStrokeDescender;

// Bitmap faces: 8 pixels wide, one byte per row, bit 7 the leftmost pixel, indexed by the byte
// the program writes. Bytes 0x20..0x7E are ASCII and 0xA0..0xFF Latin-1; the control bytes and
// 0x7F..0x9F show the pictures and letters of the PC's own character set where the face has
// them. A byte whose character the face lacks has present == false and an empty glyph.
template <int Height>
struct BitmapFace {
  static constexpr int kHeight = Height;
  bool present[256];
  uint8_t rows[256][Height];
};

extern const BitmapFace<8> kBitmap8;
extern const BitmapFace<14> kBitmap14;
