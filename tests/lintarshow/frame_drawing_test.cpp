#include "lintarshow/frame_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "curve_demo_fixture.h"
#include "displaykit/graphics/graphics.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {
namespace {

using Line = std::array<int32_t, 4>;

std::vector<Line> DrawnLines(const CallLog& log) {
  std::vector<Line> out;
  for (const LoggedCall& c : log.Calls("DrawLine"))
    out.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
  return out;
}

// The drawing calls in order: a colour as {colour}, a line as its four end-point coordinates.
std::vector<std::vector<int32_t>> DrawingCalls(const CallLog& log) {
  std::vector<std::vector<int32_t>> out;
  for (const LoggedCall& c : log.calls) {
    if (c.op == "DrawLine" || c.op == "SetDrawColour") out.push_back(c.args);
  }
  return out;
}

// A window of -1..1 in x and y over the whole screen of the current mode.
PlotFrame CentredFrame() {
  PlotFrame f;
  f.xLeft = -1.0;
  f.yTop = 1.0;
  f.xScale = adapterProfile.maxX / 2.0;
  f.yScale = adapterProfile.maxY / 2.0;
  f.paramStep = 0.1;
  return f;
}

struct AxesCase {
  InstalledAdapter adapter;
  bool colour;
  int16_t maxX;
  int16_t maxY;
  int xDashes;
  int32_t xLastStart;
  int32_t xDash;
  int yDashes;
  int32_t yLastStart;
};

TEST(DrawAxes, DashCountsAndPositionsOnEveryScreen) {
  const AxesCase cases[] = {
      {InstalledAdapter::Ega, true, 639, 349, 27, 624, 16, 30, 348},
      {InstalledAdapter::Ega, false, 639, 349, 27, 624, 16, 30, 348},
      {InstalledAdapter::Cga, true, 319, 199, 27, 312, 8, 17, 192},
      {InstalledAdapter::Cga, false, 639, 199, 27, 624, 16, 17, 192},
      {InstalledAdapter::Hercules, true, 719, 347, 30, 696, 16, 29, 336},
      {InstalledAdapter::Hercules, false, 719, 347, 30, 696, 16, 29, 336},
  };
  for (const AxesCase& c : cases) {
    SCOPED_TRACE(AdapterName(c.adapter) + (c.colour ? " colour" : " high-res"));
    StartCurveDemo(c.adapter);
    colourMode = c.colour;
    adapterProfile.screenMode = c.colour ? kColourGraphicsMode : kHighResGraphicsMode;
    SetScreenMode();
    ASSERT_EQ(adapterProfile.maxX, c.maxX);
    ASSERT_EQ(adapterProfile.maxY, c.maxY);
    const PlotFrame f = CentredFrame();
    const int32_t row = (c.maxY + 1) / 2;  // the centre, maxY / 2, rounded up from the half
    const int32_t column = (c.maxX + 1) / 2;

    CallLog log;
    DrawAxes(f);
    const std::vector<Line> lines = DrawnLines(log);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.xDashes + c.yDashes));
    const int32_t xPitch = c.xDash + c.xDash / 2;
    for (int k = 0; k < c.xDashes; ++k) {
      EXPECT_EQ(lines[k], (Line{k * xPitch, row, k * xPitch + c.xDash, row})) << "x dash " << k;
    }
    EXPECT_EQ(lines[c.xDashes - 1][0], c.xLastStart);
    for (int k = 0; k < c.yDashes; ++k) {
      EXPECT_EQ(lines[c.xDashes + k], (Line{column, k * 12, column, k * 12 + 8})) << "y dash " << k;
    }
    EXPECT_EQ(lines.back()[1], c.yLastStart);
    const std::vector<LoggedCall> colours = log.Calls("SetDrawColour");
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].args[0], c.adapter == InstalledAdapter::Cga ? 3 : 7);
    EXPECT_EQ(plotState.plotColour[0], colours[0].args[0]);
  }
}

