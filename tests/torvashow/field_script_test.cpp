#include "torvashow/field_script.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "support/test_support.h"
#include "torvashow/demo_state.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"

namespace torvashow {
namespace {

// What one screen of the script shows, from its SetScreenMode to the next.
struct Scene {
  std::vector<int32_t> open;  // OpenGraphics (kind, mode)
  std::vector<std::string> texts;
  std::vector<std::vector<int32_t>> pens;  // MovePen (x, y) of each text
  std::vector<int32_t> fonts;              // SetTextFont size of each text
  std::vector<int32_t> pauses;
  size_t lines = 0;
  size_t rectangles = 0;
};

// The screens after start-up: each begins with an OpenGraphics; the two of adapter detection
// and everything before the first screen are left out.
std::vector<Scene> ScenesOf(const CallLog& log) {
  std::vector<Scene> scenes;
  int opens = 0;
  for (const auto& c : log.calls) {
    if (c.op == "OpenGraphics") {
      if (++opens <= 2) continue;
      scenes.push_back(Scene{c.args, {}, {}, {}, {}, 0, 0});
      continue;
    }
    if (scenes.empty()) continue;
    Scene& s = scenes.back();
    if (c.op == "DrawText") s.texts.push_back(c.text);
    if (c.op == "MovePen") s.pens.push_back(c.args);
    if (c.op == "SetTextFont") s.fonts.push_back(c.args[2]);
    if (c.op == "Pause") s.pauses.push_back(c.args[0]);
    if (c.op == "DrawLine") ++s.lines;
    if (c.op == "DrawRectangle") ++s.rectangles;
  }
  return scenes;
}

struct AdapterCase {
  InstalledAdapter adapter;
  std::vector<int32_t> colourOpen, highResOpen;
  int32_t panelStep, stroke, rowPitch;
  size_t fieldSegments;
};

class FieldDemoOnAdapter : public ::testing::TestWithParam<AdapterCase> {
 protected:
  void SetUp() override {
    FreshMachine(GetParam().adapter);
    ResetFieldDemo();
  }
};

TEST_P(FieldDemoOnAdapter, PlaysTheScriptFromStartUpToTheEnding) {
  const AdapterCase& a = GetParam();
  CallLog log;
  ASSERT_EQ(RunFieldDemo(), 0);

  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.front().op, "ClearScreen");
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[log.calls.size() - 2].op, "CloseGraphics");
  EXPECT_EQ(log.calls.back().op, "SetTextScreen");
  EXPECT_EQ(log.calls.back().args, std::vector<int32_t>{2});
  EXPECT_FALSE(machine.graphicsOpen);

  const auto y = [&](int line) { return 80 + line * a.panelStep; };
  struct Expected {
    const std::vector<int32_t>* open;
    std::vector<std::string> texts;
    std::vector<int32_t> pauses;
    size_t lines;
  };
  const std::vector<Expected> expected = {
      {&a.colourOpen, {"      With Torva      ", "   You Can Visualize  ", "DIFFERENTIAL EQUATIONS"}, {2500}, 0},
      {&a.colourOpen, {"     YOU CAN DRAW     ", "      FLOW LINES      ", " ", "   dy/dx = sin(x+y)   "},
       {1000, 2500}, 0},
      {&a.highResOpen, {}, {4000}, a.fieldSegments},
      {&a.highResOpen, {"   You can choose     ", "       a point        "}, {2500}, 0},
      {&a.highResOpen, {" and draw             ", "   a flow curve       ", "     through it.      "}, {3000}, 0},
      {&a.highResOpen, {"   KELMOR SOFTWARE    ", "    TESSOLAVERDINE    "}, {4000}, 0},
      {&a.highResOpen, {"    Easy to use       ", "     Educational      ", "      Scientific      "},
       {200, 200, 3000}, 0},
  };

