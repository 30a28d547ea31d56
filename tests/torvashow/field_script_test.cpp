#include "torvashow/field_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "support/test_support.h"
#include "torvashow_fixture.h"
#include "torvashow/demo_state.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"

namespace torvashow {
namespace {

struct Segment {
  int32_t x1, y1, x2, y2;
  friend bool operator==(const Segment&, const Segment&) = default;
};

std::string ToString(const Segment& s) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%d,%d)-(%d,%d)", s.x1, s.y1, s.x2, s.y2);
  return buffer;
}

// One MoveCursorTo of the crosshair and the flow curve traced after it.
struct Glide {
  int32_t colourAtStart = -1;        // the drawing colour when the glide began
  int32_t steps = 0;                 // one CursorDelay per step
  int64_t delayMs = 0;
  std::vector<std::string> shown;    // readouts drawn in colour 15
  std::vector<std::string> erased;   // readouts drawn over in the background colour
  std::vector<Segment> arms;         // the crosshair's arms, in order
  std::vector<int32_t> armColours;
  std::vector<Segment> curve;        // the flow curve's pieces
  std::vector<int32_t> curveColours;
};

// What one screen of the script shows, from its SetScreenMode to the next.
struct Scene {
  std::vector<int32_t> open;  // OpenGraphics (kind, mode)
  std::vector<std::string> texts;          // every text but the cursor readouts
  std::vector<std::vector<int32_t>> pens;  // MovePen (x, y) of each text
  std::vector<int32_t> fonts;              // SetTextFont size of each text
  std::vector<int32_t> textColours;
  std::vector<int32_t> pauses;
  size_t lines = 0;
  std::vector<Segment> field;              // lines drawn before the screen's first rectangle
  std::vector<std::vector<int32_t>> rectangles;
  std::vector<Glide> glides;
  // What happens on the screen in order, repeats folded: "field", "rectangle", "glide", "curve",
  // "text" and "pause MS".
  std::string events;
};

// The crosshair's arms: a vertical line, or a horizontal one of 13 pixels (no glide of the script
// comes near the right edge, where an arm is cut). A flow-curve piece spans about 5 columns.
bool IsCrosshairArm(const Segment& s) {
  return s.x1 == s.x2 || (s.y1 == s.y2 && std::abs(s.x2 - s.x1) == 12);
}

// The screens after start-up: each begins with an OpenGraphics; the two of adapter detection
// and everything before the first screen are left out. A glide begins with MoveCursorTo reading
// the background colour; texts at the readout's place in the 8x8 font are its readouts.
std::vector<Scene> ScenesOf(const CallLog& log, int32_t readoutY) {
  std::vector<Scene> scenes;
  int opens = 0;
  int32_t colour = -1;
  int32_t fontSize = 0;
  std::vector<int32_t> pen;
  auto event = [](Scene& s, const std::string& e) {
    const size_t bar = s.events.rfind('|');
    if (s.events.substr(bar == std::string::npos ? 0 : bar + 1) == e) return;
    if (!s.events.empty()) s.events += '|';
    s.events += e;
  };
  for (const auto& c : log.calls) {
    if (c.op == "SetDrawColour") colour = c.args[0];
    if (c.op == "OpenGraphics") {
      if (++opens <= 2) continue;
      Scene s;
      s.open = c.args;
      scenes.push_back(s);
      continue;
    }
    if (scenes.empty()) continue;
    Scene& s = scenes.back();
    if (c.op == "SetTextFont") fontSize = c.args[2];
    if (c.op == "MovePen") pen = c.args;
    if (c.op == "BackgroundColour") {
      s.glides.push_back(Glide{});
      s.glides.back().colourAtStart = colour;
      event(s, "glide");
    }
    if (c.op == "CursorDelay") {
      EXPECT_FALSE(s.glides.empty()) << "a cursor step outside a glide";
      if (s.glides.empty()) continue;
      ++s.glides.back().steps;
      s.glides.back().delayMs += c.args[0];
      event(s, "glide");
    }
    if (c.op == "DrawText") {
      if (pen == std::vector<int32_t>{1, readoutY} && fontSize == 1) {
        EXPECT_FALSE(s.glides.empty()) << "a readout outside a glide: " << c.text;
        if (s.glides.empty()) continue;
        (colour == 15 ? s.glides.back().shown : s.glides.back().erased).push_back(c.text);
        event(s, "glide");
      } else {
        s.texts.push_back(c.text);
        s.pens.push_back(pen);
        s.fonts.push_back(fontSize);
        s.textColours.push_back(colour);
        event(s, "text");
      }
    }
    if (c.op == "Pause") {
      s.pauses.push_back(c.args[0]);
      event(s, "pause " + std::to_string(c.args[0]));
    }
    if (c.op == "DrawRectangle") {
      s.rectangles.push_back(c.args);
      event(s, "rectangle");
    }
    if (c.op == "DrawLine") {
      ++s.lines;
      const Segment seg{c.args[0], c.args[1], c.args[2], c.args[3]};
      if (s.rectangles.empty()) {
        s.field.push_back(seg);
        event(s, "field");
        continue;
      }
      EXPECT_FALSE(s.glides.empty()) << "a line outside a glide: " << ToString(seg);
      if (s.glides.empty()) continue;
      Glide& g = s.glides.back();
      if (IsCrosshairArm(seg)) {
        EXPECT_TRUE(g.curve.empty()) << "the crosshair moved after its curve: " << ToString(seg);
        g.arms.push_back(seg);
        g.armColours.push_back(colour);
        event(s, "glide");
      } else {
        g.curve.push_back(seg);
        g.curveColours.push_back(colour);
        event(s, "curve");
      }
    }
  }
  return scenes;
}

