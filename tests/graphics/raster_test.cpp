#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// The unclipped line, stepped over its whole length: along the major axis every step sets a
// pixel whose minor coordinate is the start's plus round-half-up of i * minor / major. Only the
// pixels inside the screen are kept.
std::vector<uint8_t> ReferenceLine(int width, int height, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height, 0);
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1), dy = std::llabs(static_cast<int64_t>(y2) - y1);
  const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t n = xMajor ? dx : dy, m = xMajor ? dy : dx;
  for (int64_t i = 0; i <= n; ++i) {
    const int64_t minor = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
    const int64_t x = x1 + sx * (xMajor ? i : minor);
    const int64_t y = y1 + sy * (xMajor ? minor : i);
    if (x >= 0 && y >= 0 && x < width && y < height) out[static_cast<size_t>(y) * width + x] = 1;
  }
  return out;
}

struct Line {
  int16_t x1, y1, x2, y2;
};

// Draws each line on a cleared screen and compares the whole framebuffer with the reference.
void ExpectExactClipping(const std::vector<Line>& lines) {
  const int w = machine.screen.width, h = machine.screen.height;
  SetDrawColour(1);
  int failures = 0;
  for (const Line& l : lines) {
    std::fill(machine.screen.pixels.begin(), machine.screen.pixels.end(), 0);
    DrawLine(l.x1, l.y1, l.x2, l.y2);
    if (machine.screen.pixels != ReferenceLine(w, h, l.x1, l.y1, l.x2, l.y2)) {
      ADD_FAILURE() << "line (" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") on " << w << "x" << h;
      if (++failures > 10) return;
    }
  }
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Random lines of several kinds: anywhere in 16 bits, near the screen, through the screen from
// far away, and through the neighbourhood of each corner (touching it or just missing it).
std::vector<Line> AdversarialLines(int w, int h, unsigned seed, int perKind) {
  std::mt19937 rng(seed);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Line> lines;
  for (int k = 0; k < perKind; ++k) {
    lines.push_back({Clamp16(uni(-32768, 32767)), Clamp16(uni(-32768, 32767)), Clamp16(uni(-32768, 32767)),
                     Clamp16(uni(-32768, 32767))});
    lines.push_back({Clamp16(uni(-300, w + 300)), Clamp16(uni(-300, h + 300)), Clamp16(uni(-300, w + 300)),
                     Clamp16(uni(-300, h + 300))});
    // Through an on-screen point, both ends far out along the same direction.
    {
      const int px = uni(0, w - 1), py = uni(0, h - 1);
      const int dx = uni(-200, 200), dy = uni(-200, 200);
      const int64_t t1 = uni(1, 160), t2 = uni(1, 160);
      lines.push_back({Clamp16(px - t1 * dx), Clamp16(py - t1 * dy), Clamp16(px + t2 * dx), Clamp16(py + t2 * dy)});
    }
    // Near a corner: the line passes within a pixel or two of it, with far end points.
    {
      const int corner = uni(0, 3);
      const int cx = (corner & 1) ? w - 1 + uni(-2, 2) : uni(-2, 2);
      const int cy = (corner & 2) ? h - 1 + uni(-2, 2) : uni(-2, 2);
      const int dx = uni(1, 300) * ((corner & 1) ? 1 : -1), dy = uni(1, 300) * ((corner & 2) ? -1 : 1);
      const int64_t t1 = uni(0, 100), t2 = uni(0, 100);
      lines.push_back({Clamp16(cx - t1 * dx), Clamp16(cy - t1 * dy), Clamp16(cx + t2 * dx), Clamp16(cy + t2 * dy)});
    }
  }
  return lines;
}

std::vector<Line> FixedHardLines(int w, int h) {
  const int16_t W = static_cast<int16_t>(w), H = static_cast<int16_t>(h);
  return {
      {-32768, -32768, 32767, 32767}, {32767, 32767, -32768, -32768}, {32767, -32768, -32768, 32767},
      {-32768, 0, 32767, 0},          {0, -32768, 0, 32767},          {-32768, -1, 32767, -1},
      {-32768, H, 32767, H},          {-1, -32768, -1, 32767},        {W, -32768, W, 32767},
      {0, 0, 0, 0},                   {-1, -1, -1, -1},               {static_cast<int16_t>(W - 1), static_cast<int16_t>(H - 1), static_cast<int16_t>(W - 1), static_cast<int16_t>(H - 1)},
      {-5, 5, 5, -5},                 {-6, 5, 5, -6},                 {-32768, 1, 32767, 0},
      {-32768, -32767, 32767, 32767}, {-100, -99, 500, 501},          {0, 0, 32767, 1},
      {-32768, -32768, -32768, 32767}, {32767, 32767, 32767, 32767},  {static_cast<int16_t>(W - 1), 0, -32768, 32767},
      {static_cast<int16_t>(W + 3), -3, -3, static_cast<int16_t>(W + 3)},
      // Level runs, which are filled in one go: both directions, cut at either end or not at all.
      {32767, 5, -32768, 5},          {static_cast<int16_t>(W + 10), 3, 5, 3}, {5, 3, -10, 3},
      {10, 7, 2, 7},                  {2, 7, 10, 7},                  {static_cast<int16_t>(W - 1), 0, 0, 0},
  };
}

struct ModeCase {
  InstalledAdapter installed;
  int16_t kind, mode;
};

class ClippingTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ClippingTest, SetsExactlyTheUnclippedLinesPixelsOnTheScreen) {
  const ModeCase& c = GetParam();
  OpenTestScreen(c.installed, c.kind, c.mode);
  const int w = machine.screen.width, h = machine.screen.height;
  ExpectExactClipping(FixedHardLines(w, h));
  ExpectExactClipping(AdversarialLines(w, h, 1234u + c.kind * 10u + c.mode, 150));
}

