#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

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
  const Rect rects[] = {
      {10, 20, 40, 30},       {40, 30, 10, 20},           {0, 0, 0, 0},
      {0, 0, static_cast<int16_t>(W - 1), static_cast<int16_t>(H - 1)},
      {-15, -7, 12, 9},       {static_cast<int16_t>(W - 5), static_cast<int16_t>(H - 3), static_cast<int16_t>(W + 20), static_cast<int16_t>(H + 20)},
      {-50, -50, -1, -1},     {W, H, static_cast<int16_t>(W + 30), static_cast<int16_t>(H + 30)},
      {-30, 5, static_cast<int16_t>(W + 30), 8},
      {-32768, -32768, -32760, -32760}, {32760, 32760, 32767, 32767},
      {-100, 5, 32767, 6},    // wider than a block can be: cut at its right edge, still covers the screen
  };
  for (const Rect& r : rects) {
    FillScreen(1);
    const std::vector<uint8_t> before = machine.screen.pixels;
    const std::vector<uint8_t> buf = SaveGuarded(r);
    EXPECT_EQ(machine.screen.pixels, before) << "saving does not change the screen";
    FillScreen(2);
    const std::vector<uint8_t> scrambled = machine.screen.pixels;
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
          ++wrong;
          break;
        }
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
  SaveImage(2, 2, 0, 1, buf.data());
  int16_t bw, bh;
  std::memcpy(&bw, buf.data(), 2);
  std::memcpy(&bh, buf.data() + 2, 2);
  EXPECT_EQ(bw, 3);
  EXPECT_EQ(bh, 2);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.end()), (std::vector<uint8_t>{0, 9, 9, 4, 0, 0}));
}

TEST(SaveImage, OffScreenPixelsAreSavedAsZero) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  SetDrawColour(3);
  DrawLine(0, 0, 0, 0);
  std::vector<uint8_t> buf(static_cast<size_t>(ImageBytes(-1, -1, 0, 0)), 0xFF);
  SaveImage(-1, -1, 0, 0, buf.data());
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.end()), (std::vector<uint8_t>{0, 0, 0, 3}));
}

TEST(ImageBytes, HugeRectanglesAreCutToWhatTheHeaderDescribes) {
  OpenTestScreen(InstalledAdapter::Ega, 3, 1);
  EXPECT_EQ(ImageBytes(-32768, -32768, 32767, 32767), 4 + 32767 * 32767);
  EXPECT_EQ(ImageBytes(-32768, 0, 32767, 0), 4 + 32767);
  EXPECT_EQ(ImageBytes(0, 32767, 0, -32768), 4 + 32767);
  EXPECT_EQ(ImageBytes(-16383, 0, 16383, 0), 4 + 32767) << "the widest block that is not cut";

  FillScreen(3);
  const std::vector<uint8_t> before = machine.screen.pixels;
  const std::vector<uint8_t> buf = SaveGuarded({-32768, 10, 32767, 11});
  int16_t bw, bh;
  std::memcpy(&bw, buf.data(), 2);
  std::memcpy(&bh, buf.data() + 2, 2);
  EXPECT_EQ(bw, 32767);
  EXPECT_EQ(bh, 2);
  // The cut block ends at x = -2, so restoring it at its corner leaves the screen alone.
  RestoreImage(-32768, 10, buf.data(), 0);
  EXPECT_EQ(machine.screen.pixels, before);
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
  RestoreImage(0, 0, buf.data(), 1);
  EXPECT_EQ(ScreenRegion(0, 0, 2, 1), ".2\n");
}

TEST(RestoreImage, IgnoresABlockWithNoPixelsAndANullBuffer) {
  OpenTestScreen(InstalledAdapter::Cga, 1, 2);
  uint8_t buf[8] = {};
  const int16_t negative = -3, two = 2;
  std::memcpy(buf, &negative, 2);
  std::memcpy(buf + 2, &two, 2);
  RestoreImage(0, 0, buf, 0);
  RestoreImage(0, 0, nullptr, 0);
  SaveImage(0, 0, 5, 5, nullptr);
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);
}

}  // namespace
