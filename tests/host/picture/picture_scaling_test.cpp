#include "host/picture/picture_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "support/test_support.h"

namespace {

TEST(Letterbox, LargestCentredFourThreeArea) {
  struct Case {
    int w, h;
    PictureRect box;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     // exactly 4:3
      {1280, 1024, {0, 32, 1280, 960}},  // taller: bars above and below
      {900, 500, {117, 0, 666, 499}},   // wider: bars left and right
      {1, 1, {0, 0, 1, 0}},             // too small to show anything
      {0, 300, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Letterbox(c.w, c.h), c.box) << c.w << "x" << c.h;
}

TEST(BasePictureSize, HerculesKeepsItsColumns) {
  EXPECT_EQ(BasePictureSize(InstalledAdapter::Hercules).w, 720);
  EXPECT_EQ(BasePictureSize(InstalledAdapter::Hercules).h, 540);
  EXPECT_EQ(BasePictureSize(InstalledAdapter::Ega).w, 640);
  EXPECT_EQ(BasePictureSize(InstalledAdapter::Cga).h, 480);
}

// The period aspect of each mode in its 4:3 picture, and the sharpness promise: every source edge
// gets at most one mixed picture pixel, and every source pixel carries the same total weight
// (r = N / n picture pixels), so no line is blurred or of uneven width.
TEST(SharpAxis, EveryModeIsSharpAndEven) {
  const struct {
    int n, N;
  } cases[] = {{200, 480}, {200, 960}, {350, 480}, {348, 540}, {320, 640}, {640, 640}, {720, 720}, {640, 1366}, {350, 1080}};
  for (auto c : cases) {
    SharpAxis axis;
    axis.Prepare(c.n, c.N);
    ASSERT_EQ(axis.Size(), c.N);
    const double r = static_cast<double>(c.N) / c.n;
    std::vector<int> weight(static_cast<size_t>(c.n), 0);  // in 1/256 picture pixels
    int lastMixedEdge = -1;
    for (int X = 0; X < c.N; ++X) {
      ASSERT_GE(axis.s0[X], X > 0 ? axis.s0[X - 1] : 0) << "monotonic";
      if (axis.w[X] == 0) {
        ASSERT_EQ(axis.s0[X], axis.s1[X]);
        weight[axis.s0[X]] += 256;
      } else {
        ASSERT_EQ(axis.s1[X], axis.s0[X] + 1) << "a mix of two neighbours";
        ASSERT_NE(axis.s0[X], lastMixedEdge) << "at most one mixed pixel per edge, at X=" << X;
        lastMixedEdge = axis.s0[X];
        weight[axis.s0[X]] += 256 - axis.w[X];
        weight[axis.s1[X]] += axis.w[X];
      }
    }
    for (int s = 0; s < c.n; ++s) {
      ASSERT_NEAR(weight[s], r * 256, 1.0) << c.n << "->" << c.N << " source " << s;
    }
  }
}

TEST(SharpAxis, ExactMultipleIsPureRepetition) {
  SharpAxis axis;
  axis.Prepare(320, 960);
  for (int X = 0; X < 960; ++X) {
    ASSERT_EQ(axis.s0[X], X / 3);
    ASSERT_EQ(axis.w[X], 0);
  }
}

// Two pixels in three: the middle one straddles the edge half and half, (0 * 128 + 255 * 128) / 256
// = 128 per channel with the rounding of the documented formula.
TEST(SharpScaler, BlendFollowsTheDocumentedFormula) {
  RgbImage src{2, 1, {0x000000, 0xFFFFFF}};
  SharpScaler scaler;
  scaler.Prepare(2, 1, 3, 1);
  RgbImage out;
  scaler.Scale(src, out);
  ASSERT_EQ(out.pixels.size(), 3u);
  EXPECT_EQ(out.pixels[0], 0x000000u);
  EXPECT_EQ(out.pixels[1], 0x808080u);
  EXPECT_EQ(out.pixels[2], 0xFFFFFFu);
}

// The window scales again only what changed; that must give the very picture a full scale gives.
TEST(SharpScaler, PartialUpdateEqualsFullScale) {
  const struct {
    int w, h, W, H;
  } sizes[] = {{320, 200, 1000, 750}, {640, 350, 640, 480}, {720, 348, 500, 375}};
  for (auto sz : sizes) {
    RgbImage before{sz.w, sz.h, std::vector<uint32_t>(static_cast<size_t>(sz.w) * sz.h)};
    for (size_t i = 0; i < before.pixels.size(); ++i) before.pixels[i] = (i * 2654435761u) & 0xFFFFFF;
    RgbImage after = before;
    const PictureRect changes[] = {{0, 0, 1, 1}, {sz.w - 1, sz.h - 1, 1, 1}, {17, 23, 40, 9}, {5, 0, 1, sz.h}};
    SharpScaler scaler;
    scaler.Prepare(sz.w, sz.h, sz.W, sz.H);
    RgbImage picture;
    scaler.Scale(before, picture);
    for (PictureRect c : changes) {
      for (int y = c.y; y < c.y + c.h; ++y) {
        for (int x = c.x; x < c.x + c.w; ++x) after.pixels[static_cast<size_t>(y) * sz.w + x] ^= 0x5A5A5A;
      }
      scaler.ScaleRect(after, scaler.AffectedRect(c), picture);
      RgbImage full;
      scaler.Scale(after, full);
      ASSERT_EQ(picture.pixels, full.pixels) << sz.w << "x" << sz.h << " change at " << c.x << "," << c.y;
    }
  }
}

// The page scales the screen in its canvas's byte order (R, G, B, A in memory) and puts the result
// as it is: at every pixel that must be the RGB picture's colour, its bytes reordered, and opaque,
// mixed pixels (edges between colours, also in a picture smaller than the source) as well.
TEST(SharpScaler, CanvasOrderGivesTheCanvasBytesOfTheRgbPicture) {
  const struct {
    int w, h, W, H;
  } sizes[] = {{320, 200, 1000, 750}, {640, 350, 904, 678}, {720, 348, 500, 375}, {640, 200, 374, 280}};
  for (auto sz : sizes) {
    Picture pic;
    pic.width = sz.w;
    pic.height = sz.h;
    pic.palette = {{0, 0, 0}, {0, 0, 170}, {85, 255, 85}, {255, 255, 255}, {170, 85, 0}, {255, 85, 255},
                   {85, 85, 85}, {170, 170, 170}};
    pic.indices.resize(static_cast<size_t>(sz.w) * sz.h);
    for (size_t i = 0; i < pic.indices.size(); ++i) pic.indices[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    SharpScaler scaler;
    scaler.Prepare(sz.w, sz.h, sz.W, sz.H);
    RgbImage rgb, rgba, fromRgb, fromRgba;
    ToRgb(pic, rgb);
    ToCanvasRgba(pic, rgba);
    scaler.Scale(rgb, fromRgb);
    scaler.Scale(rgba, fromRgba);
    ASSERT_EQ(fromRgba.pixels.size(), fromRgb.pixels.size());
    size_t mixed = 0;
    for (size_t i = 0; i < fromRgb.pixels.size(); ++i) {
      const uint32_t c = fromRgb.pixels[i];
      const uint32_t canvas = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      ASSERT_EQ(fromRgba.pixels[i], canvas) << sz.w << "x" << sz.h << " to " << sz.W << "x" << sz.H << " at " << i;
      if (std::find(pic.palette.begin(), pic.palette.end(), Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}) ==
          pic.palette.end()) {
        ++mixed;
      }
    }
    EXPECT_GT(mixed, 0u) << "the case has no mixed pixel to check";
  }
}

// The whole picture by the nearest rule is the two axes' choice at every pixel, at the sizes the
// recordings use and at one smaller than the source.
TEST(ScaleNearest, EveryPixelIsTheSourcePixelOfItsAxes) {
  struct Case {
    int w, h, W, H;
  };
  const Case cases[] = {{640, 350, 640, 480}, {320, 200, 1440, 1080}, {720, 348, 720, 540}, {640, 200, 320, 100}, {7, 5, 7, 5}};
  for (const Case& c : cases) {
    RgbImage src;
    src.width = c.w;
    src.height = c.h;
    for (int i = 0; i < c.w * c.h; ++i) src.pixels.push_back(static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
    RgbImage out;
    ScaleNearest(src, c.W, c.H, out);
    ASSERT_EQ(out.width, c.W);
    ASSERT_EQ(out.height, c.H);
    const std::vector<int32_t> cols = NearestAxis(c.w, c.W), rows = NearestAxis(c.h, c.H);
    int wrong = 0;
    for (int Y = 0; Y < c.H; ++Y) {
      for (int X = 0; X < c.W; ++X) {
        wrong += out.pixels[static_cast<size_t>(Y) * c.W + X] != src.pixels[static_cast<size_t>(rows[Y]) * c.w + cols[X]];
      }
    }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " -> " << c.W << "x" << c.H;
  }
}

TEST(NearestAxis, RowsRepeatEvenlyIntoFourThree) {
  struct Case {
    int n, N, twice, thrice;
  };
  const Case cases[] = {{350, 480, 130, 0}, {200, 480, 120, 80}, {320, 640, 320, 0}, {640, 640, 0, 0}, {348, 540, 192, 0}};
  for (const Case& c : cases) {
    std::vector<int32_t> map = NearestAxis(c.n, c.N);
    ASSERT_EQ(static_cast<int>(map.size()), c.N);
    std::map<int, int> count;
    for (int X = 0; X < c.N; ++X) {
      if (X > 0) {
        ASSERT_LE(map[X - 1], map[X]);
      }
      ++count[map[X]];
    }
    ASSERT_EQ(static_cast<int>(count.size()), c.n) << "every source row is shown";
    int twice = 0, thrice = 0;
    for (auto [row, times] : count) {
      twice += times == 2;
      thrice += times == 3;
    }
    EXPECT_EQ(twice, c.twice) << c.n << "->" << c.N;
    EXPECT_EQ(thrice, c.thrice) << c.n << "->" << c.N;
  }
}

TEST(ChangedRect, BoundsEveryDifference) {
  Picture a{8, 6, std::vector<uint8_t>(48, 0), {{0, 0, 0}, {1, 1, 1}}};
  Picture b = a;
  EXPECT_TRUE(ChangedRect(a, b).Empty());
  b.indices[1 * 8 + 6] = 1;
  b.indices[4 * 8 + 2] = 1;
  EXPECT_EQ(ChangedRect(a, b), (PictureRect{2, 1, 5, 4}));
  Picture other{4, 4, std::vector<uint8_t>(16, 0), a.palette};
  EXPECT_EQ(ChangedRect(a, other), (PictureRect{0, 0, 4, 4})) << "another size changes everything";
  // A part of a wider canvas: the rows lie `stride` apart, and a difference outside it is not seen.
  b.indices[5 * 8 + 7] = 1;
  EXPECT_EQ(ChangedRect(a.indices.data() + 8 + 1, b.indices.data() + 8 + 1, 6, 4, 8), (PictureRect{1, 0, 5, 4}));
  // Long rows are compared a word at a time: differences next to word edges still count.
  for (int x : {0, 7, 8, 9, 63, 64, 99}) {
    std::vector<uint8_t> p(100 * 3, 0), q = p;
    q[100 + x] = 1;
    EXPECT_EQ(ChangedRect(p.data(), q.data(), 100, 3), (PictureRect{x, 1, 1, 1})) << x;
  }
}

// Rows are compared a word at a time from both ends: differences at and next to the words'
// edges, at the row's ends, a single one, and rows shorter than a word.
TEST(RowDifference, FromTheFirstToJustAfterTheLastDifference) {
  struct Case {
    int n;
    std::vector<int> differ;
    int first, end;
  };
  const Case cases[] = {
      {100, {0}, 0, 1},      {100, {99}, 99, 100},    {100, {0, 99}, 0, 100}, {100, {7, 8}, 7, 9},
      {100, {8, 63}, 8, 64}, {100, {64, 91}, 64, 92}, {100, {50}, 50, 51},    {5, {1, 3}, 1, 4},
      {8, {7}, 7, 8},        {9, {0, 8}, 0, 9},       {16, {8}, 8, 9},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a(static_cast<size_t>(c.n), 3), b = a;
    for (int x : c.differ) b[static_cast<size_t>(x)] = 4;
    int first = -1, end = -1;
    EXPECT_TRUE(RowDifference(a.data(), b.data(), c.n, first, end)) << c.n << " " << c.first;
    EXPECT_EQ(first, c.first) << c.n << " " << c.first;
    EXPECT_EQ(end, c.end) << c.n << " " << c.first;
  }
  const std::vector<uint8_t> same(100, 3);
  int first = -1, end = -1;
  EXPECT_FALSE(RowDifference(same.data(), same.data(), 100, first, end));
  EXPECT_EQ(first, -1) << "untouched";
  EXPECT_EQ(end, -1) << "untouched";
}

TEST(CapturePicture, GraphicsScreenWithTheModePalette) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(14);
  DrawLine(3, 2, 3, 2);
  SetBackgroundColour(1);
  Picture pic;
  CapturePicture(machine, pic);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 350);
  ASSERT_EQ(pic.palette.size(), 16u);
  EXPECT_EQ(pic.indices[2 * 640 + 3], 14);
  EXPECT_EQ(pic.palette[0], PaletteColour(*machine.screen.mode, 0, 1, machine.phosphor)) << "index 0 is the background";
  EXPECT_EQ(pic.palette[14], (Rgb{0xFF, 0xFF, 0x55}));
}

TEST(CapturePicture, HerculesShowsThePhosphor) {
  OpenTestScreen(InstalledAdapter::Hercules, AdapterKind::Hercules, 0);
  machine.phosphor = kPhosphorAmber;
  Picture pic;
  CapturePicture(machine, pic);
  EXPECT_EQ(pic.width, 720);
  ASSERT_EQ(pic.palette.size(), 2u);
  EXPECT_EQ(pic.palette[1], kPhosphorAmber);
}

TEST(CapturePicture, TextScreenWhenGraphicsIsClosed) {
  OpenTestScreen(InstalledAdapter::Cga, AdapterKind::Cga, 2);
  SetTextScreen(2);
  Picture pic;
  CapturePicture(machine, pic);
  EXPECT_EQ(pic.width, 640);
  EXPECT_EQ(pic.height, 200) << "CGA text cells are 8 rows high";
  EXPECT_EQ(pic.palette.size(), 16u);
  EXPECT_EQ(pic.indices.size(), 640u * 200u);
}

}  // namespace
