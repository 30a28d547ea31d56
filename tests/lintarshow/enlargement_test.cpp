#include "lintarshow/enlargement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "curve_demo_fixture.h"
#include "displaykit/graphics/machine.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {
namespace {

class EnlargeFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { StartCurveDemo(InstalledAdapter::Ega); }
  void TearDown() override { ResetCurveDemo(); }
};

// The line y = x / 7 (x = t) through the child window x 100 .. 227.8, y -19.8 .. 50: the parent
// shows x from 0 at one column per unit, the box's corner is at (100, 50), and the factor is 5.
// Every sample of t in 90 .. 240 lies inside the window in y, so x alone decides.
struct LineCase {
  const char* what;
  double step;
  Pieces parent;
  Pieces child;
};

TEST_F(EnlargeFrameTest, EachVisibleRunBecomesOnePieceWithOneStepMargins) {
  const LineCase cases[] = {
      {"a run from the parent piece's first sample keeps its tStart; one to its end keeps tEnd", 1.0,
       {{110, 120}}, {{110, 120}}},
      {"a run to the end keeps tEnd although the point at tEnd is outside", 1.0, {{220, 227.9}}, {{220, 227.9}}},
      {"a run that starts inside the piece begins one step before its first inside sample", 4.0,
       {{90, 200}}, {{98, 200}}},
      {"one step back lands exactly on tStart", 1.0, {{99, 200}}, {{99, 200}}},
      {"entering only at the clamped last sample: from one step before tEnd", 3.0, {{90, 100}}, {{97, 100}}},
      {"entering only at the clamped last sample, one step back would leave the piece", 3.0, {{99, 100}},
       {{100, 100}}},
      {"leaving at t with t + h within the piece ends at t + h", 4.0, {{90, 240}}, {{98, 234}}},
      {"leaving at t with t + h exactly at tEnd ends at t + h", 4.0, {{90, 234}}, {{98, 234}}},
      {"leaving at t with t + h beyond tEnd ends at t", 4.0, {{90, 232}}, {{98, 230}}},
      {"a piece that starts exactly on the left edge starts inside", 5.0, {{100, 110}}, {{100, 110}}},
      {"pieces of the parent in order; one that misses the window adds nothing", 1.0,
       {{0, 50}, {110, 120}, {200, 240}}, {{110, 120}, {200, 229}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlotArena();
    plotState.curveFamily = 5;
    plotState.curveCount = 1;
    PlotFrame* frame = MakeParent(0.0, 100.0, 1.0, 1.0, c.step, c.parent);
    EnlargeFrame(frame, 100, 50, 5.0);
    EXPECT_EQ(PiecesOf(frame->curves[1]), c.child);
  }
}

TEST_F(EnlargeFrameTest, ACurveWithNoVisibleSampleHasNoListAndKeepsNoRecord) {
  plotState.curveFamily = 5;
  plotState.curveCount = 2;
  PlotFrame* frame = MakeParent(0.0, 100.0, 1.0, 1.0, 1.0, {{0.5, 50}}, {{230, 240}});
  const int32_t before = PlotArenaRecordsInUse();
  EnlargeFrame(frame, 100, 50, 5.0);
  EXPECT_EQ(frame->curves[1], nullptr) << "x = t never reaches 100";
  EXPECT_EQ(frame->curves[2], nullptr) << "x = t starts beyond 227.8";
  // The child, and curve 1's unfilled head (a spare of an earlier curve stays taken); curve 2's
  // head is the last record taken and goes back.
  EXPECT_EQ(PlotArenaRecordsInUse(), before + 2);
}

// y = sin x (x = t) in the window y 0.5 .. 1.5: the curve goes in and out twice over one piece.
TEST_F(EnlargeFrameTest, TwoCrossingsOfOnePieceGiveTwoPiecesInOrder) {
  plotState.curveFamily = 1;
  plotState.curveCount = 1;
  PlotFrame* frame = MakeParent(-1.0, 1.5, 1.0, 349.0 / 5.0, 0.1, {{0.0, 10.0}});
  EnlargeFrame(frame, 0, 0, 5.0);
  const Pieces pieces = PiecesOf(frame->curves[1]);
  ASSERT_EQ(pieces.size(), 2u);
  // sin 0.5 < 0.5 < sin 0.6; sin 2.6 > 0.5 > sin 2.7; sin 6.8 < 0.5 < sin 6.9; sin 8.9 > 0.5 > sin 9.
  EXPECT_NEAR(pieces[0].first, 0.5, 1e-9);
  EXPECT_NEAR(pieces[0].second, 2.8, 1e-9);
  EXPECT_NEAR(pieces[1].first, 6.8, 1e-9);
  EXPECT_NEAR(pieces[1].second, 9.1, 1e-9);
}

TEST_F(EnlargeFrameTest, TheChildIsLinkedScaledDrawnAndDesignatedByTheReference) {
  plotState.curveFamily = 5;
  plotState.curveCount = 1;
  // The child's window: x 100 .. 227.8, y 2.55 .. 20, which holds y = t / 7 for t 110 .. 120.
  PlotFrame* parent = MakeParent(0.0, 32.5, 1.0, 4.0, 0.5, {{110, 120}});
  PlotFrame* frame = parent;
  CallLog log;
  EnlargeFrame(frame, 100, 50, 5.0);

  ASSERT_NE(frame, parent);
  EXPECT_EQ(frame->xLeft, 100.0);
  EXPECT_EQ(frame->yTop, 20.0);
  EXPECT_EQ(frame->xScale, 5.0);
  EXPECT_EQ(frame->yScale, 20.0);
  EXPECT_EQ(frame->paramStep, 0.1);
  EXPECT_EQ(frame->level, 2);
  EXPECT_EQ(frame->parent, parent);
  EXPECT_EQ(frame->child, nullptr);
  EXPECT_EQ(frame->curves[2], nullptr);
  EXPECT_EQ(parent->child, frame);
  EXPECT_EQ(plotState.enlargedFrame, frame);
  EXPECT_EQ(PiecesOf(parent->curves[1]), (Pieces{{110, 120}})) << "the parent keeps its pieces";

  // The redraw: a new screen, the border, then the child's piece at the child's own step.
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.Calls("OpenGraphics").size(), 1u) << "a new screen";
  const std::vector<Line> lines = LinesOf(log.calls);
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], (Line{0, 0, 639, 0}));
  const PixelPoint start = MapCurvePoint(*frame, 1, 110.0);
  const PixelPoint end = MapCurvePoint(*frame, 1, 120.0);
  EXPECT_EQ(lines[4][0], start.column) << "no axes: the window holds neither x = 0 nor y = 0";
  EXPECT_EQ(lines[4][1], start.row);
  EXPECT_EQ(lines.back()[2], end.column);
  EXPECT_EQ(lines.back()[3], end.row);
}