struct Point {
  int16_t x, y;
};

// The crosshair's place after every step of a glide from (0, 0): steps of 10 and then 1 to the
// right, then of 5 and then 1 down (no glide of the script reaches a wrap).
std::vector<std::pair<int32_t, int32_t>> GlidePositions(Point target) {
  std::vector<std::pair<int32_t, int32_t>> out;
  int32_t x = 0, y = 0;
  for (int i = 0; i < target.x / 10; ++i) out.emplace_back(x += 10, y);
  for (int i = 0; i < target.x % 10; ++i) out.emplace_back(x += 1, y);
  for (int i = 0; i < target.y / 5; ++i) out.emplace_back(x, y += 5);
  for (int i = 0; i < target.y % 5; ++i) out.emplace_back(x, y += 1);
  return out;
}

// The readout of a pixel in the -3..3 window, worked out independently of the program: six world
// units over the detected screen size. No pixel of these screens lies on a 4-decimal tie.
std::string ExpectedReadout(int32_t px, int32_t py, int32_t maxX, int32_t maxY) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.4f,%.4f)", -3.0 + 6.0 * px / maxX, 3.0 - 6.0 * py / maxY);
  return buffer;
}

// A pass of the flow curve ends with its first piece that reaches the screen edge in world x.
// Where the distance is a whole number of pieces, the running x may stop a hair short of the
// edge and one more piece (drawn beyond the edge, clipped) ends the pass.
void ExpectPieceCount(size_t pieces, int32_t distance, const char* pass) {
  const size_t whole = static_cast<size_t>((distance + 4) / 5);
  if (distance % 5 == 0) {
    EXPECT_TRUE(pieces == whole || pieces == whole + 1) << pass << ": " << pieces << " for " << distance;
  } else {
    EXPECT_EQ(pieces, whole) << pass << " for " << distance;
  }
}

struct SpecimenReadout {
  size_t glide;
  const char* text;
};

struct AdapterCase {
  InstalledAdapter adapter;
  std::vector<int32_t> colourOpen, highResOpen;
  int32_t panelStep, stroke, rowPitch;
  size_t fieldSegments;
  int32_t maxX, maxY;
  std::vector<Point> points;  // the four points of the curve scenes on this adapter
  std::vector<SpecimenReadout> readouts;
};

void PrintTo(const AdapterCase& c, std::ostream* os) { *os << InstalledAdapterName(c.adapter); }

