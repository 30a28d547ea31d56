// The screen's texts as characters: read back from the picture, so what the pixels no longer
// show is never shown; and the log's record of where texts were drawn.
#include "host/picture/screen_text.h"

#include <gtest/gtest.h>

#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "host/player/screen_text_log.h"
#include "support/test_support.h"

namespace {

// A picture of w x 8 in colour 1 with the glyphs of text drawn from x in colour ink.
Picture WithText(int w, int x, const std::string& text, uint8_t ink) {
  Picture p;
  p.width = w;
  p.height = 8;
  p.indices.assign(static_cast<size_t>(w) * 8, 1);
  p.palette = {{0, 0, 0}, {0, 0, 170}, {85, 255, 255}, {255, 255, 255}};
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    for (int y = 0; y < 8; ++y) {
      for (int b = 0; b < 8; ++b) {
        if (kBitmap8.rows[ch][y] & (0x80 >> b)) p.indices[static_cast<size_t>(y) * w + x + 8 * i + b] = ink;
      }
    }
  }
  return p;
}

TEST(LegibleText, OnlyWhatThePixelsStillShow) {
  const std::vector<ScreenText> runs = {{8, 0, 1, 0, "(1,2)"}};
  const Picture shown = WithText(64, 8, "(1,2)", 3);
  EXPECT_EQ(LegibleText(shown, runs), (std::vector<ScreenText>{{8, 0, 1, 3, "(1,2)"}}));

  // The text cut short (the '2' and ')' erased in the background's colour), a lit pixel of the
  // '1' in another colour (a line through it), the ',' under a block of its own colour: those
  // places read as spaces.
  EXPECT_EQ(LegibleText(WithText(64, 8, "(1,", 3), runs), (std::vector<ScreenText>{{8, 0, 1, 3, "(1,  "}}));
  Picture drawnOver = shown;
  for (int y = 0, done = 0; y < 8 && !done; ++y) {
    for (int b = 0; b < 8; ++b) {
      if (kBitmap8.rows[static_cast<unsigned char>('1')][y] & (0x80 >> b)) {
        drawnOver.indices[static_cast<size_t>(y) * 64 + 16 + b] = 2;
        done = 1;
        break;
      }
    }
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 24; x < 32; ++x) drawnOver.indices[static_cast<size_t>(y) * 64 + x] = 3;
  }
  EXPECT_EQ(LegibleText(drawnOver, runs), (std::vector<ScreenText>{{8, 0, 1, 3, "(  2)"}}));
  // Nothing left: no run; a run off the picture: nothing.
  EXPECT_TRUE(LegibleText(WithText(64, 8, "", 3), runs).empty());
  EXPECT_TRUE(LegibleText(shown, {{60, 0, 1, 0, "ab"}}).empty());
}

// A mark drawn two pixels low in the last row (the prompt's caret on CGA): its cell runs past the
// picture's bottom, but its glyph does not, so it reads; a glyph whose lit rows are cut off
// ('_' on its bottom row) does not.
TEST(LegibleText, ACellPastTheBottomCountsWhenItsGlyphIsWhole) {
  Picture p = WithText(16, 0, "", 1);
  for (int y = 0; y < 6; ++y) {
    for (int b = 0; b < 8; ++b) {
      if (kBitmap8.rows[static_cast<unsigned char>('^')][y] & (0x80 >> b)) p.indices[static_cast<size_t>(y + 2) * 16 + b] = 3;
    }
  }
  ASSERT_EQ(kBitmap8.rows[static_cast<unsigned char>('^')][6] | kBitmap8.rows[static_cast<unsigned char>('^')][7], 0);
  EXPECT_EQ(LegibleText(p, {{0, 2, 1, 0, "^"}}), (std::vector<ScreenText>{{0, 2, 1, 3, "^"}}));
  EXPECT_TRUE(LegibleText(p, {{0, 3, 1, 0, "^"}}).empty()) << "not where it was drawn";
  EXPECT_TRUE(LegibleText(p, {{8, 2, 1, 0, "_"}}).empty());
}

TEST(ScreenTextLog, KeepsTheLatestTextAtEachPlace) {
  FreshMachine(InstalledAdapter::Ega);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  int16_t kind = 0, mode = 0;
  OpenGraphics(kind, mode);
  ScreenTextLog log;
  AttachObserver(&log);
  auto write = [](int16_t x, int16_t y, const char* text) {
    MovePen(x, y);
    DrawText(text);
  };
  write(8, 16, "> y = x");  // a prompt's text,
  write(8, 16, "       _");  // its cursor on the same grid,
  write(0, 40, "(1,2)");     // a readout
  write(0, 40, "(1,2)");     // erased by drawing it again (in the background, as the readout does)
  write(0, 40, "(3,4)");
  const auto texts = [&] {
    std::vector<std::string> out;
    for (const ScreenText& r : log.Runs()) out.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + r.text);
    return out;
  };
  // The prompt keeps its text beside its cursor; the readout's erasing and old texts are gone.
  EXPECT_EQ(texts(), (std::vector<std::string>{"8,16 > y = x", "8,16        _", "0,40 (3,4)"}));
  write(3, 16, "x");  // off the grid over the prompt: the prompt's records are gone
  EXPECT_EQ(texts(), (std::vector<std::string>{"0,40 (3,4)", "3,16 x"}));
  OpenGraphics(kind, mode);  // a new screen: nothing is left
  EXPECT_TRUE(log.Runs().empty());
  DetachObserver(&log);
  CloseGraphics();
  ResetMachine();
}

}  // namespace