// Doubling the parent's step doubles the scan step and the child's step.
TEST_F(EnlargeFrameTest, TheParentStepDecidesTheScanAndTheChildStep) {
  plotState.curveFamily = 5;
  plotState.curveCount = 1;
  PlotFrame* parent = MakeParent(0.0, 100.0, 1.0, 1.0, 2.0, {{90, 240}});
  PlotFrame* frame = parent;
  EnlargeFrame(frame, 100, 50, 5.0);
  EXPECT_EQ(frame->paramStep, 0.4);
  EXPECT_EQ(PiecesOf(frame->curves[1]), (Pieces{{98, 230}}));

  parent->paramStep = parent->paramStep * 2.0;
  frame = parent;
  EnlargeFrame(frame, 100, 50, 5.0);
  EXPECT_EQ(frame->paramStep, 0.8);
  EXPECT_EQ(PiecesOf(frame->curves[1]), (Pieces{{98, 234}}));
}

TEST_F(EnlargeFrameTest, ReEnlargingTheSameParentReusesTheArenaAndEnlargingTheChildKeepsIt) {
  plotState.curveFamily = 5;
  plotState.curveCount = 2;
  PlotFrame* parent = MakeParent(0.0, 100.0, 1.0, 1.0, 1.0, {{90, 150}, {200, 240}}, {{0.5, 240}});
  PlotFrame* frame = parent;
  EnlargeFrame(frame, 100, 50, 5.0);
  PlotFrame* firstChild = frame;
  const int32_t afterFirst = PlotArenaRecordsInUse();
  ASSERT_EQ(PiecesOf(firstChild->curves[1]).size(), 2u);

  // A grandchild, then the parent enlarged again at another place: the first child and the
  // grandchild go back, and the new child is built where the first one stood.
  EnlargeFrame(frame, 10, 10, 5.0);
  ASSERT_EQ(frame->parent, firstChild);
  EXPECT_GT(PlotArenaRecordsInUse(), afterFirst) << "enlarging the child keeps its ancestors";

  frame = parent;
  EnlargeFrame(frame, 120, 60, 5.0);
  EXPECT_EQ(frame, firstChild);
  EXPECT_EQ(parent->child, frame);
  EXPECT_EQ(frame->xLeft, 120.0);
  EXPECT_LE(PlotArenaRecordsInUse(), afterFirst);

  for (int n = 0; n < 3; ++n) {
    frame = parent;
    EnlargeFrame(frame, 100, 50, 5.0);
    EXPECT_EQ(PlotArenaRecordsInUse(), afterFirst) << "the same enlargement, the same records";
  }
}