TEST(DrawAxes, AnAxisOnTheWindowEdgeOrOutsideItIsNotDrawn) {
  StartCurveDemo(InstalledAdapter::Ega);
  struct Case {
    double xLeft;
    double yTop;
    bool xAxis;  // y = 0 strictly inside
    bool yAxis;  // x = 0 strictly inside
  };
  // The window is 2 units wide and high (see CentredFrame).
  const Case cases[] = {{-1.0, 0.0, false, true}, {-1.0, 2.0, false, true}, {0.0, 1.0, true, false},
                        {-2.0, 1.0, true, false}, {0.5, 3.0, false, false}, {-1.0, 1.0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "xLeft " << c.xLeft << " yTop " << c.yTop);
    PlotFrame f = CentredFrame();
    f.xLeft = c.xLeft;
    f.yTop = c.yTop;
    CallLog log;
    DrawAxes(f);
    size_t horizontal = 0;
    size_t vertical = 0;
    for (const Line& l : DrawnLines(log)) (l[1] == l[3] ? horizontal : vertical)++;
    EXPECT_EQ(horizontal, c.xAxis ? 27u : 0u);
    EXPECT_EQ(vertical, c.yAxis ? 30u : 0u);
  }
}

// A window of 2e-200 around 0 (your own curve x = 1e-200 t): both axes as on any centred window.
TEST(DrawAxes, ATinyWindowAroundZeroStillHasItsAxes) {
  StartCurveDemo(InstalledAdapter::Ega);
  PlotFrame f = CentredFrame();
  f.xLeft = -1e-200;
  f.yTop = 1e-200;
  f.xScale = adapterProfile.maxX / 2e-200;
  f.yScale = adapterProfile.maxY / 2e-200;
  CallLog log;
  DrawAxes(f);
  size_t horizontal = 0;
  size_t vertical = 0;
  for (const Line& l : DrawnLines(log)) (l[1] == l[3] ? horizontal : vertical)++;
  EXPECT_EQ(horizontal, 27u);
  EXPECT_EQ(vertical, 30u);
}

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCurveDemo(InstalledAdapter::Ega);
    plotState.curveFamily = 5;  // curve 1 is x = t, y = t / 7
    frame.xLeft = 0.0;
    frame.yTop = 0.0;
    frame.yScale = 1e-9;  // every row is 0: only the columns move
  }
  PlotFrame frame;
};

// Columns round(t / 4) with a base step of 1: 0, 0 (same pixel: the step doubles to 2), 1 (a move
// of 1 keeps it), 1 (doubles to 4), 2, 3, 4 and the clamped end at t = 20.
TEST_F(TraceTest, TheStepDoublesOnTheSamePixelAndStaysAfterShortMoves) {
  frame.xScale = 0.25;
  frame.paramStep = 1.0;
  CurvePiece piece{0.0, 20.0, nullptr};
  CallLog log;
  TraceCurvePiece(frame, 1, 9, piece);
  const std::vector<Line> expected = {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 2, 0},
                                      {2, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 5, 0}};
  EXPECT_EQ(DrawnLines(log), expected);
  ASSERT_EQ(log.Calls("SetDrawColour").size(), 1u);
  EXPECT_EQ(log.Calls("SetDrawColour")[0].args[0], 9);
}

// Off screen the columns saturate at -32767, so the samples share a pixel and the step doubles
// 1, 2, 4, 8. Coming back: a move of exactly 4 keeps the step 8, the following move of 8 returns
// it to 1, a move of 1 keeps it.
TEST_F(TraceTest, TheStepReturnsToTheBaseAfterAMoveOfMoreThanFourPixels) {
  frame.xScale = 1.0;
  frame.paramStep = 1.0;
  CurvePiece piece{-32778.0, -32753.0, nullptr};
  CallLog log;
  TraceCurvePiece(frame, 1, 9, piece);
  const std::vector<Line> expected = {{-32767, 0, -32767, 0}, {-32767, 0, -32767, 0}, {-32767, 0, -32767, 0},
                                      {-32767, 0, -32763, 0}, {-32763, 0, -32755, 0}, {-32755, 0, -32754, 0},
                                      {-32754, 0, -32753, 0}};
  EXPECT_EQ(DrawnLines(log), expected);
}

TEST_F(TraceTest, APieceOfOneParameterValueIsOneLineOfOnePixel) {
  frame.xScale = 10.0;
  frame.paramStep = 0.5;
  CurvePiece piece{3.0, 3.0, nullptr};
  CallLog log;
  TraceCurvePiece(frame, 1, 9, piece);
  EXPECT_EQ(DrawnLines(log), (std::vector<Line>{{30, 0, 30, 0}}));
}

