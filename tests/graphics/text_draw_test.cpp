/*
 * Tests text drawn at the pen in the stroke and bitmap fonts: glyph shapes, widths, pen movement,
 * clipping and font selection. Most tests open a fresh EGA screen, choose font, size and pen, call
 * DrawText, and then read the framebuffer or the pen back. TextWidth and the pen are checked
 * against the same numbers, because callers lay out text with one and continue from the other. The
 * order matters: opening the screen again discards the earlier drawing and settings, so font and
 * colour are set after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/text_metrics.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;

// The bounding box of the non-zero pixels of the open screen; empty = {0, 0, -1, -1}.
struct Box {
  // Bounds are inclusive, so a single pixel has left equal to right, and right below left marks a
  // blank screen.
  int left = 0, top = 0, right = -1, bottom = -1;
};
// Starts from an inverted box that the first lit pixel replaces. right stays -1 only when no pixel
// was lit, which is how the blank case is told apart.
Box InkBox() {
  Box b{1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < machine.screen.height; ++y) {
    for (int x = 0; x < machine.screen.width; ++x) {
      if (PixelAt(x, y) == 0) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  if (b.right < 0) return Box{};
  return b;
}

bool ScreenBlank() {
  return std::all_of(machine.screen.pixels.begin(), machine.screen.pixels.end(), [](uint8_t p) { return p == 0; });
}

// Several tests rely on the state this leaves: pen at (0, 0), bitmap font at size 1 and draw
// colour 15, printed as 'f' in the expected pictures.
void OpenEga() { OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1); }

// Every font-3 panel line of both programs.
const std::vector<std::string> kPanelLines = {
    // lintarshow
    "   Kelmor  Software   ", "    Tessolaverdine    ", " ", "     LINTAR           ", "        MOXEL         ",
    "            TORVA     ", "WITH LINTAR YOU CAN   ", "  GRAPH IN            ", "     RECTANGULAR      ",
    "     COORDINATES      ", "    Y = SIN(X)        ", "    Y = SIN(4*X)      ", "     OR GRAPH IN      ",
    "  POLAR COORDINATES   ", "R = SIN(6*T)          ", "OR GRAPH IN           ", "PARAMETRIC COORDINATES", "",
    "X = COS(3*T)          ", "Y = SIN(5*T)          ", "OR ENLARGE A SECTION  ", "OF A CURVE            ",
    "R = 1 + 2*COS(T)      ", "  YOU CAN EVEN GRAPH  ", "    TWO CURVES AND    ", "   ENLARGE A REGION   ",
    "    SEVERAL TIMES     ", "Y = SIN(X) + LOG(X)   ", "Y = X/7               ", "  AND READ OFF THE    ",
    "   COORDINATES OF     ", " THEIR INTERSECTION   ",
    // torvashow
    "      With Torva      ", "   You Can Visualize  ", "DIFFERENTIAL EQUATIONS", "     YOU CAN DRAW     ",
    "      FLOW LINES      ", "   dy/dx = sin(x+y)   ", "   KELMOR SOFTWARE    ", "    TESSOLAVERDINE    ",
    "    Easy to use       ", "     Educational      ", "      Scientific      ", "   You can choose     ",
    "       a point        ", " and draw             ", "   a flow curve       ", "     through it.      ",
    "You can find curves   ", "  without drawing     ", "    the flow.         ", "You can read off      ",
    "  coordinates of      ", "     crosshairs.      ",
};

// Measures every panel line at the two sizes and checks the widest against 640 pixels at size 5
// and 320 at size 3. The name of the widest line is checked as well, because the next test draws
// just that line; a new, wider line in the table fails here first.
TEST(StrokeText, WidestPanelLineFitsBothScreens) {
  OpenEga();
  for (int size : {5, 3}) {
    SetTextFont(kStrokeFont, 0, static_cast<int16_t>(size));
    int widest = 0;
    std::string which;
    for (const std::string& line : kPanelLines) {
      ASSERT_LE(line.size(), 22u) << line;
      const int w = TextWidth(line);
      if (w > widest) {
        widest = w;
        which = line;
      }
    }
    EXPECT_EQ(which, "  YOU CAN EVEN GRAPH  ");
    // torvashow writes its panels from x = 1.
    EXPECT_LE(1 + widest, size == 5 ? 640 : 320) << "size " << size;
    RecordProperty("widest_size_" + std::to_string(size), widest);
    std::printf("widest panel line at size %d: %d px (\"%s\")\n", size, widest, which.c_str());
  }
}

// Draws the line instead of measuring it. The lower bound on the right edge shows that the text
// really reached across the screen, so the upper bound cannot pass on an empty picture. The pen
// may go further than the ink because the line ends in spaces.
TEST(StrokeText, WidestPanelLineDrawsInsideTheCgaColourScreen) {
  OpenTestScreen(InstalledAdapter::Cga, AdapterKind::Cga, 2);
  SetTextFont(kStrokeFont, 0, 3);
  MovePen(1, 80);
  DrawText("  YOU CAN EVEN GRAPH  ");
  const Box b = InkBox();
  EXPECT_GT(b.right, 200);
  EXPECT_LT(b.right, 319);
  EXPECT_LE(PenX(), 320);
}

struct CapCase {
  int16_t size;
  int height;  // pixel rows from the top of the capitals to the baseline
};

class CapitalHeightTest : public ::testing::TestWithParam<CapCase> {};

// The capitals are 21 units high at size 4, where a unit is a pixel. The other heights are that
// times the scale, rounded: 21 * 4/3 = 28 at size 5, 21 * 3/4 = 15.75 gives 16 at size 3, and 21 /
// 2 = 10.5 gives 11 at size 1. The height is bottom minus top, so the box covers one row more than
// that number.
TEST_P(CapitalHeightTest, CapitalsHangFromThePen) {
  OpenEga();
  SetTextFont(kStrokeFont, 0, GetParam().size);
  MovePen(100, 40);
  DrawText("H");
  const Box b = InkBox();
  EXPECT_EQ(b.top, 40);
  EXPECT_EQ(b.bottom - b.top, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CapitalHeightTest,
                         ::testing::Values(CapCase{5, 28}, CapCase{4, 21}, CapCase{3, 16}, CapCase{1, 11},
                                           CapCase{10, 84}));

TEST(StrokeText, GlyphsAtSmallSizesMatchReferenceImages) {
  // 'L' at half the design size: stem at x = 2 from the top to y = round(10.5) = 11, foot to x = 8.
  OpenEga();
  // Size 1 is the half scale, the one where odd unit coordinates land on a tie, so it shows which
  // way ties are rounded.
  SetTextFont(kStrokeFont, 0, 1);
  SetDrawColour(2);
  MovePen(0, 0);
  DrawText("L");
  EXPECT_EQ(ScreenRegion(0, 0, 10, 13),
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2.......\n"
            "..2222222.\n"
            "..........\n");

  // "TI" at 3/4: bar from x = 1 to 11, stem at 6 down to y = 16; 'I' starts after T's 16 units.
  OpenEga();
  SetTextFont(kStrokeFont, 0, 3);
  MovePen(0, 0);
  DrawText("TI");
  std::string expected;
  // Goes one row past the baseline at y = 16, so row 17 also proves that nothing is drawn below
  // the letters.
  for (int y = 0; y <= 17; ++y) {
    std::string row(18, '.');
    if (y <= 16) {
      row[6] = 'f';
      row[15] = 'f';  // round((16 + 4) * 3/4) = 15
    }
    if (y == 0) std::fill(row.begin() + 1, row.begin() + 12, 'f');
    expected += row + "\n";
  }
  EXPECT_EQ(ScreenRegion(0, 0, 18, 18), expected);
  EXPECT_EQ(PenX(), 18) << "(16 + 8) * 3/4";
}

// Units are added up first and scaled once. Rounding each letter by itself would let the error
// grow with the length of the text, and TextWidth would drift from where DrawText leaves the pen.
TEST(StrokeText, WidthIsTheRoundedSumOfTheAdvances) {
  OpenEga();
  SetTextFont(kStrokeFont, 0, 5);
  // 'I' advances 8 units: three of them are 24 units = 32 px at 4/3, not 3 * round(10.67) = 33.
  EXPECT_EQ(TextWidth("I"), 11);
  EXPECT_EQ(TextWidth("III"), 32);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth(" "), 21) << "space is 16 units";
  MovePen(10, 10);
  DrawText("III");
  // The pen moves by exactly TextWidth, 10 + 32, and stays on its row.
  EXPECT_EQ(PenX(), 42);
  EXPECT_EQ(PenY(), 10);
}

// Covers control bytes, bytes above 127 and NUL. The literal holding \x02 is split in two because
// a following 'A' is a hex digit and would be read as part of the escape.
TEST(StrokeText, MissingCharactersDrawNothingAndAdvanceLikeASpace) {
  OpenEga();
  SetTextFont(kStrokeFont, 0, 4);
  // The NUL is appended to a std::string, so it counts as a fifth character instead of ending the
  // text.
  const std::string missing = "\x01\x1f\x80\xff"s + '\0';
  EXPECT_EQ(TextWidth(missing), 5 * TextWidth(" "));
  MovePen(50, 50);
  DrawText(missing);
  EXPECT_TRUE(ScreenBlank());
  EXPECT_EQ(PenX(), 50 + 5 * 16);
  // A missing character between two letters keeps the second where a space would put it.
  DrawText("A\x02" "A");
  const std::vector<uint8_t> withMissing = machine.screen.pixels;
  OpenEga();
  SetTextFont(kStrokeFont, 0, 4);
  // 130 is where the pen stood after the five missing characters, 50 + 5 * 16, so both pictures
  // start at the same point.
  MovePen(130, 50);
  DrawText("A A");
  EXPECT_EQ(machine.screen.pixels, withMissing);
}

// At size 1 one face bit is one pixel, and the rows and columns before the pen must stay empty. At
// size 2 each bit fills a 2 by 2 block, so pixel (5, 3) comes from row 1, bit 0x80 >> 2.
TEST(BitmapText, GlyphMatchesTheFaceAtItsTopLeftAndScalesInBlocks) {
  OpenEga();
  SetDrawColour(4);
  MovePen(3, 2);
  DrawText("A");
  std::string expected;
  for (int y = 0; y < 10; ++y) {
    std::string row(12, '.');
    if (y >= 2) {
      const uint8_t bits = kBitmap8.rows['A'][y - 2];
      for (int x = 0; x < 8; ++x) {
        if (bits & (0x80 >> x)) row[3 + x] = '4';
      }
    }
    expected += row + "\n";
  }
  EXPECT_EQ(ScreenRegion(0, 0, 12, 10), expected);
  EXPECT_EQ(PenX(), 11);

  OpenEga();
  SetTextFont(kBitmapFont, 0, 2);
  DrawText("A");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool on = kBitmap8.rows['A'][y / 2] & (0x80 >> (x / 2));
      ASSERT_EQ(PixelAt(x, y), on ? 15 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(PenX(), 16);
}

TEST(BitmapText, KnownGlyphShapes) {
  // The VGA face's 'A' and '-', drawn side by side from the top-left of the pen.
  OpenEga();
  SetDrawColour(1);
  DrawText("A-");
  EXPECT_EQ(ScreenRegion(0, 0, 16, 8),
            "..111...........\n"
            ".11.11..........\n"
            "11...11.........\n"
            "1111111..111111.\n"
            "11...11.........\n"
            "11...11.........\n"
            "11...11.........\n"
            "................\n");
}

// The first half draws over colour 6 stripes and accepts only untouched pixels or the text's
// colour 12, so a filled background would fail. The second half repeats the text in colour 0 from
// the same pen; the screen is blank again only if both passes touch the same pixels.
TEST(Text, OnlyLetterPixelsAreDrawnAndRedrawingInTheBackgroundErases) {
  for (int16_t font : {kBitmapFont, kStrokeFont}) {
    OpenEga();
    SetDrawColour(6);
    for (int y = 20; y < 60; y += 2) DrawLine(0, y, 639, y);  // something under the text
    const std::vector<uint8_t> under = machine.screen.pixels;
    SetDrawColour(12);
    SetTextFont(font, 0, 5);
    MovePen(5, 10);
    DrawText("(x,y) Wg");
    bool drewSomething = false;
    for (size_t i = 0; i < under.size(); ++i) {
      const uint8_t p = machine.screen.pixels[i];
      ASSERT_TRUE(p == under[i] || p == 12) << "font " << font << " pixel " << i;
      // Without this the loop would also pass if DrawText drew nothing.
      drewSomething |= p != under[i];
    }
    EXPECT_TRUE(drewSomething);

    OpenEga();
    SetTextFont(font, 0, 5);
    MovePen(5, 10);
    DrawText("(x,y) Wg");
    SetDrawColour(0);
    MovePen(5, 10);
    DrawText("(x,y) Wg");
    EXPECT_TRUE(ScreenBlank()) << "font " << font;
  }
}

// Runs the full byte range at pens in the corners and far outside the screen, where glyph
// coordinates leave 16 bits. The pen may stand still but must not move left, as it would if the
// sum wrapped.
TEST(Text, AnyBytesAnySizeAnyPenNeverFault) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string nuls(100, '\0');
  // Long enough to pass the limit even from the leftmost pen: in the bitmap font at size 1 it is
  // 200000 * 8 = 1600000 pixels, against 65535 from -32768 to 32767.
  const std::string longText(200000, 'W');
  const int16_t pens[] = {-32768, -32767, -1000, 0, 300, 32000, 32767};
  for (int16_t font : {kBitmapFont, kStrokeFont}) {
    for (int16_t size : {int16_t{1}, int16_t{3}, int16_t{5}, int16_t{10}}) {
      for (int16_t px : pens) {
        for (int16_t py : pens) {
          OpenEga();
          SetTextFont(font, 0, size);
          MovePen(px, py);
          DrawText(all);
          DrawText(nuls);
          EXPECT_GE(PenX(), px);
          EXPECT_EQ(PenY(), py);
        }
      }
      OpenEga();
      SetTextFont(font, 0, size);
      MovePen(-32768, 100);
      DrawText(longText);
      EXPECT_EQ(PenX(), 32767) << "the pen stops at the 16-bit limit";
      EXPECT_EQ(TextWidth(longText), 32767);
    }
  }
}

TEST(Text, EveryPrintableCharacterOfBothFontsDrawsSomething) {
  for (int16_t font : {kBitmapFont, kStrokeFont}) {
    // Starts after the space, which has no ink. Each character gets a fresh screen, so one that
    // draws nothing cannot hide behind the one before.
    for (int c = 33; c < 127; ++c) {
      OpenEga();
      SetTextFont(font, 0, 4);
      MovePen(20, 20);
      DrawText(std::string(1, static_cast<char>(c)));
      EXPECT_FALSE(ScreenBlank()) << "font " << font << " char " << c;
    }
  }
}

TEST(Text, LatinOneLettersComeFromTheBitmapFace) {
  OpenEga();
  DrawText("\xe9");  // e acute
  EXPECT_FALSE(ScreenBlank());
  EXPECT_TRUE(kBitmap8.present[0xE9]);
  EXPECT_FALSE(kBitmap8.present[0x00]);
}

// Sets the machine up by hand with only the driver registered, since the stroke font must be
// absent at first. The fallback keeps the requested size: two letters of 8 pixels at size 5 are 80
// pixels wide. An unregistered font and an unknown number both end in the bitmap font but report
// different errors.
TEST(SetTextFont, FallsBackToTheBitmapFontWithAnError) {
  FreshMachine(InstalledAdapter::Ega);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  int16_t kind = 3, mode = 1;
  OpenGraphics(kind, mode);
  SetTextFont(kStrokeFont, 0, 5);
  EXPECT_EQ(machine.draw.font, kBitmapFont);
  EXPECT_EQ(machine.draw.size, 5);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::FontNotRegistered);
  EXPECT_EQ(TextWidth("AB"), 80) << "the bitmap font at size 5";

  RegisterLinkedFont();
  SetTextFont(kStrokeFont, 0, 5);
  EXPECT_EQ(machine.draw.font, kStrokeFont);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::None);

  // The stroke font is selected when the loop starts, so the first pass proves that a bad number
  // really switches the font.
  for (int16_t bad : {int16_t{1}, int16_t{2}, int16_t{4}, int16_t{-1}, int16_t{99}}) {
    SetTextFont(bad, 0, 1);
    EXPECT_EQ(machine.draw.font, kBitmapFont);
    EXPECT_EQ(GraphicsError(), GraphicsErrorCode::UnknownFont) << bad;
  }
}

TEST(SetTextFont, SizesOutsideTheTableTakeTheNearest) {
  OpenEga();
  SetTextFont(kBitmapFont, 0, 0);
  EXPECT_EQ(machine.draw.size, 1);
  SetTextFont(kBitmapFont, 0, -7);
  EXPECT_EQ(machine.draw.size, 1);
  SetTextFont(kStrokeFont, 0, 11);
  EXPECT_EQ(machine.draw.size, 10);
  // Ratios are compared by cross-multiplying, which keeps them exact: num * 3 == den * 4 means a
  // scale of 4/3 at size 5.
  EXPECT_EQ(StrokeScaleOf(5).num * 3, StrokeScaleOf(5).den * 4);
  EXPECT_EQ(StrokeScaleOf(3).num * 4, StrokeScaleOf(3).den * 3);
  EXPECT_EQ(StrokeScaleOf(4).num, StrokeScaleOf(4).den);
  for (int s = 1; s < kMaxTextSize; ++s) {
    EXPECT_LT(StrokeScaleOf(s).num * StrokeScaleOf(s + 1).den, StrokeScaleOf(s + 1).num * StrokeScaleOf(s).den)
        << "sizes grow";
  }
}

// The s suffix keeps all three characters of the text. A trace that passed through a C string
// would stop at the NUL and record only "A".
TEST(DrawText, TracesTheWholeTextIncludingNuls) {
  OpenEga();
  CallLog log;
  const std::string text = "A\0B"s;
  DrawText(text);
  const auto calls = log.Calls("DrawText");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, text);
}

}  // namespace
