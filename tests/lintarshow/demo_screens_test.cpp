/*
 * Draws each of the five demo screens by itself and checks the fitted window, the drawn lines, the
 * frame left in plotState and the labels. Screens() is the shared table of expectations, and most
 * tests walk it, many on every plot adapter. StartCurveDemo must come before each case, since the
 * screens draw into the shared scene frame and the expected widths are read from the detected
 * adapter's profile.
 */
#include "lintarshow/demo_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curve_demo_fixture.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"

namespace lintarshow {
namespace {

// A label's place: x in pixels, the row as a text row counted from 1, which keeps the table
// independent of the adapter's character height.
struct Label {
  int32_t x;
  int16_t textRow;
  std::string text;
};

struct ScreenCase {
  const char* name;
  void (*show)();
  int16_t curveCount;
  int16_t curveFamily;
  bool colour;
  double drawingStep;
  double tStart;
  double tEnd;
  double xWindow;  // the visible x range is -xWindow .. xWindow
  double yWindow;
  std::vector<Label> labels;
};

// The windows agree with the extreme plotted points widened by 4 percent in x and 10 percent in y.
// For the curve pair the last point is at 0.01 + 116 * 0.3 = 34.81: times 1.04 that is 36.2024,
// and 34.81 / 7 times 1.1 is 5.4701.
const std::vector<ScreenCase>& Screens() {
  static const std::vector<ScreenCase> screens = {
      {"rectangular",
       &ShowRectangularScreen,
       2,
       1,
       true,
       0.05,
       -3.0,
       3.0,
       3.1200,
       1.0995,
       {{2, 2, "y=sin(4x)"}, {2, 24, "y=sin(x)"}}},
      {"polar", &ShowPolarScreen, 1, 2, true, 0.03, -3.15, 3.15, 1.5077, 1.0516, {{2, 24, "r=sin(6t)"}}},
      {"parametric",
       &ShowParametricScreen,
       1,
       3,
       false,
       0.03,
       -3.15,
       3.15,
       1.0400,
       1.0992,
       {{10, 23, "x=cos(3t)"}, {10, 24, "y=sin(5t)"}}},
      {"section", &ShowSectionScreen, 1, 4, true, 0.1, -3.15, 3.15, 3.1135, 1.9357, {{2, 2, "r=1+2cos(t)"}}},
      {"curve pair",
       &ShowCurvePairScreen,
       2,
       5,
       true,
       0.3,
       0.01,
       35.0,
       36.2024,
       5.4701,
       {{2, 2, "y = log(x) + sin(x)"}, {2, 20, "y = x/7"}}},
  };
  return screens;
}

// Rounding both signs alike lets the fitted edges be compared with the table's four-digit
// literals.
double FourDecimals(double v) {
  return std::round(v * 1e4) / 1e4;
}

// The width a screen is fitted to: the colour width on CGA, 639 for the high-resolution plot.
int16_t FittedWidth(const ScreenCase& s) {
  if (!s.colour) return 639;
  return adapterProfile.adapterKind == kCga ? adapterProfile.colourMaxX : adapterProfile.maxX;
}

TEST(DemoScreens, FittedWindowsToFourDecimalsOnEveryAdapter) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    for (const ScreenCase& s : Screens()) {
      SCOPED_TRACE(AdapterName(adapter) + " " + s.name);
      StartCurveDemo(adapter);
      s.show();
      const PlotFrame& f = *plotState.sceneFrame;
      // The scales are pixels per world unit, so dividing the pixel width by xScale gives the
      // window's width. The bottom is subtracted, because rows run against world y.
      const double xRight = f.xLeft + FittedWidth(s) / f.xScale;
      const double yBottom = f.yTop - adapterProfile.maxY / f.yScale;
      EXPECT_DOUBLE_EQ(FourDecimals(-f.xLeft), s.xWindow);
      EXPECT_DOUBLE_EQ(FourDecimals(xRight), s.xWindow);
      EXPECT_DOUBLE_EQ(FourDecimals(f.yTop), s.yWindow);
      EXPECT_DOUBLE_EQ(FourDecimals(yBottom), -s.yWindow);
    }
  }
}

