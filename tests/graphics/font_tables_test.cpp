/*
 * Checks that the font tables agree with themselves: the stroke glyphs fill their shared point
 * array without gaps or overlaps, and the bitmap faces have a glyph for each printable ASCII
 * character.
 */
#include "displaykit/graphics/font_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(StrokeFace, MetricsAreTheDesignOnes) {
  EXPECT_EQ(kStrokeCapTop, -12);
  EXPECT_EQ(kStrokeBaseline, 9);
  EXPECT_EQ(kStrokeBaseline - kStrokeCapTop, 21) << "capital height";
  EXPECT_EQ(kStrokeDescender, 7);
}

TEST(StrokeFace, GlyphsAreConsistent) {
  int next = 0;
  for (int i = 0; i < kStrokeGlyphCount; ++i) {
    const StrokeGlyph& g = kStrokeGlyphs[i];
    // Each glyph must start where the one before it ended, so first equals the sum of all earlier
    // counts.
    EXPECT_EQ(g.first, next) << "glyph " << i + kStrokeFirstChar;
    EXPECT_GT(g.right, g.left);
    // A glyph without points has no first point of its own; its index would belong to the next
    // glyph.
    if (g.count > 0) {
      EXPECT_NE(kStrokePoints[g.first].x, kStrokePenUp) << "a glyph starts with a point";
    }
    next += g.count;
  }
  EXPECT_EQ(next, kStrokePointCount);
  EXPECT_EQ(kStrokeGlyphs[0].count, 0) << "space has no strokes";
  EXPECT_EQ(kStrokeGlyphs[0].right - kStrokeGlyphs[0].left, 16);
}

template <int H>
void ExpectAsciiCovered(const BitmapFace<H>& face) {
  for (int c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(face.present[c]) << c;
  for (int r = 0; r < H; ++r) EXPECT_EQ(face.rows[' '][r], 0);
  // Ink in half the rows of H, 4 of 8 or 7 of 14, shows that a glyph marked present is not blank.
  int inkRows = 0;
  for (int r = 0; r < H; ++r) inkRows += face.rows['H'][r] != 0;
  EXPECT_GE(inkRows, H / 2);
}

TEST(BitmapFaces, CoverAsciiAndMissingBytesAreEmpty) {
  ExpectAsciiCovered(kBitmap8);
  ExpectAsciiCovered(kBitmap14);
  for (int b = 0; b < 256; ++b) {
    // Bytes without a glyph must have empty rows, so reading them without looking at present gives
    // a blank cell.
    if (kBitmap8.present[b]) continue;
    for (int r = 0; r < 8; ++r) EXPECT_EQ(kBitmap8.rows[b][r], 0) << b;
  }
  EXPECT_FALSE(kBitmap14.present[0]);
}

}  // namespace