// The count before an enlargement is what EnlargeFrame then takes at its peak: the spare of the
// last curve goes back, so one record fewer stays taken. The window it reports is the child's.
TEST_F(EnlargeFrameTest, TheRecordCountAndTheWindowAreThoseOfTheEnlargementToCome) {
  struct Case {
    const char* what;
    Pieces curve1, curve2;
    int16_t boxX, boxY;
    int32_t records;
  };
  const Case cases[] = {
      {"no curve in the window: the frame and both heads", {{0.5, 50}}, {{230, 240}}, 100, 50, 3},
      {"one run each", {{110, 120}}, {{90, 240}}, 100, 50, 5},
      {"three runs of curve 1 over three parent pieces", {{95, 105}, {110, 120}, {200, 240}}, {{0.5, 10}}, 100, 50, 6},
      {"the same curves seen from another box", {{95, 105}, {110, 120}, {200, 240}}, {{0.5, 10}}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlotArena();
    plotState.curveFamily = 5;
    plotState.curveCount = 2;
    PlotFrame* frame = MakeParent(0.0, 100.0, 1.0, 1.0, 1.0, c.curve1, c.curve2);
    const PlotFrame window = EnlargedWindow(*frame, c.boxX, c.boxY, 5.0);
    const int32_t count = EnlargementRecordCount(*frame, c.boxX, c.boxY, 5.0);
    EXPECT_EQ(count, c.records);
    const int32_t before = PlotArenaRecordsInUse();
    EnlargeFrame(frame, c.boxX, c.boxY, 5.0);
    EXPECT_EQ(PlotArenaRecordsInUse(), before + count - 1);
    EXPECT_EQ(window.xLeft, frame->xLeft);
    EXPECT_EQ(window.yTop, frame->yTop);
    EXPECT_EQ(window.xScale, frame->xScale);
    EXPECT_EQ(window.yScale, frame->yScale);
    EXPECT_EQ(window.paramStep, frame->paramStep);
    EXPECT_EQ(window.level, frame->level);
    EXPECT_EQ(plotState.enlargedFrame, frame) << "counting left enlargedFrame alone";
  }
}

TEST_F(EnlargeFrameTest, ALevelZeroFrameIsRefusedWithThreeLowIntensityLinesAndNoRedraw) {
  plotState.curveFamily = 5;
  plotState.curveCount = 1;
  PlotFrame* frame = MakeParent(0.0, 100.0, 1.0, 1.0, 1.0, {{110, 120}});
  frame->level = 0;
  PlotFrame* earlierChild = TakePlotFrame();
  frame->child = earlierChild;
  PlotFrame* const original = frame;
  PlotFrame* const enlarged = plotState.enlargedFrame;
  const int32_t records = PlotArenaRecordsInUse();
  DrawFrame(*frame);
  const std::vector<uint8_t> pixels = machine.screen.pixels;

  CallLog log;
  EnlargeFrame(frame, 100, 50, 5.0);

  EXPECT_EQ(frame, original);
  EXPECT_EQ(frame->child, earlierChild) << "the earlier child is not released";
  EXPECT_EQ(plotState.enlargedFrame, enlarged);
  EXPECT_EQ(PlotArenaRecordsInUse(), records);
  EXPECT_EQ(PiecesOf(frame->curves[1]), (Pieces{{110, 120}}));

  std::vector<std::string> ops;
  for (const LoggedCall& c : log.calls) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"SetLowIntensity", "ConsoleLine", "ConsoleLine", "ConsoleLine"}))
      << "no new screen and no drawing";
  EXPECT_EQ(log.consoleLines, (std::vector<std::string>{kLevelZeroMessage[0], kLevelZeroMessage[1],
                                                        kLevelZeroMessage[2]}));
  EXPECT_TRUE(machine.console.lowIntensity);
  EXPECT_EQ(log.consoleLines[2], "Sorry.  Press <Enter> to return to main menu.");

  // The console lines show in the first three text rows of the graphics screen (14 pixels each
  // on EGA); below them the plot stays as it was.
  const size_t textRows = static_cast<size_t>(3 * 14 * machine.screen.width);
  EXPECT_NE(std::vector<uint8_t>(pixels.begin(), pixels.begin() + textRows),
            std::vector<uint8_t>(machine.screen.pixels.begin(), machine.screen.pixels.begin() + textRows));
  EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + textRows, pixels.end()),
            std::vector<uint8_t>(machine.screen.pixels.begin() + textRows, machine.screen.pixels.end()));
}