INSTANTIATE_TEST_SUITE_P(ProgramModes, ClippingTest,
                         ::testing::Values(ModeCase{InstalledAdapter::Cga, 1, 2}, ModeCase{InstalledAdapter::Cga, 1, 4},
                                           ModeCase{InstalledAdapter::Ega, 3, 1},
                                           ModeCase{InstalledAdapter::Hercules, 7, 0}));

TEST(DrawLine, BothEndsDrawnMinorRoundsHalfUpFromTheStart) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  DrawLine(0, 0, 4, 2);
  EXPECT_EQ(ScreenRegion(0, 0, 5, 3),
            "3....\n"
            ".33..\n"
            "...33\n");
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  DrawLine(4, 2, 0, 0);  // the same segment from the other end: halves round towards the end
  EXPECT_EQ(ScreenRegion(0, 0, 5, 3),
            "33...\n"
            "..33.\n"
            "....3\n");
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  SetDrawColour(2);
  DrawLine(1, 0, 1, 2);
  DrawLine(3, 3, 3, 3);
  EXPECT_EQ(ScreenRegion(0, 0, 5, 4),
            ".2...\n"
            ".2...\n"
            ".2...\n"
            "...2.\n");
}

TEST(DrawLine, FarOffScreenLineDrawsNothingAndIsTraced) {
  OpenTestScreen(InstalledAdapter::Ega, 3, 1);
  CallLog log;
  DrawLine(-32768, -32768, -32768, 32767);
  DrawLine(-32768, 32767, 32767, 32767);
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);
  const auto lines = log.Calls("DrawLine");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].args, (std::vector<int32_t>{-32768, 32767, 32767, 32767}));
}

TEST(DrawRectangle, OutlineWithBothCornersInAnyOrder) {
  const char* expected =
      "......\n"
      ".3333.\n"
      ".3..3.\n"
      ".3333.\n"
      "......\n";
  const Line corners[] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {1, 3, 4, 1}, {4, 1, 1, 3}};
  for (const Line& c : corners) {
    OpenTestScreen(InstalledAdapter::Cga, 1, 2);
    DrawRectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(ScreenRegion(0, 0, 6, 5), expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST(DrawRectangle, DegenerateRectanglesAreLinesOrAPoint) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  DrawRectangle(1, 1, 1, 1);
  DrawRectangle(3, 0, 3, 2);
  DrawRectangle(5, 1, 7, 1);
  EXPECT_EQ(ScreenRegion(0, 0, 8, 3),
            "...3....\n"
            ".3.3.333\n"
            "...3....\n");
}

TEST(DrawRectangle, ClipsHugeAndPartlyVisibleRectangles) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  DrawRectangle(-32768, -32768, 32767, 32767);  // every edge off the screen
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);
  DrawRectangle(-10, -10, 2, 1);
  EXPECT_EQ(ScreenRegion(0, 0, 4, 3),
            "..3.\n"
            "333.\n"
            "....\n");
  DrawRectangle(318, 198, 32767, 32767);
  EXPECT_EQ(ScreenRegion(317, 197, 3, 3),
            "...\n"
            ".33\n"
            ".3.\n");
}

}  // namespace
