#include "displaykit/coordinate_readout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "support/cursor_scene.h"
#include "support/test_support.h"

namespace {

// A conversion that shows whatever the test puts here, to reach the formatting's corners.
double fixedX = 0.0;
double fixedY = 0.0;
void FixedWorld(int16_t, int16_t, double& x, double& y) {
  x = fixedX;
  y = fixedY;
}

// The field demo's start-up and its high-resolution curve screen.
void OpenFieldScreen(InstalledAdapter adapter) {
  OpenCursorScene(adapter, kHighResGraphicsMode, false, true);
}

std::string LastText(const CallLog& log) {
  const auto texts = log.Calls("DrawText");
  return texts.empty() ? std::string() : texts.back().text;
}

TEST(ShowCursorCoords, ReadsTheFieldWindowExactlyOnEveryAdapter) {
  struct Case {
    InstalledAdapter adapter;
    const char* name;
    int16_t x, y;
    const char* line;
  };
  const Case cases[] = {
      {InstalledAdapter::Ega, "EGA", 300, 140, "(-0.1831,0.5931)"},
      {InstalledAdapter::Ega, "EGA", 300, 228, "(-0.1831,-0.9198)"},
      {InstalledAdapter::Ega, "EGA", 214, 35, "(-0.9906,2.3983)"},
      {InstalledAdapter::Ega, "EGA", 320, 175, "(0.0047,-0.0086)"},
      {InstalledAdapter::Ega, "EGA", 0, 0, "(-3.0000,3.0000)"},
      {InstalledAdapter::Cga, "CGA", 300, 80, "(-0.1831,0.5879)"},
      {InstalledAdapter::Cga, "CGA", 0, 0, "(-3.0000,3.0000)"},
      {InstalledAdapter::Hercules, "Hercules", 338, 139, "(-0.1794,0.5965)"},
      {InstalledAdapter::Hercules, "Hercules", 0, 0, "(-3.0000,3.0000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    OpenFieldScreen(c.adapter);
    CallLog log;
    CursorMotion motion;
    motion.cursorX = c.x;
    motion.cursorY = c.y;
    ShowCursorCoords(motion);
    EXPECT_EQ(LastText(log), c.line);
  }
}

TEST(ShowCursorCoords, AGlideEndsWithTheReadoutOfItsStopOnEveryAdapter) {
  struct Case {
    InstalledAdapter adapter;
    int16_t x, y;
    const char* line;
  };
  const Case cases[] = {
      {InstalledAdapter::Ega, 300, 140, "(-0.1831,0.5931)"},
      {InstalledAdapter::Cga, 300, 80, "(-0.1831,0.5879)"},
      {InstalledAdapter::Hercules, 338, 139, "(-0.1794,0.5965)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OpenFieldScreen(c.adapter);
    CallLog log;
    int16_t x = c.x, y = c.y;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);
    EXPECT_EQ(LastText(log), c.line);
  }
}

// Each readout first redraws the text now shown in the background colour, then draws the new one
// in colour 15, both in the 8x8 font at (1, TextRowY(24)); the first erase has only "(,)".
TEST(ShowCursorCoords, ErasesTheShownTextInTheBackgroundThenDrawsTheNewOne) {
  struct Case {
    InstalledAdapter adapter;
    int32_t rowY;
    const char* firstLine;  // after the first step, at (10, 0)
  };
  for (const Case& c : {Case{InstalledAdapter::Ega, 322, "(-2.9061,3.0000)"},
                        Case{InstalledAdapter::Cga, 184, "(-2.9061,3.0000)"},
                        Case{InstalledAdapter::Hercules, 322, "(-2.9166,3.0000)"}}) {
    SCOPED_TRACE(c.rowY);
    OpenFieldScreen(c.adapter);
    SetBackgroundColour(0);
    CallLog log;
    int16_t x = 30, y = 10;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);

    // Pair every DrawText with the colour and pen in force when it ran.
    struct Write {
      std::string text;
      int32_t colour, font, size, penX, penY;
    };
    std::vector<Write> writes;
    int32_t colour = -1, font = -1, size = -1, penX = -1, penY = -1;
    for (const auto& call : log.calls) {
      if (call.op == "SetDrawColour") colour = call.args[0];
      if (call.op == "SetTextFont") font = call.args[0], size = call.args[2];
      if (call.op == "MovePen") penX = call.args[0], penY = call.args[1];
      if (call.op == "DrawText") writes.push_back({call.text, colour, font, size, penX, penY});
    }
    ASSERT_EQ(writes.size(), 2u * 5u);  // 3 steps of 10, 2 of 5
    std::string shown = "(,)";
    for (size_t i = 0; i < writes.size(); i += 2) {
      EXPECT_EQ(writes[i].text, shown);
      EXPECT_EQ(writes[i].colour, 0);
      EXPECT_EQ(writes[i + 1].colour, 15);
      for (const Write* w : {&writes[i], &writes[i + 1]}) {
        EXPECT_EQ(w->font, 0);
        EXPECT_EQ(w->size, 1);
        EXPECT_EQ(w->penX, 1);
        EXPECT_EQ(w->penY, c.rowY);
      }
      shown = writes[i + 1].text;
    }
    EXPECT_EQ(writes[1].text, c.firstLine);
  }
}

TEST(ShowCursorCoords, FormatsFourDecimalsCutToTenCharacters) {
  struct Case {
    double x, y;
    const char* line;
  };
  const Case cases[] = {
      {12345.678912, 2.5, "(12345.6789,2.5000)"},
      {-12345.678912, 2.5, "(-12345.678,2.5000)"},
      {123456789.0, 0.0, "(123456789.,0.0000)"},
      {-0.00004, 0.00004, "(0.0000,0.0000)"},             // no sign on a value shown as zero
      {-0.00006, 1.99996, "(-0.0001,2.0000)"},
      {12345.678912, -12345.678912, "(12345.6789,-12345.678"},  // the panel's 22 characters cut ")"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OpenFieldScreen(InstalledAdapter::Ega);
    programHooks.pixelToWorld = FixedWorld;
    fixedX = c.x;
    fixedY = c.y;
    CallLog log;
    CursorMotion motion;
    ShowCursorCoords(motion);
    EXPECT_EQ(LastText(log), c.line);
    EXPECT_LE(motion.readoutTextX.size(), 10u);
    EXPECT_LE(motion.readoutTextY.size(), 10u);
  }
}

TEST(ShowCursorCoords, LeavesAReadoutOfAnEarlierGlideStanding) {
  OpenFieldScreen(InstalledAdapter::Ega);
  int16_t x = 300, y = 140;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  CallLog log;
  x = 20;
  y = 0;
  MoveCursorTo(x, y, factor);
  // The new glide starts with empty texts: its first erase is "(,)", not the old readout.
  const auto texts = log.Calls("DrawText");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "(,)");
  for (const auto& t : texts) EXPECT_NE(t.text, "(-0.1831,0.5931)");
}