class FieldDemoOnAdapter : public ::testing::TestWithParam<AdapterCase> {
 protected:
  void SetUp() override {
    FreshFieldDemo(GetParam().adapter);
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

  // The crosshair's buffer is taken once, after the first screen is opened and before its panel.
  {
    size_t firstOpen = 0, opens = 0, block = 0, firstText = 0;
    for (size_t i = 0; i < log.calls.size(); ++i) {
      if (log.calls[i].op == "OpenGraphics" && ++opens == 3) firstOpen = i;
      if (log.calls[i].op == "ImageBytes") block = i;
      if (log.calls[i].op == "DrawText" && firstText == 0) firstText = i;
    }
    const auto sizes = log.Calls("ImageBytes");
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].args, (std::vector<int32_t>{0, 0, 13, 9}));
    EXPECT_GT(block, firstOpen);
    EXPECT_LT(block, firstText);
  }

  struct Expected {
    const std::vector<int32_t>* open;
    std::vector<std::string> texts;
    std::string events;
    int32_t panelTop;  // where the stroked panel starts, or -1
    size_t fieldSegments;
    size_t glides;
  };
  const std::vector<int32_t> border = {0, 0, a.maxX, a.maxY};
  const std::vector<Expected> expected = {
      {&a.colourOpen,
       {"      With Torva      ", "   You Can Visualize  ", "DIFFERENTIAL EQUATIONS"},
       "text|pause 2500", 80, 0, 0},
      {&a.colourOpen,
       {"     YOU CAN DRAW     ", "      FLOW LINES      ", " ", "   dy/dx = sin(x+y)   "},
       "text|pause 1000|text|pause 2500", 80, 0, 0},
      {&a.highResOpen, {}, "field|rectangle|pause 4000", -1, a.fieldSegments, 0},
      {&a.highResOpen, {"   You can choose     ", "       a point        "}, "text|pause 2500", 80, 0, 0},
      {&a.highResOpen,
       {" and draw             ", "   a flow curve       ", "     through it.      "},
       "text|pause 3000", 80, 0, 0},
      // Three glides over a fresh field, each followed by its curve.
      {&a.highResOpen, {},
       "field|rectangle|glide|pause 1000|curve|pause 3000|glide|curve|glide|curve|pause 4000", -1,
       a.fieldSegments, 3},
      {&a.colourOpen,
       {"You can find curves   ", "  without drawing     ", "    the flow.         ",
        "You can read off      ", "  coordinates of      ", "     crosshairs.      "},
       "text|pause 2000|text|pause 3000", 60, 0, 0},
      // The border, the glide, the label, the curve.
      {&a.highResOpen, {"dy/dx = sin(x+y)"}, "rectangle|glide|text|curve|pause 4000", -1, 0, 1},
      {&a.highResOpen, {"   KELMOR SOFTWARE    ", "    TESSOLAVERDINE    "}, "text|pause 4000", 80, 0, 0},
      {&a.highResOpen,
       {"    Easy to use       ", "     Educational      ", "      Scientific      "},
       "text|pause 200|text|pause 200|text|pause 3000", 80, 0, 0},
  };

  const int32_t readoutY = 23 * a.rowPitch;
  const auto scenes = ScenesOf(log, readoutY);
  ASSERT_EQ(scenes.size(), expected.size() + 1);
  std::vector<const Glide*> glides;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    const Scene& s = scenes[i];
    const Expected& e = expected[i];
    EXPECT_EQ(s.open, *e.open);
    EXPECT_EQ(s.texts, e.texts);
    EXPECT_EQ(s.events, e.events);
    EXPECT_EQ(s.field.size(), e.fieldSegments);
    ASSERT_EQ(s.glides.size(), e.glides);
    // A screen draws its field (closed by the rectangle round it), or a border alone, or nothing
    // but text; every other line belongs to a crosshair or a curve.
    const bool drawn = e.fieldSegments > 0 || e.glides > 0;
    using Rectangles = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(s.rectangles, drawn ? Rectangles{border} : Rectangles{});
    size_t crosshairAndCurves = 0;
    for (const Glide& g : s.glides) {
      crosshairAndCurves += g.arms.size() + g.curve.size();
      glides.push_back(&g);
    }
    EXPECT_EQ(s.lines, s.field.size() + crosshairAndCurves);
    ASSERT_EQ(s.pens.size(), s.texts.size());
    if (e.panelTop < 0) continue;
    for (size_t j = 0; j < s.texts.size(); ++j) {
      EXPECT_EQ(s.texts[j].size() == 22 || s.texts[j] == " ", true) << s.texts[j];
      EXPECT_EQ(s.pens[j], (std::vector<int32_t>{1, e.panelTop + static_cast<int32_t>(j) * a.panelStep}))
          << s.texts[j];
      EXPECT_EQ(s.fonts[j], a.stroke);
      EXPECT_EQ(s.textColours[j], 3);
    }
  }

  // The label of the last curve: the 8x8 font in white, on row 23.
  const Scene& last = scenes[7];
  ASSERT_EQ(last.texts.size(), 1u);
  EXPECT_EQ(last.pens[0], (std::vector<int32_t>{2, 22 * a.rowPitch}));
  EXPECT_EQ(last.fonts[0], 1);
  EXPECT_EQ(last.textColours[0], 15);

  // The crosshair glides: a readout after every step, each one erasing the one before; the
  // crosshair stops on the point and the curve starts there.
  ASSERT_EQ(glides.size(), 4u);
  ASSERT_EQ(a.points.size(), 4u);
  int64_t steps = 0;
  for (size_t i = 0; i < glides.size(); ++i) {
    const Glide& g = *glides[i];
    const Point p = a.points[i];
    SCOPED_TRACE("glide " + std::to_string(i) + " to " + std::to_string(p.x) + "," + std::to_string(p.y));
    const auto positions = GlidePositions(p);
    ASSERT_EQ(g.steps, static_cast<int32_t>(positions.size()));
    EXPECT_EQ(g.delayMs, 15 * g.steps);
    steps += g.steps;
    ASSERT_EQ(g.shown.size(), positions.size());
    ASSERT_EQ(g.erased.size(), positions.size());
    EXPECT_EQ(g.erased[0], "(,)");  // each glide starts with empty texts
    size_t arms = 0;
    for (size_t k = 0; k < positions.size(); ++k) {
      const auto [x, y] = positions[k];
      EXPECT_EQ(g.shown[k], ExpectedReadout(x, y, a.maxX, a.maxY)) << "step " << k;
      if (k > 0) {
        EXPECT_EQ(g.erased[k], g.shown[k - 1]) << "step " << k;
      }
      arms += (x > 6 ? 1 : 0) + (y > 4 ? 1 : 0);
    }
    // An arm is drawn only clear of the left and top edges; the last two are the crosshair on the point.
    ASSERT_EQ(g.arms.size(), arms);
    ASSERT_GE(arms, 2u);
    EXPECT_EQ(g.arms[arms - 2], (Segment{p.x - 6, p.y, p.x + 6, p.y}));
    EXPECT_EQ(g.arms[arms - 1], (Segment{p.x, p.y - 4, p.x, p.y + 4}));
    // The first step draws in the colour the glide found; every readout leaves white behind.
    EXPECT_EQ(g.armColours[0], g.colourAtStart);
    for (size_t k = 1; k < g.armColours.size(); ++k) EXPECT_EQ(g.armColours[k], 15) << "arm " << k;

    // The curve: rightward to the right edge, then leftward to the left edge, in white.
    ASSERT_FALSE(g.curve.empty());
    EXPECT_EQ(g.curve.front().x1, p.x);
    EXPECT_EQ(g.curve.front().y1, p.y);
    size_t right = 0;
    while (right < g.curve.size() && g.curve[right].x2 > g.curve[right].x1) ++right;
    ASSERT_LT(right, g.curve.size());
    EXPECT_EQ(g.curve[right].x1, p.x);
    EXPECT_EQ(g.curve[right].y1, p.y);
    for (size_t k = 0; k < g.curve.size(); ++k) {
      const Segment& s = g.curve[k];
      EXPECT_EQ(g.curveColours[k], 15) << "piece " << k;
      EXPECT_NEAR(std::abs(s.x2 - s.x1), 5, 1) << "piece " << k;
      EXPECT_EQ(s.x2 > s.x1, k < right) << "piece " << k;
      if (k > 0 && k != right) {
        EXPECT_EQ(s.x1, g.curve[k - 1].x2) << "piece " << k;
        EXPECT_EQ(s.y1, g.curve[k - 1].y2) << "piece " << k;
      }
    }
    ExpectPieceCount(right, a.maxX - p.x, "rightward");
    ExpectPieceCount(g.curve.size() - right, p.x, "leftward");
    EXPECT_GE(g.curve[right - 1].x2, a.maxX);
    EXPECT_LE(g.curve[right - 1].x2, a.maxX + 5);
    EXPECT_LE(g.curve.back().x2, 0);
    EXPECT_GE(g.curve.back().x2, -5);
  }
  // The first glide starts in the field's colour, the next two in the white of the curve before
  // them, the last in the new screen's own drawing colour (the border's).
  EXPECT_EQ(glides[0]->colourAtStart, fieldWindow.fieldColour);
  EXPECT_EQ(glides[1]->colourAtStart, 15);
  EXPECT_EQ(glides[2]->colourAtStart, 15);
  for (const auto& r : a.readouts) {
    ASSERT_LT(r.glide, glides.size());
    EXPECT_EQ(glides[r.glide]->shown.back(), r.text) << "glide " << r.glide;
  }
  // The point record holds where the last crosshair stopped.
  EXPECT_EQ(curvePoint.pointX, a.points[3].x);
  EXPECT_EQ(curvePoint.pointY, a.points[3].y);
  EXPECT_EQ(curvePoint.zoomFactor, 5.0);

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
  EXPECT_EQ(closing.lines, 0u);

  // Every pause of the script; the cursor steps add their delays to the timeline, and nothing else does.
  int64_t total = 0;
  for (const auto& c : log.Calls("Pause")) total += c.args[0];
  EXPECT_EQ(total, 47900);
  int64_t paused = 0, delayed = 0;
  for (const auto& adv : log.advances) (adv.kind == AdvanceKind::Pause ? paused : delayed) += adv.ms;
  EXPECT_EQ(paused, 47900);
  EXPECT_EQ(delayed, 15 * steps);
  EXPECT_EQ(machine.timeMs, 47900 + 15 * steps);

  // No curve is unstable: nothing goes to the console.
  EXPECT_TRUE(log.consoleLines.empty());
  EXPECT_TRUE(log.Calls("PlaceTextCursor").empty());
  for (const auto& c : log.Calls("DrawText")) EXPECT_EQ(c.text.find("SORRY"), std::string::npos) << c.text;

  // The start-up left the field window, the crosshair and the hooks as the curve scenes need them.
  EXPECT_EQ(fieldWindow.xMin, -3.0);
  EXPECT_EQ(fieldWindow.yMax, 3.0);
  EXPECT_EQ(fieldWindow.escapeBand, 60.0);
  EXPECT_TRUE(crosshairMode);
  EXPECT_NE(cursorBuffers.crossBlock, nullptr);
  EXPECT_EQ(cursorBuffers.topStrip, nullptr);
  EXPECT_EQ(programHooks.colourMode, &colourMode);
  EXPECT_EQ(programHooks.pixelToWorld, &PixelToField);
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

