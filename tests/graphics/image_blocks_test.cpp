/*
 * Checks saving a rectangle of the screen into a byte buffer and putting it back. ImageBytes gives
 * the buffer size, SaveImage writes a 4-byte header followed by one byte per pixel, and
 * RestoreImage reads the size back from that header, so the three must agree on the layout. The
 * tests compare pixels after such a round trip, with rectangles inside the screen, across its
 * edges, wholly outside it and as wide as 16-bit coordinates allow. A reopened or refilled screen
 * in between makes sure that the pixels really come from the buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// Pixel values go no higher than 15 in these modes, so a pixel written past the end cannot look
// like a guard byte.
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

// Fills the open screen with a picture that depends only on the seed. The numbers of colours are
// powers of two, so colours - 1 works as a mask: 16 gives 15. A screen must be open, since the
// mode pointer is null otherwise.
void FillScreen(unsigned seed) {
  std::mt19937 rng(seed);
  const uint8_t mask = static_cast<uint8_t>(machine.screen.mode->colours - 1);
  for (uint8_t& p : machine.screen.pixels) p = static_cast<uint8_t>(rng() & mask);
}

struct Rect {
  int16_t x1, y1, x2, y2;
};

// Saves the rectangle into a buffer of exactly ImageBytes bytes followed by guard bytes.
std::vector<uint8_t> SaveGuarded(const Rect& r) {
  const int32_t bytes = ImageBytes(r.x1, r.y1, r.x2, r.y2);
  // The smallest block is one pixel, which takes the 4 header bytes and 1 more.
  EXPECT_GE(bytes, 5);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes) + kGuardBytes, kGuard);
  SaveImage(r.x1, r.y1, r.x2, r.y2, buf.data());
  for (size_t i = static_cast<size_t>(bytes); i < buf.size(); ++i) {
    if (buf[i] != kGuard) {
      ADD_FAILURE() << "SaveImage wrote past ImageBytes (" << bytes << ")";
      break;
    }
  }
  return buf;
}

struct ModeCase {
  InstalledAdapter installed;
  int16_t kind, mode;
};

class RoundTripTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RoundTripTest, BlockComesBackExactlyAndNothingElseChanges) {
  const ModeCase& c = GetParam();
  OpenTestScreen(c.installed, c.kind, c.mode);
  const int w = machine.screen.width, h = machine.screen.height;
  const int16_t W = static_cast<int16_t>(w), H = static_cast<int16_t>(h);
  // The second rectangle is the first with its corners swapped. The others are a single pixel, the
  // whole screen, and blocks partly or wholly off it, out to the ends of the 16-bit range.
  const Rect rects[] = {
      {10, 20, 40, 30},       {40, 30, 10, 20},           {0, 0, 0, 0},
      {0, 0, static_cast<int16_t>(W - 1), static_cast<int16_t>(H - 1)},
      {-15, -7, 12, 9},       {static_cast<int16_t>(W - 5), static_cast<int16_t>(H - 3), static_cast<int16_t>(W + 20), static_cast<int16_t>(H + 20)},
      {-50, -50, -1, -1},     {W, H, static_cast<int16_t>(W + 30), static_cast<int16_t>(H + 30)},
      {-30, 5, static_cast<int16_t>(W + 30), 8},
      {-32768, -32768, -32760, -32760}, {32760, 32760, 32767, 32767},
      {-100, 5, 32767, 6},    // wider than 32767: the header still describes it
  };
  for (const Rect& r : rects) {
    FillScreen(1);
    const std::vector<uint8_t> before = machine.screen.pixels;
    const std::vector<uint8_t> buf = SaveGuarded(r);
    EXPECT_EQ(machine.screen.pixels, before) << "saving does not change the screen";
    // A different seed changes the picture around and under the block, so restored pixels can be
    // told from ones that were never touched.
    FillScreen(2);
    const std::vector<uint8_t> scrambled = machine.screen.pixels;
    // SaveImage takes two corners in either order, but RestoreImage wants the top left one, hence
    // the minimum of each pair. The final 0 replaces pixels instead of combining them.
    RestoreImage(std::min(r.x1, r.x2), std::min(r.y1, r.y2), buf.data(), 0);
    const int left = std::min(r.x1, r.x2), right = std::max(r.x1, r.x2);
    const int top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    int wrong = 0;
    for (int y = 0; y < h && wrong == 0; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        if (machine.screen.pixels[i] != (inside ? before[i] : scrambled[i])) {
          ADD_FAILURE() << "rectangle " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ": pixel " << x
                        << "," << y;
          // Ends the outer loop as well, so a bad rectangle reports one pixel and not thousands.
          ++wrong;
          break;
        }
      }
    }
  }
}

// Blocks whose 16-bit corners lie far off the screen: wider or taller than 32767 pixels, up to
// the whole 16-bit range. Their size must survive the buffer's header, or nothing comes back.
TEST(ImageBlocksTest, BlocksBeyond32767PixelsRestoreExactly) {
  const struct {
    int16_t x1, y1, x2, y2;
  } cases[] = {
      {-11296, 0, 24688, 0},       // 35985 wide
      {-32768, 5, 32767, 5},       // the whole 16-bit range: 65536 wide
      {100, -32768, 100, 32767},   // 65536 high
      {0, 0, 32767, 0},            // 32768 wide
  };
  for (const auto& c : cases) {
    OpenTestScreen(InstalledAdapter::Ega, 3, 1);
    // The three lines put drawn pixels into every case: row 0 is met by the diagonal and the
    // upright line, row 5 and column 100 are drawn in full.
    SetDrawColour(9);
    DrawLine(0, 0, 639, 349);
    DrawLine(0, 5, 639, 5);
    DrawLine(100, 0, 100, 349);
    const std::string before = ScreenRegion(0, 0, 640, 350);
    std::vector<uint8_t> buffer(static_cast<size_t>(ImageBytes(c.x1, c.y1, c.x2, c.y2)));
    SaveImage(c.x1, c.y1, c.x2, c.y2, buffer.data());
    int16_t kind = 3, mode = 1;
    OpenGraphics(kind, mode);  // clears the screen
    RestoreImage(c.x1 < c.x2 ? c.x1 : c.x2, c.y1 < c.y2 ? c.y1 : c.y2, buffer.data(), 0);
    // Only the block's own pixels come back; outside it the screen stays clear.
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        // ScreenRegion ends each row with a newline, so a row of 640 pixels takes 641 characters.
        // A pixel of 0 is shown as a dot.
        const char want = inside ? before[static_cast<size_t>(y) * 641 + x] : '.';
        ASSERT_EQ(ScreenRegion(x, y, 1, 1)[0], want) << "block " << c.x1 << "," << c.y1 << " pixel " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RoundTripTest,
                         ::testing::Values(ModeCase{InstalledAdapter::Cga, 1, 2}, ModeCase{InstalledAdapter::Cga, 1, 4},
                                           ModeCase{InstalledAdapter::Ega, 3, 1},
                                           ModeCase{InstalledAdapter::Ega64, 4, 1},
                                           ModeCase{InstalledAdapter::Hercules, 7, 0},
                                           ModeCase{InstalledAdapter::Vga, 9, 2},
                                           ModeCase{InstalledAdapter::Mcga, 2, 5}));

TEST(SaveImage, BufferIsTheSizesThenThePixelsRowByRow) {
  OpenTestScreen(InstalledAdapter::Ega, 3, 1);
  SetDrawColour(9);
  DrawLine(1, 1, 2, 1);
  SetDrawColour(4);
  DrawLine(0, 2, 0, 2);
  EXPECT_EQ(ImageBytes(0, 1, 2, 2), 4 + 3 * 2);
  std::vector<uint8_t> buf(10);
  // The corners are given in reverse, yet the buffer must still start at the top left pixel, (0,
  // 1).
  SaveImage(2, 2, 0, 1, buf.data());
  // Storing one less than the size lets 16 bits hold the widest block: 32767 - (-32768) + 1 =
  // 65536 is kept as 65535.
  uint16_t bw, bh;  // width - 1 and height - 1
  std::memcpy(&bw, buf.data(), 2);
  std::memcpy(&bh, buf.data() + 2, 2);
  EXPECT_EQ(bw, 2);
  EXPECT_EQ(bh, 1);
  // Row 1 gives 0, 9, 9 and row 2 gives 4, 0, 0.
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.end()), (std::vector<uint8_t>{0, 9, 9, 4, 0, 0}));
}

TEST(SaveImage, OffScreenPixelsAreSavedAsZero) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  SetDrawColour(3);
  DrawLine(0, 0, 0, 0);
  // Filled with 0xFF so that a zero found later must have been written. Of the four pixels only
  // the last, (0, 0), is on the screen.
  std::vector<uint8_t> buf(static_cast<size_t>(ImageBytes(-1, -1, 0, 0)), 0xFF);
  SaveImage(-1, -1, 0, 0, buf.data());
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.end()), (std::vector<uint8_t>{0, 0, 0, 3}));
}

// Whatever the buffer held before, every byte of the block is written: the screen's pixel where
// there is one, 0 off every edge of the screen, and none of the buffer is left as it was.
TEST(SaveImage, EveryByteOfABlockOverAnyEdgeIsWritten) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  for (int16_t y = 0; y < 200; y += 3) {
    SetDrawColour(static_cast<int16_t>(1 + y % 3));
    DrawLine(0, y, 319, static_cast<int16_t>(199 - y));
  }
  struct Case {
    int16_t x1, y1, x2, y2;
  } cases[] = {
      {-3, -2, 4, 5}, {315, 195, 325, 204}, {-5, 100, 330, 102}, {100, -7, 103, 210},
      {-10, -10, 330, 210}, {400, 400, 410, 405}, {10, 20, 30, 40},
  };
  for (const Case& c : cases) {
    // 0xAB is no pixel value in a four-colour mode, so any byte that was skipped shows up in the
    // comparison.
    std::vector<uint8_t> buf(static_cast<size_t>(ImageBytes(c.x1, c.y1, c.x2, c.y2)), 0xAB);
    SaveImage(c.x1, c.y1, c.x2, c.y2, buf.data());
    std::vector<uint8_t> expected;
    for (int y = c.y1; y <= c.y2; ++y) {
      // PixelAt gives 0 off the screen, so the expected block can be built without clipping.
      for (int x = c.x1; x <= c.x2; ++x) expected.push_back(PixelAt(x, y));
    }
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.end()), expected)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(ImageBytes, HugeRectanglesKeepTheirWidthAndAreCutAtTheBottom) {
  OpenTestScreen(InstalledAdapter::Ega, 3, 1);
  // 64 << 20 is 67108864 pixels. At a width of 65536 that leaves 67108864 / 65536 = 1024 rows, so
  // a larger block loses rows at the bottom and never columns.
  constexpr int32_t kMaxPixels = 64 << 20;
  EXPECT_EQ(ImageBytes(-32768, -32768, 32767, 32767), 4 + kMaxPixels) << "65536 wide, 1024 rows kept";
  EXPECT_EQ(ImageBytes(-32768, 0, 32767, 0), 4 + 65536);
  EXPECT_EQ(ImageBytes(0, 32767, 0, -32768), 4 + 65536);
  EXPECT_EQ(ImageBytes(-32768, -32768, 32767, -32768 + 1023), 4 + kMaxPixels) << "the largest block not cut";

  FillScreen(3);
  const std::vector<uint8_t> before = machine.screen.pixels;
  const std::vector<uint8_t> buf = SaveGuarded({-32768, 10, 32767, 11});
  uint16_t bw, bh;
  std::memcpy(&bw, buf.data(), 2);
  std::memcpy(&bh, buf.data() + 2, 2);
  EXPECT_EQ(bw, 65535);
  EXPECT_EQ(bh, 1);
  int16_t kind = 3, mode = 1;
  OpenGraphics(kind, mode);  // clears the screen
  // The block starts 32768 columns left of the screen, so screen column 0 comes from column 32768
  // of each saved row.
  RestoreImage(-32768, 10, buf.data(), 0);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t i = static_cast<size_t>(y) * 640 + x;
      ASSERT_EQ(machine.screen.pixels[i], y == 10 || y == 11 ? before[i] : 0) << x << "," << y;
    }
  }
}

TEST(RestoreImage, PlacesTheBlockAnywhereAndClips) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  SetDrawColour(1);
  DrawLine(0, 0, 1, 0);
  SetDrawColour(2);
  DrawLine(0, 1, 1, 1);
  std::vector<uint8_t> buf(static_cast<size_t>(ImageBytes(0, 0, 1, 1)));
  SaveImage(0, 0, 1, 1, buf.data());
  RestoreImage(4, 2, buf.data(), 0);
  RestoreImage(-1, 4, buf.data(), 0);   // left column off the screen
  RestoreImage(319, 199, buf.data(), 0);  // only its top-left pixel on the screen
  RestoreImage(-32768, 32767, buf.data(), 0);
  // The second column of this block would lie at 32768, past the 16-bit range, and still nothing
  // may appear on the screen.
  RestoreImage(32767, -32768, buf.data(), 0);
  EXPECT_EQ(ScreenRegion(0, 0, 6, 6),
            "11....\n"
            "22....\n"
            "....11\n"
            "....22\n"
            "1.....\n"
            "2.....\n");
  EXPECT_EQ(PixelAt(319, 199), 1);
}

TEST(RestoreImage, ExclusiveOrCombinesWithTheScreen) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  SetDrawColour(3);
  DrawLine(0, 0, 1, 0);
  std::vector<uint8_t> buf(static_cast<size_t>(ImageBytes(0, 0, 1, 0)));
  SaveImage(0, 0, 1, 0, buf.data());
  SetDrawColour(1);
  DrawLine(1, 0, 1, 0);
  // The buffer holds 3, 3 and the screen now 3, 1. Combining them gives 3 ^ 3 = 0 and 3 ^ 1 = 2.
  RestoreImage(0, 0, buf.data(), 1);
  EXPECT_EQ(ScreenRegion(0, 0, 2, 1), ".2\n");
}

TEST(RestoreImage, IgnoresANullBuffer) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  // Restoring from null and saving to null both do nothing, and the newly opened screen stays
  // clear.
  RestoreImage(0, 0, nullptr, 0);
  SaveImage(0, 0, 5, 5, nullptr);
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);
}

}  // namespace