TEST_F(TraceTest, TheLastStepIsCutShortToLandOnTEnd) {
  frame.xScale = 1.0;
  frame.paramStep = 3.0;
  CurvePiece piece{0.0, 10.0, nullptr};
  CallLog log;
  TraceCurvePiece(frame, 1, 9, piece);
  EXPECT_EQ(DrawnLines(log), (std::vector<Line>{{0, 0, 3, 0}, {3, 0, 6, 0}, {6, 0, 9, 0}, {9, 0, 10, 0}}));
}

// Curves of the person's with gaps, on a window of -1..1 both ways at steps of 0.25 (every move
// is more than 4 pixels, so the step stays at its base): no line reaches into a gap, each finite
// stretch is its own chain, and a lone finite sample shows as its pixel.
TEST(TraceCurvePiece, AGapLiftsThePenAndTheNextFiniteSampleStartsANewLine) {
  StartCurveDemo(InstalledAdapter::Ega);
  plotState.curveFamily = kFormulaFamily;
  PlotFrame f = CentredFrame();
  f.paramStep = 0.25;
  const auto at = [&](double x, double y) {
    const PixelPoint p = WorldToScreen(f, x, y);
    return std::array<int32_t, 2>{p.column, p.row};
  };
  const auto line = [&](double x0, double y0, double x1, double y1) {
    const auto a = at(x0, y0);
    const auto b = at(x1, y1);
    return Line{a[0], a[1], b[0], b[1]};
  };
  const struct {
    const char* typed;
    double tStart;
    std::vector<Line> lines;
  } cases[] = {
      // Finite at -1 .. -0.5 and 0.5 .. 1 (sqrt(0) at the ends of the gap): two chains.
      {"y = sqrt(x^2 - 0.25)", -1.0,
       {line(-1.0, std::sqrt(0.75), -0.75, std::sqrt(0.3125)), line(-0.75, std::sqrt(0.3125), -0.5, 0.0),
        line(0.5, 0.0, 0.75, std::sqrt(0.3125)), line(0.75, std::sqrt(0.3125), 1.0, std::sqrt(0.75))}},
      // Finite only at 0: a pixel.
      {"y = sqrt(-x^2)", -1.0, {line(0.0, 0.0, 0.0, 0.0)}},
      // The first samples are gaps: the curve starts at the first positive one.
      {"y = x*ln(x + 1)", -1.0, {line(-0.75, -0.75 * std::log(0.25), -0.5, -0.5 * std::log(0.5)),
                                 line(-0.5, -0.5 * std::log(0.5), -0.25, -0.25 * std::log(0.75)),
                                 line(-0.25, -0.25 * std::log(0.75), 0.0, 0.0),
                                 line(0.0, 0.0, 0.25, 0.25 * std::log(1.25)),
                                 line(0.25, 0.25 * std::log(1.25), 0.5, 0.5 * std::log(1.5)),
                                 line(0.5, 0.5 * std::log(1.5), 0.75, 0.75 * std::log(1.75)),
                                 line(0.75, 0.75 * std::log(1.75), 1.0, std::log(2.0))}},
      // A lone finite sample at the end of the piece.
      {"y = sqrt(x - 1)", -1.0, {line(1.0, 0.0, 1.0, 0.0)}},
      // Nothing finite: nothing drawn.
      {"y = ln(-1 - x^2)", -1.0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GiveUserCurves(CurveFormulaKind::Rectangular, {c.typed});
    CurvePiece piece{c.tStart, 1.0, nullptr};
    CallLog log;
    WithArithmeticTraps([&] { TraceCurvePiece(f, 1, 9, piece); });
    EXPECT_EQ(DrawnLines(log), c.lines);
  }
  ForgetUserCurves();
}

// A fault of the plotter's own arithmetic in a piece of the person's curve, traced under one hold
// of the traps, still stops the run where it belongs, after the same lines. On a window whose y
// scale is 1e300 the mapping of a value of 1e100 overflows; the formula is 0 up to x = a and 1e100
// past it, and the samples lie 0.1 apart (every move more than 4 pixels: the step stays at its
// base), so the stop comes at the first sample past a, after one line for each sample before it.
// The stop (SIGFPE, as a run-time stop ends the run) reports the lines drawn before it.
const CallLog* linesBeforeStop = nullptr;

TEST(TraceCurvePiece, AFaultOfItsOwnArithmeticStopsWhereItBelongsAfterTheSameLines) {
  static constexpr int kStopped = 10;  // exit code kStopped + lines drawn before the stop
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int before : {0, 1, 7, 18, 19}) {
    SCOPED_TRACE(before);
    StartCurveDemo(InstalledAdapter::Ega);
    plotState.curveFamily = kFormulaFamily;
    PlotFrame f = CentredFrame();
    f.yTop = 0.0;
    f.yScale = 1e300;
    const double a = -1.0 + (before + 0.5) * 0.1;
    char typed[120];
    // (|d| + d)/d is 2 for d > 0 and 0 for d < 0.
    std::snprintf(typed, sizeof typed, "y = (abs(x - %.17g) + (x - %.17g))/(x - %.17g)*5e99", a, a, a);
    GiveUserCurves(CurveFormulaKind::Rectangular, {typed});
    const CurvePiece piece{-1.0, 1.0, nullptr};
    EXPECT_EXIT(
        {
          CallLog log;
          linesBeforeStop = &log;
          std::signal(SIGFPE, [](int) {
            std::_Exit(kStopped + static_cast<int>(linesBeforeStop->Calls("DrawLine").size()));
          });
          WithArithmeticTraps([&] { TraceCurvePiece(f, 1, 9, piece); });
        },
        testing::ExitedWithCode(kStopped + before), "");
  }
  ForgetUserCurves();
}