TEST_P(FieldDemoOnAdapter, WithoutCursorDelaysTheScriptTakesExactlyItsPauses) {
  machine.cursorDelayMs = 0;
  CallLog log;
  RunFieldDemo();
  EXPECT_EQ(machine.timeMs, 47900);
  // The steps are still there, each with its delay of 0.
  size_t steps = 0;
  for (const Point& p : GetParam().points) steps += GlidePositions(p).size();
  const auto delays = log.Calls("CursorDelay");
  EXPECT_EQ(delays.size(), steps);
  for (const auto& c : delays) EXPECT_EQ(c.args, std::vector<int32_t>{0});
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, FieldDemoOnAdapter,
    ::testing::Values(
        AdapterCase{InstalledAdapter::Ega, {3, 1}, {3, 1}, 44, 5, 14, 1024, 639, 349,
                    {{300, 140}, {300, 228}, {214, 35}, {320, 175}},
                    {{0, "(-0.1831,0.5931)"}, {1, "(-0.1831,-0.9198)"}, {2, "(-0.9906,2.3983)"},
                     {3, "(0.0047,-0.0086)"}}},
        AdapterCase{InstalledAdapter::Cga, {1, 2}, {1, 4}, 20, 3, 8, 896, 639, 199,
                    {{300, 80}, {300, 130}, {214, 20}, {320, 100}},
                    {{0, "(-0.1831,0.5879)"}}},
        AdapterCase{InstalledAdapter::Hercules, {7, 0}, {7, 0}, 44, 5, 14, 1260, 719, 347,
                    {{338, 139}, {338, 227}, {241, 35}, {360, 174}},
                    {{0, "(-0.1794,0.5965)"}}}),
    [](const auto& info) { return std::string(InstalledAdapterName(info.param.adapter)); });