TEST(ShowCursorCoords, WithoutAConversionShowsNothing) {
  OpenFieldScreen(InstalledAdapter::Ega);
  programHooks.pixelToWorld = nullptr;
  CallLog log;
  CursorMotion motion;
  ShowCursorCoords(motion);
  EXPECT_TRUE(log.calls.empty());
}

// The status's coordinates: the readout's 4 decimals while they tell neighbouring pixels apart,
// more as the pixels get finer (deep enlargements), never a "-0".
double pixelWorld = 0.01;  // the world size of one pixel in the hook below
void ScaledPixels(int16_t c, int16_t r, double& x, double& y) {
  x = 6.28871234567 + c * pixelWorld;
  y = -r * pixelWorld;
}

TEST(PreciseCoordinates, AsManyDecimalsAsTellNeighboursApart) {
  ResetProgramHooks();
  EXPECT_EQ(PreciseCoordinates(0, 0), "") << "no conversion";
  programHooks.pixelToWorld = &ScaledPixels;
  struct Case {
    double pixel;
    int16_t x, y;
    const char* text;
  };
  const Case cases[] = {
      {0.01, 0, 0, "(6.2887,0.0000)"},
      {0.01, 3, 2, "(6.3187,-0.0200)"},
      {2e-5, 0, 1, "(6.28871,-0.00002)"},
      {3e-9, 1, 1, "(6.288712349,-0.000000003)"},
      {1e-30, 0, 0, "(6.2887123456699996,0.0000000000000000)"},  // no finer than 16 decimals
  };
  for (const Case& c : cases) {
    pixelWorld = c.pixel;
    EXPECT_EQ(PreciseCoordinates(c.x, c.y), c.text) << c.pixel;
  }
  ResetProgramHooks();
}

}  // namespace