TEST(DrawFrame, BorderAxesThenEachPieceOfEachCurveInItsColour) {
  StartCurveDemo(InstalledAdapter::Ega);
  plotState.curveFamily = 5;
  plotState.curveCount = 2;
  colourMode = true;
  PlotFrame f;
  f.xLeft = 0.0;  // x = 0 on the left edge: no y axis
  f.yTop = 0.0;   // y = 0 on the top edge: no x axis
  f.xScale = 1.0;
  f.yScale = 1e-9;
  f.paramStep = 2.0;
  CurvePiece second{10.0, 12.0, nullptr};
  CurvePiece first{2.0, 4.0, &second};
  CurvePiece other{20.0, 21.0, nullptr};
  f.curves[1] = &first;
  f.curves[2] = &other;

  CallLog log;
  DrawFrame(f);
  const std::vector<std::vector<int32_t>> expected = {
      {15}, {0, 0, 639, 0}, {0, 349, 639, 349}, {0, 0, 0, 349}, {639, 0, 639, 349}, {7}, {9}, {2, 0, 4, 0},
      {9},  {10, 0, 12, 0},  // separate chains, no joining line
      {11}, {20, 0, 21, 0},
  };
  EXPECT_EQ(DrawingCalls(log), expected);
  EXPECT_EQ(adapterProfile.screenMode, kColourGraphicsMode);
  EXPECT_EQ(plotState.plotColour[0], 7);

  // With one curve the second list is not looked at; an empty list draws nothing.
  plotState.curveCount = 1;
  f.curves[1] = nullptr;
  log.Clear();
  DrawFrame(f);
  EXPECT_EQ(DrawnLines(log).size(), 4u);
}

TEST(DrawFrame, TheModeFollowsColourModeAndClearsTheScreen) {
  StartCurveDemo(InstalledAdapter::Cga);
  DrawLine(100, 50, 110, 50);
  ASSERT_NE(PixelAt(105, 50), 0);
  plotState.curveCount = 1;
  PlotFrame f = CentredFrame();
  f.curves[1] = nullptr;
  colourMode = false;
  DrawFrame(f);
  EXPECT_EQ(adapterProfile.screenMode, kHighResGraphicsMode);
  EXPECT_EQ(adapterProfile.maxX, 639);
  EXPECT_EQ(PixelAt(105, 50), 0);
  EXPECT_NE(PixelAt(639, 0), 0) << "border at the high-resolution width";
  colourMode = true;
  DrawFrame(f);
  EXPECT_EQ(adapterProfile.maxX, 319);
  EXPECT_NE(PixelAt(319, 199), 0);
}

}  // namespace
}  // namespace lintarshow