TEST(DemoScreens, EachDrawsBorderAxesThroughTheCentreAndOneChainPerCurve) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    for (const ScreenCase& s : Screens()) {
      SCOPED_TRACE(AdapterName(adapter) + " " + s.name);
      StartCurveDemo(adapter);
      CallLog log;
      s.show();
      ExpectPlot(log.calls, SnapshotPlot(), s.colour);
    }
  }
}

TEST(DemoScreens, LeaveAFittedFrameAtTheDrawingStep) {
  for (const ScreenCase& s : Screens()) {
    SCOPED_TRACE(s.name);
    StartCurveDemo(InstalledAdapter::Ega);
    // The piece and the record count are taken before drawing, so the checks can tell reuse from a
    // new allocation: curve 1 keeps its piece and only a second curve costs a record.
    CurvePiece* first = plotState.sceneFrame->curves[1];
    const int32_t recordsBefore = PlotArenaRecordsInUse();
    s.show();
    const PlotFrame& f = *plotState.sceneFrame;
    EXPECT_EQ(plotState.curveCount, s.curveCount);
    EXPECT_EQ(plotState.curveFamily, s.curveFamily);
    EXPECT_EQ(colourMode, s.colour);
    EXPECT_EQ(f.level, 1);
    EXPECT_EQ(f.parent, nullptr);
    EXPECT_EQ(f.child, nullptr);
    EXPECT_EQ(f.paramStep, s.drawingStep);
    EXPECT_EQ(f.curves[1], first) << "curve 1's piece is reused";
    for (int i = 1; i <= s.curveCount; ++i) {
      ASSERT_NE(f.curves[i], nullptr);
      EXPECT_EQ(f.curves[i]->tStart, s.tStart);
      EXPECT_EQ(f.curves[i]->tEnd, s.tEnd);
      EXPECT_EQ(f.curves[i]->next, nullptr);
    }
    if (s.curveCount == 1) {
      EXPECT_EQ(f.curves[2], nullptr);
    }
    EXPECT_EQ(PlotArenaRecordsInUse(), recordsBefore + (s.curveCount == 2 ? 1 : 0));
  }
}

TEST(DemoScreens, ARepeatedTwoCurveScreenTakesAFreshSecondPiece) {
  StartCurveDemo(InstalledAdapter::Ega);
  // The piece is linked to itself, so anything following the chain would never end; the screen has
  // to clear the link when it reuses the piece.
  plotState.sceneFrame->curves[1]->next = plotState.sceneFrame->curves[1];  // stale link from earlier
  ShowRectangularScreen();
  CurvePiece* firstSecond = plotState.sceneFrame->curves[2];
  ShowRectangularScreen();
  EXPECT_NE(plotState.sceneFrame->curves[2], firstSecond);
  EXPECT_EQ(plotState.sceneFrame->curves[1]->next, nullptr);
  // Each of the two drawings takes one new record for the second curve and the earlier one is not
  // given back: 2 at the start plus 2.
  EXPECT_EQ(PlotArenaRecordsInUse(), 4);
}

TEST(DemoScreens, LabelsAfterTheFrameAtTheirTextRows) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    for (const ScreenCase& s : Screens()) {
      SCOPED_TRACE(AdapterName(adapter) + " " + s.name);
      StartCurveDemo(adapter);
      CallLog log;
      s.show();
      // Everything after the last line is the labels: pen placement, then text in font 0, colour 15.
      size_t lastLine = 0;
      for (size_t i = 0; i < log.calls.size(); ++i) {
        if (log.calls[i].op == "DrawLine") lastLine = i;
      }
      std::vector<Label> written;
      // Colour and font start at an impossible value, so the labels must set both after the last
      // line instead of relying on what the curves left.
      int32_t colour = -1;
      int32_t font = -1;
      int32_t penX = 0;
      int32_t penY = 0;
      for (size_t i = lastLine + 1; i < log.calls.size(); ++i) {
        const LoggedCall& c = log.calls[i];
        if (c.op == "SetDrawColour") colour = c.args[0];
        if (c.op == "SetTextFont") font = c.args[0];
        if (c.op == "MovePen") {
          penX = c.args[0];
          penY = c.args[1];
        }
        if (c.op == "DrawText") {
          EXPECT_EQ(colour, 15);
          EXPECT_EQ(font, 0);
          // Row 1 starts at y 0, so TextRowY(2) is the height of one row. With 8-pixel rows, y 184
          // is a multiple of 8 and gives row 184 / 8 + 1 = 24.
          EXPECT_EQ(penY % TextRowY(2), 0);
          written.push_back({penX, static_cast<int16_t>(penY / TextRowY(2) + 1), c.text});
        }
      }
      ASSERT_EQ(written.size(), s.labels.size());
      for (size_t k = 0; k < written.size(); ++k) {
        EXPECT_EQ(written[k].x, s.labels[k].x);
        EXPECT_EQ(written[k].textRow, s.labels[k].textRow);
        EXPECT_EQ(written[k].text, s.labels[k].text);
      }
    }
  }
}

