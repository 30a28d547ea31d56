#include "torvashow/flow_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/machine.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"
#include "torvashow/slope_field.h"
#include "torvashow_fixture.h"

namespace torvashow {
namespace {

struct Segment {
  int32_t x1, y1, x2, y2;
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct Passes {
  std::vector<Segment> right, left;
};

// The rightward pass draws first; its pieces go right, those of the leftward pass go left.
Passes SplitPasses(const CallLog& log) {
  Passes p;
  for (const auto& c : log.Calls("DrawLine")) {
    Segment s{c.args[0], c.args[1], c.args[2], c.args[3]};
    (s.x2 > s.x1 ? p.right : p.left).push_back(s);
  }
  return p;
}

// A fresh run up to the point where curves are traced: window, high-resolution screen, field.
void ReadyToTrace(InstalledAdapter adapter) {
  StartFieldWindow(adapter);
  OpenHighResScreen();
  DrawSlopeField();
}

void ExpectConnectedFrom(const std::vector<Segment>& pass, int32_t px, int32_t py) {
  ASSERT_FALSE(pass.empty());
  EXPECT_EQ(pass.front().x1, px);
  EXPECT_EQ(pass.front().y1, py);
  for (size_t i = 1; i < pass.size(); ++i) {
    EXPECT_EQ(pass[i].x1, pass[i - 1].x2) << i;
    EXPECT_EQ(pass[i].y1, pass[i - 1].y2) << i;
  }
}

TEST(TraceFlowCurve, ReproducesTheEgaCurvesThroughTheDemonstrationPoints) {
  ReadyToTrace(InstalledAdapter::Ega);
  {
    CallLog log;
    TraceFlowCurve(300, 140);
    const Passes p = SplitPasses(log);
    ASSERT_EQ(p.right.size(), 68u);
    EXPECT_EQ(p.right.front(), (Segment{300, 140, 305, 139}));
    EXPECT_EQ(p.right.back(), (Segment{635, 117, 640, 119}));
    ExpectConnectedFrom(p.right, 300, 140);
    ExpectConnectedFrom(p.left, 300, 140);
    // The rightward pass is drawn entirely before the leftward one.
    EXPECT_EQ(log.Calls("DrawLine")[67].args, (std::vector<int32_t>{635, 117, 640, 119}));
    EXPECT_TRUE(log.Calls("SetDrawColour").empty());
  }
  {
    CallLog log;
    TraceFlowCurve(214, 35);
    const Passes p = SplitPasses(log);
    ASSERT_EQ(p.left.size(), 43u);
    EXPECT_EQ(p.left.front(), (Segment{214, 35, 209, 38}));
    EXPECT_EQ(p.left.back(), (Segment{4, 41, -1, 39}));
    ExpectConnectedFrom(p.left, 214, 35);
    ExpectConnectedFrom(p.right, 214, 35);
  }
}

std::vector<double> evaluatedX;
double Counted(double x, double y) {
  evaluatedX.push_back(x);
  return Slope(x, y);
}

struct DemoCase {
  InstalledAdapter adapter;
  int16_t points[4][2];
};

TEST(TraceFlowCurve, DemonstrationCurvesAreCompleteOnEveryAdapter) {
  const DemoCase cases[] = {
      {InstalledAdapter::Ega, {{300, 140}, {300, 228}, {214, 35}, {320, 175}}},
      {InstalledAdapter::Cga, {{300, 80}, {300, 130}, {214, 20}, {320, 100}}},
      {InstalledAdapter::Hercules, {{338, 139}, {338, 227}, {241, 35}, {360, 174}}},
  };
  for (const auto& c : cases) {
    ReadyToTrace(c.adapter);
    const int32_t maxX = adapterProfile.maxX;
    fehlbergTable.rightHandSide = &Counted;
    for (const auto& point : c.points) {
      const int16_t px = point[0], py = point[1];
      SCOPED_TRACE(std::string(InstalledAdapterName(c.adapter)) + " (" + std::to_string(px) + "," +
                   std::to_string(py) + ")");
      evaluatedX.clear();
      CallLog log;
      TraceFlowCurve(px, py);
      const Passes p = SplitPasses(log);
      EXPECT_TRUE(log.consoleLines.empty());
      ExpectConnectedFrom(p.right, px, py);
      ExpectConnectedFrom(p.left, px, py);
      // Each pass reaches its edge, and its last vertex lies less than one piece beyond it.
      EXPECT_GE(p.right.back().x2, maxX);
      EXPECT_LE(p.right.back().x2, maxX + 5);
      EXPECT_LE(p.left.back().x2, 0);
      EXPECT_GE(p.left.back().x2, -5);
      // Five columns per piece (give or take the rounding of the vertex).
      for (const auto& s : p.right) EXPECT_NEAR(s.x2 - s.x1, 5, 1);
      for (const auto& s : p.left) EXPECT_NEAR(s.x1 - s.x2, 5, 1);
      // One accepted step per piece: never a rejection.
      EXPECT_EQ(evaluatedX.size(), 6 * (p.right.size() + p.left.size()));
    }
  }
}

TEST(TraceFlowCurve, DrawsNothingBeforeTheSlopeFieldHasSetTheEscapeBand) {
  StartFieldWindow(InstalledAdapter::Ega);
  OpenHighResScreen();
  ASSERT_EQ(fieldWindow.escapeBand, 0.0);
  CallLog log;
  TraceFlowCurve(300, 140);
  EXPECT_TRUE(log.Calls("DrawLine").empty());
  EXPECT_TRUE(log.consoleLines.empty());
}

TEST(TraceFlowCurve, ThePieceThatLeavesTheEscapeBandIsTheLastOneDrawn) {
  ReadyToTrace(InstalledAdapter::Ega);
  fieldWindow.escapeBand = 3.5;  // inside while -0.5 <= y <= 0.5
  CallLog log;
  TraceFlowCurve(320, 175);
  const Passes p = SplitPasses(log);
  auto rowOf = [](double y) { return (fieldWindow.yMax - y) * fieldWindow.yScale; };
  int stoppedEarly = 0;
  for (const auto* pass : {&p.right, &p.left}) {
    ASSERT_FALSE(pass->empty());
    // Every piece but the last starts and ends inside the band.
    for (size_t i = 0; i + 1 < pass->size(); ++i) {
      EXPECT_GE((*pass)[i].y2, rowOf(0.5) - 0.5) << i;
      EXPECT_LE((*pass)[i].y2, rowOf(-0.5) + 0.5) << i;
    }
    const Segment& last = pass->back();
    if (last.x2 > 0 && last.x2 < 639) {
      ++stoppedEarly;
      EXPECT_TRUE(last.y2 < rowOf(0.5) + 0.5 || last.y2 > rowOf(-0.5) - 0.5);
    }
  }
  EXPECT_EQ(stoppedEarly, 2);
}

TEST(TraceFlowCurve, NoPassBeyondTheScreenEdges) {
  ReadyToTrace(InstalledAdapter::Ega);
  {
    CallLog log;
    TraceFlowCurve(639, 100);  // the last column: nothing to the right
    const Passes p = SplitPasses(log);
    EXPECT_TRUE(p.right.empty());
    ExpectConnectedFrom(p.left, 639, 100);
  }
  {
    CallLog log;
    TraceFlowCurve(0, 100);  // column 0: nothing to the left
    const Passes p = SplitPasses(log);
    EXPECT_TRUE(p.left.empty());
    ExpectConnectedFrom(p.right, 0, 100);
  }
}

// An equation that no step of at least 1e-6 can follow to within tolerance, right of xRough.
double xRough = 0.0;
double RoughRightOf(double x, double y) {
  return x > xRough ? 1.0E6 * std::sin(1.0E6 * x) : Slope(x, y);
}

struct FailureCase {
  const char* name;
  double roughFrom;       // world x beyond which the equation cannot be followed
  size_t messages;        // instability messages written
  bool rightHasPieces;    // some rightward pieces are drawn before the failure
};

TEST(TraceFlowCurve, AnIntegrationFailureIsReportedOncePerDirection) {
  const int16_t px = 300, py = 140;
  // The curve drawn with the plain equation, for comparison.
  ReadyToTrace(InstalledAdapter::Ega);
  Passes reference;
  {
    CallLog log;
    TraceFlowCurve(px, py);
    reference = SplitPasses(log);
  }
  double x0, y0;
  PixelToField(px, py, x0, y0);

  const FailureCase cases[] = {
      {"everywhere", -100.0, 2, false},
      {"right of the start", x0, 1, false},
      {"a unit right of the start", x0 + 1.0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadyToTrace(InstalledAdapter::Ega);
    xRough = c.roughFrom;
    fehlbergTable.rightHandSide = &RoughRightOf;
    CallLog log;
    TraceFlowCurve(px, py);
    const Passes p = SplitPasses(log);

    ASSERT_EQ(log.consoleLines.size(), c.messages);
    for (const auto& line : log.consoleLines) EXPECT_EQ(line, "SORRY, ABORTED DUE TO INSTABILITY.");
    const auto cursor = log.Calls("PlaceTextCursor");
    ASSERT_EQ(cursor.size(), c.messages);
    for (const auto& call : cursor) EXPECT_EQ(call.args, (std::vector<int32_t>{1, 1}));
    // The message stands at the top-left cell.
    EXPECT_EQ(machine.text.cells[0][0].ch, 'S');
    EXPECT_EQ(machine.text.cells[0][33].ch, '.');

    if (c.rightHasPieces) {
      ASSERT_FALSE(p.right.empty());
      ASSERT_LT(p.right.size(), reference.right.size());
      // What was drawn before the failure is the plain curve, and the pass stops short of the edge.
      EXPECT_EQ(p.right, std::vector<Segment>(reference.right.begin(), reference.right.begin() + p.right.size()));
      double xLast, yLast;
      PixelToField(static_cast<int16_t>(p.right.back().x2), 0, xLast, yLast);
      EXPECT_LE(xLast, c.roughFrom + 0.05);
    } else {
      EXPECT_TRUE(p.right.empty());
    }
    if (c.messages == 2) {
      EXPECT_TRUE(p.left.empty());
    } else {
      EXPECT_EQ(p.left, reference.left);  // the other direction is traced in full
    }
  }
}

}  // namespace
}  // namespace torvashow