std::vector<std::vector<int32_t>> FieldLines(const std::vector<LoggedCall>& calls) {
  std::vector<std::vector<int32_t>> out;
  for (const LoggedCall& c : calls) {
    if (c.op == "DrawLine" || c.op == "DrawRectangle") out.push_back(c.args);
  }
  return out;
}

// With an equation of the person's the run is its field on its window, held 4000 ms, then the
// ending; dy/dx = sin(x + y) on the built-in window gives the field of the script's third scene.
// A reset for a replay keeps the equation.
TEST(FieldDemo, ThePersonsEquationTakesThePlaceOfTheScript) {
  for (InstalledAdapter adapter : {InstalledAdapter::Cga, InstalledAdapter::Ega, InstalledAdapter::Hercules}) {
    SCOPED_TRACE(InstalledAdapterName(adapter));
    FreshFieldDemo(adapter);
    std::vector<std::vector<int32_t>> builtInField;
    {
      CallLog log;
      RunFieldDemo();
      // The script's first lines are the field of its third scene, up to its rectangle.
      for (const auto& line : FieldLines(log.calls)) {
        builtInField.push_back(line);
        if (line.size() == 4 && line[0] == 0 && line[1] == 0 && line[2] == adapterProfile.maxX) break;
      }
    }

    FreshFieldDemo(adapter);
    GiveUserEquation("dy/dx = sin(x + y)");
    CallLog log;
    ASSERT_EQ(RunFieldDemo(), 0);
    EXPECT_EQ(FieldLines(log.calls), builtInField);
    EXPECT_EQ(machine.timeMs, 4000);
    const auto scenes = log.Calls("Scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].text, "The field of your equation");
    EXPECT_EQ(log.calls.back().op, "SetTextScreen");
    EXPECT_FALSE(machine.graphicsOpen);

    // Another window: its bounds and scales.
    FreshFieldDemo(adapter);
    GiveUserEquation("dy/dx = x*y", -10.0, 2.0, 0.0, 1.0);
    RunFieldDemo();
    EXPECT_EQ(fieldWindow.xMin, -10.0);
    EXPECT_EQ(fieldWindow.yMax, 1.0);
    EXPECT_EQ(fieldWindow.xScale, adapterProfile.maxX / 12.0);
    EXPECT_EQ(fieldWindow.escapeBand, 10.0);

    ResetFieldDemo();
    EXPECT_TRUE(userEquation.given);
    ForgetUserEquation();
  }
}

TEST(FieldDemo, ResetGivesEveryRecordBackItsStartingValues) {
  FreshFieldDemo(InstalledAdapter::Ega);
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
  EXPECT_EQ(cursorBuffers.crossBlock, nullptr);
  EXPECT_EQ(programHooks.pixelToWorld, nullptr);
  EXPECT_EQ(curvePoint.pointX, 0);
  EXPECT_EQ(curvePoint.pointY, 0);
  EXPECT_EQ(curvePoint.zoomFactor, 0.0);
}

}  // namespace
}  // namespace torvashow