// The frame drawn again with the labels of its curve family is the screen's picture, call for call.
TEST(DemoScreens, WriteScreenLabelsDrawsTheScreenAgainWithTheFrame) {
  for (InstalledAdapter adapter : kPlotAdapters) {
    for (const ScreenCase& s : Screens()) {
      SCOPED_TRACE(AdapterName(adapter) + " " + s.name);
      StartCurveDemo(adapter);
      CallLog shown;
      s.show();
      const std::vector<LoggedCall> first = shown.calls;
      shown.Clear();
      // The frame already has its window and scales, so drawing it again needs no new fit. The
      // labels have to follow it to match the order of the calls.
      DrawFrame(*plotState.sceneFrame);
      WriteScreenLabels();
      ASSERT_EQ(shown.calls.size(), first.size());
      for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(shown.calls[i].op, first[i].op) << i;
        EXPECT_EQ(shown.calls[i].args, first[i].args) << i;
        EXPECT_EQ(shown.calls[i].text, first[i].text) << i;
      }
    }
  }
  plotState.curveFamily = 0;
  CallLog none;
  WriteScreenLabels();
  EXPECT_TRUE(none.calls.empty()) << "no screen has family 0";
}

TEST(DemoScreens, TheParametricPlotIsFittedTo640ColumnsOnHercules) {
  StartCurveDemo(InstalledAdapter::Hercules);
  CallLog log;
  ShowParametricScreen();
  const PlotFrame& f = *plotState.sceneFrame;
  EXPECT_EQ(adapterProfile.maxX, 719);
  // The window is 2.08 wide, so the scale is 639 / 2.08, about 307.2 pixels per unit; fitting to
  // 719 would give a larger one.
  EXPECT_DOUBLE_EQ(f.xScale, 639 / (2 * -f.xLeft));
  const std::vector<LoggedCall> lines = log.Calls("DrawLine");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3].args, (std::vector<int32_t>{719, 0, 719, 347})) << "border at the full width";
  // The y axis stands at the centre of the fitted 640 columns, and the curve stays within them.
  int32_t axisColumn = -1;
  int32_t curveRight = 0;
  bool inCurve = false;
  for (const LoggedCall& c : log.calls) {
    // Curve and axes are told apart by the draw colour in force, which works only while the
    // curve's colour differs from that of border and axes.
    if (c.op == "SetDrawColour") inCurve = c.args[0] == plotState.plotColour[1];
    if (c.op != "DrawLine") continue;
    if (inCurve) {
      curveRight = std::max({curveRight, c.args[0], c.args[2]});
    } else if (c.args[1] == 0 && c.args[3] == 8) {
      axisColumn = c.args[0];
    }
  }
  // The centre of 0 to 639 is 319.5, drawn at column 320. An axis that was never found would leave
  // -1 and fail.
  EXPECT_EQ(axisColumn, 320);
  EXPECT_LE(curveRight, 639);
  // The upper bound alone would also hold if no curve were drawn, as curveRight starts at 0. The
  // curve's right edge at x = 1 falls near (1 + 1.04) * 307.2, about column 627.
  EXPECT_GE(curveRight, 600);
}

}  // namespace
}  // namespace lintarshow