// The window x -20 .. 44 (639 / 9.984375 = 64), y -2 .. 2 (349 / 87.25 = 4): points on each
// edge are inside, the next real beyond it is outside.
TEST_F(EnlargeFrameTest, PointInFrameCountsEveryEdgeAsInside) {
  PlotFrame window;
  window.xLeft = -20.0;
  window.yTop = 2.0;
  window.xScale = 639.0 / 64.0;
  window.yScale = 349.0 / 4.0;
  plotState.enlargedFrame = &window;
  const WorldPoint far = FrameFarCorner(window.xLeft, window.yTop, window.xScale, window.yScale);
  ASSERT_EQ(far.x, 44.0);
  ASSERT_EQ(far.y, -2.0);

  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int16_t family;  // 1: y = sin x, for the x edges; 5: y = x / 7, for the y edges
    double t;
    bool inside;
  };
  const Case cases[] = {
      {"left edge", 1, -20.0, true},
      {"left of it", 1, std::nextafter(-20.0, -inf), false},
      {"right edge", 1, 44.0, true},
      {"right of it", 1, std::nextafter(44.0, inf), false},
      {"top edge", 5, 14.0, true},
      {"above it", 5, 14.5, false},
      {"bottom edge", 5, -14.0, true},
      {"below it", 5, -14.5, false},
      {"inside", 5, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plotState.curveFamily = c.family;
    EXPECT_EQ(PointInFrame(1, c.t), c.inside);
  }
}

TEST(ScaleBoxToAdapter, RescalesFromTheCgaScreenOfTheSceneMode) {
  struct Case {
    InstalledAdapter adapter;
    bool colour;
    int16_t x, y;
    int16_t wantX, wantY;
  };
  const Case cases[] = {
      {InstalledAdapter::Cga, true, 150, 80, 150, 80},
      {InstalledAdapter::Cga, false, 639, 199, 639, 199},
      {InstalledAdapter::Ega, true, 150, 80, 300, 140},
      {InstalledAdapter::Ega, true, 153, 100, 306, 175},
      {InstalledAdapter::Ega, true, 319, 199, 639, 349},
      {InstalledAdapter::Ega, true, 160, 0, 321, 0},  // 320.5016 rounds up
      {InstalledAdapter::Ega, false, 150, 80, 150, 140},
      {InstalledAdapter::Hercules, true, 150, 80, 338, 139},
      {InstalledAdapter::Hercules, true, 153, 100, 345, 174},
      {InstalledAdapter::Hercules, false, 639, 199, 719, 347},
      {InstalledAdapter::Hercules, false, 150, 80, 169, 139},
      {InstalledAdapter::Ega, true, -10, -5, -20, -9},  // halves and negatives round away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AdapterName(c.adapter) << (c.colour ? " colour " : " high-res ") << c.x
                                    << "," << c.y);
    StartCurveDemo(c.adapter);
    colourMode = c.colour;
    int16_t x = c.x;
    int16_t y = c.y;
    ScaleBoxToAdapter(x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
  ResetCurveDemo();
}

}  // namespace
}  // namespace lintarshow