  const auto scenes = ScenesOf(log);
  ASSERT_EQ(scenes.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    const Scene& s = scenes[i];
    EXPECT_EQ(s.open, *expected[i].open);
    EXPECT_EQ(s.texts, expected[i].texts);
    EXPECT_EQ(s.pauses, expected[i].pauses);
    EXPECT_EQ(s.lines, expected[i].lines);
    EXPECT_EQ(s.rectangles, expected[i].lines > 0 ? 1u : 0u);
    ASSERT_EQ(s.pens.size(), s.texts.size());
    for (size_t j = 0; j < s.texts.size(); ++j) {
      EXPECT_EQ(s.texts[j].size() == 22 || s.texts[j] == " ", true) << s.texts[j];
      EXPECT_EQ(s.pens[j], (std::vector<int32_t>{1, y(static_cast<int>(j))})) << s.texts[j];
      EXPECT_EQ(s.fonts[j], a.stroke);
    }
  }

  // The closing panel: the maker and four contact lines in the 8x8 font, rows 10 to 18.
  const Scene& closing = scenes.back();
  EXPECT_EQ(closing.open, a.highResOpen);
  ASSERT_EQ(closing.texts.size(), 5u);
  EXPECT_EQ(closing.texts[0], "Kelmor Software");
  for (size_t j = 0; j < closing.texts.size(); ++j) {
    EXPECT_FALSE(closing.texts[j].empty());
    EXPECT_LE(closing.texts[j].size(), 22u);
    EXPECT_EQ(closing.pens[j], (std::vector<int32_t>{2, static_cast<int32_t>((9 + 2 * j) * a.rowPitch)}));
    EXPECT_EQ(closing.fonts[j], 1);
  }
  EXPECT_EQ(closing.pauses, std::vector<int32_t>{8000});

  // Every pause of the script so far; the virtual clock agrees.
  int64_t total = 0;
  for (const auto& c : log.Calls("Pause")) total += c.args[0];
  EXPECT_EQ(total, 30900);
  EXPECT_EQ(machine.timeMs, 30900);

  // The start-up left the field window and the hooks set for the crosshair scenes.
  EXPECT_EQ(fieldWindow.xMin, -3.0);
  EXPECT_EQ(fieldWindow.yMax, 3.0);
  EXPECT_EQ(fieldWindow.escapeBand, 60.0);
  EXPECT_TRUE(crosshairMode);
  EXPECT_EQ(programHooks.colourMode, &colourMode);
  EXPECT_NE(programHooks.pixelToWorld, nullptr);
  EXPECT_EQ(adapterProfile.screenMode, kHighResGraphicsMode);
}

TEST_P(FieldDemoOnAdapter, TheFieldIsDrawnInTheFieldColourOnTheHighResolutionScreen) {
  CallLog log;
  RunFieldDemo();
  // The colour set right before the first segment is the field colour.
  int32_t colour = -1;
  for (const auto& c : log.calls) {
    if (c.op == "SetDrawColour") colour = c.args[0];
    if (c.op == "DrawLine") break;
  }
  EXPECT_EQ(colour, GetParam().adapter == InstalledAdapter::Ega ? 11 : 7);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, FieldDemoOnAdapter,
    ::testing::Values(AdapterCase{InstalledAdapter::Ega, {3, 1}, {3, 1}, 44, 5, 14, 1024},
                      AdapterCase{InstalledAdapter::Cga, {1, 2}, {1, 4}, 20, 3, 8, 896},
                      AdapterCase{InstalledAdapter::Hercules, {7, 0}, {7, 0}, 44, 5, 14, 1260}),
    [](const auto& info) { return std::string(InstalledAdapterName(info.param.adapter)); });

TEST(FieldDemo, ResetGivesEveryRecordBackItsStartingValues) {
  FreshMachine(InstalledAdapter::Ega);
  ResetFieldDemo();
  RunFieldDemo();
  fehlbergTable.rightHandSide = nullptr;
  ResetFieldDemo();
  EXPECT_FALSE(colourMode);
  EXPECT_EQ(fieldWindow.xScale, 0.0);
  EXPECT_EQ(fieldWindow.escapeBand, 0.0);
  EXPECT_EQ(fehlbergTable.tol, 0.0);
  EXPECT_NE(fehlbergTable.rightHandSide, nullptr);
  EXPECT_EQ(adapterProfile.adapterKind, 0);
  EXPECT_FALSE(crosshairMode);
  EXPECT_EQ(programHooks.pixelToWorld, nullptr);
}

}  // namespace
}  // namespace torvashow
