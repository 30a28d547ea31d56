#include "torvashow/flow_tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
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

// The four points of the demonstration on each adapter.
constexpr DemoCase kDemoCases[] = {
    {InstalledAdapter::Ega, {{300, 140}, {300, 228}, {214, 35}, {320, 175}}},
    {InstalledAdapter::Cga, {{300, 80}, {300, 130}, {214, 20}, {320, 100}}},
    {InstalledAdapter::Hercules, {{338, 139}, {338, 227}, {241, 35}, {360, 174}}},
};

TEST(TraceFlowCurve, DemonstrationCurvesAreCompleteOnEveryAdapter) {
  for (const auto& c : kDemoCases) {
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

// What the four demonstration curves do, in order: their lines, the cursor placed for a message,
// and the moments they hand to the host (each a "Busy"), traced with the traps armed.
CallLog* busyLog = nullptr;
void LogBusy() { busyLog->calls.push_back(LoggedCall{0, "Busy", {}, {}, {}}); }

std::vector<std::string> TraceDemonstration(const DemoCase& c) {
  CallLog log;
  busyLog = &log;
  exploreHooks.busy = &LogBusy;
  WithArithmeticTraps([&] {
    for (const auto& point : c.points) TraceFlowCurve(point[0], point[1]);
  });
  exploreHooks.busy = nullptr;
  busyLog = nullptr;
  std::vector<std::string> done;
  for (const auto& call : log.calls) {
    if (call.op != "DrawLine" && call.op != "Busy" && call.op != "PlaceTextCursor") continue;
    std::string entry = call.op;
    for (int32_t a : call.args) {
      entry += ' ';
      entry += std::to_string(a);
    }
    done.push_back(entry);
  }
  return done;
}

// The person's dy/dx = sin(x + y) traces the demonstration's curves line for line, the host's
// moments between the same lines. So does the same equation with a part that raises a flag of an
// armed trap on its way to nothing, which makes the pieces computed under one hold be computed
// again unheld: in every piece, only in those beyond x = 1.9, only in those before x = -1.9.
TEST(TraceFlowCurve, TheEquationOfTheDemonstrationTracesItsCurvesLineForLine) {
  const char* const typed[] = {
      "dy/dx = sin(x + y)",
      "dy/dx = sin(x + y) + 0*atan(1/(x - x))",
      "dy/dx = sin(x + y) + 0*atan(exp(800*(x - 1)))",
      "dy/dx = sin(x + y) + 0*atan(exp(-800*(x + 1)))",
  };
  for (const auto& c : kDemoCases) {
    SCOPED_TRACE(InstalledAdapterName(c.adapter));
    ReadyToTrace(c.adapter);
    const std::vector<std::string> builtIn = TraceDemonstration(c);
    EXPECT_GT(std::count_if(builtIn.begin(), builtIn.end(), [](const std::string& e) { return e[0] == 'D'; }),
              400);
    EXPECT_GT(std::count(builtIn.begin(), builtIn.end(), "Busy"), 400);
    for (const char* equation : typed) {
      SCOPED_TRACE(equation);
      GiveUserEquation(equation);
      StartEquationWindow(c.adapter);
      OpenHighResScreen();
      DrawSlopeField();
      EXPECT_EQ(TraceDemonstration(c), builtIn);
      ForgetUserEquation();
    }
  }
}

// A fault of the tracer's own arithmetic among pieces computed under one hold of the traps still
// stops the run at the piece where it belongs, after the same lines. On a window a thousand
// digits wide a piece is a step of about 1e298, and a slope of 1e100 makes the step's error
// estimate overflow; the equation is 0 up to x = a (from the right: down to it) and 1e100 past
// it, so every piece before is one exact step and the stop comes with the first piece that
// reaches past a. The stop (SIGFPE, as a run-time stop ends the run) reports the pieces of the
// pass done before it. The cases lie in the first and later stretches of pieces and at the end
// of one.
double stopStart = 0.0;
double stopDx = 1.0;

TEST(TraceFlowCurve, AFaultOfItsOwnArithmeticStopsAtThePieceWhereItBelongs) {
  static constexpr int kStopped = 10;  // exit code kStopped + pieces done before the stop
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    bool rightward;
    int16_t px;
    int done;  // pieces before the one that reaches past a
  } cases[] = {
      {true, 20, 0}, {true, 20, 3}, {true, 20, 63}, {true, 20, 64}, {true, 20, 65}, {true, 20, 100},
      {false, 620, 0}, {false, 620, 40}, {false, 620, 64}, {false, 620, 110},
  };
  for (const auto& c : cases) {
    char what[80];
    std::snprintf(what, sizeof what, "%s from %d, %d pieces", c.rightward ? "rightward" : "leftward", c.px, c.done);
    SCOPED_TRACE(what);
    // Placed first with the built-in window, whose a is then worked out on the wide window.
    GiveUserEquation("dy/dx = 0", -1e300, 1e300, -3.0, 3.0);
    StartEquationWindow(InstalledAdapter::Ega);
    PixelToField(c.px, 175, stopStart, stopDx);
    const double xEdge = c.rightward ? adapterProfile.maxX / fieldWindow.xScale + fieldWindow.xMin : fieldWindow.xMin;
    const int32_t columns = c.rightward ? adapterProfile.maxX - c.px : c.px;
    stopDx = fieldWindow.segmentPixels * (xEdge - stopStart) / columns;
    const double a = stopStart + (c.done + 0.5) * stopDx;
    char equation[160];
    // 1e100 past a, 0 before it: (|d| + d)/d is 2 for d > 0 and 0 for d < 0.
    std::snprintf(equation, sizeof equation, c.rightward ? "dy/dx = (abs(x - %.17g) + (x - %.17g))/(x - %.17g)*5e99"
                                                         : "dy/dx = (abs(x - %.17g) - (x - %.17g))/(%.17g - x)*5e99",
                  a, a, a);
    GiveUserEquation(equation, -1e300, 1e300, -3.0, 3.0);
    StartEquationWindow(InstalledAdapter::Ega);
    OpenHighResScreen();
    // The slope field's own scaling would overflow first: its escape band is set as it sets it.
    fieldWindow.escapeBand = (fieldWindow.yMax - fieldWindow.yMin) * 10;
    EXPECT_EXIT(
        {
          std::signal(SIGFPE, [](int) {
            std::_Exit(kStopped + static_cast<int>(std::lround((fieldWindow.traceX - stopStart) / stopDx)));
          });
          WithArithmeticTraps([&] { TraceFlowCurve(c.px, 175); });
        },
        testing::ExitedWithCode(kStopped + c.done), "");
    ForgetUserEquation();
  }
}

// A slope that is not finite abandons that direction with the message, and only that direction;
// nothing traps on the way (the traps are armed).
TEST(TraceFlowCurve, ASlopeThatIsNotFiniteAbandonsItsDirectionWithTheMessage) {
  const struct {
    const char* typed;
    int16_t px;  // on EGA, at row 140
    size_t messages;
    bool right;  // pieces drawn to the right
    bool left;
  } cases[] = {
      {"dy/dx = 1/(x - x)", 300, 2, false, false},
      // Defined for x >= 0 only: from column 480 (x = 1.5) the leftward pass stops at x = 0.
      {"dy/dx = sqrt(x)", 480, 1, true, true},
      // Defined for x <= 0 only: from column 160 (x = -1.5) the rightward pass stops there.
      {"dy/dx = sqrt(-x)", 160, 1, true, true},
      {"dy/dx = sqrt(-x)", 480, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GiveUserEquation(c.typed);
    StartEquationWindow(InstalledAdapter::Ega);
    OpenHighResScreen();
    DrawSlopeField();
    CallLog log;
    WithArithmeticTraps([&] { TraceFlowCurve(c.px, 140); });
    const Passes p = SplitPasses(log);
    EXPECT_EQ(log.consoleLines.size(), c.messages);
    for (const auto& line : log.consoleLines) EXPECT_EQ(line, "SORRY, ABORTED DUE TO INSTABILITY.");
    EXPECT_EQ(!p.right.empty(), c.right);
    EXPECT_EQ(!p.left.empty(), c.left);
    if (c.messages == 1) {
      // The pass that failed stopped within a piece or two of x = 0, at column 319.5.
      const int32_t stop = c.px > 320 ? p.left.back().x2 : p.right.back().x2;
      EXPECT_GE(stop, 310);
      EXPECT_LE(stop, 330);
    }
    ForgetUserEquation();
  }
}

// A steep equation carries the first vertex far off the screen: it is held at the 16-bit limit
// (no run-time stop), and the next piece is not drawn, as the curve has left the escape band.
TEST(TraceFlowCurve, AVertexFarOffScreenIsHeldAtTheSixteenBitLimit) {
  GiveUserEquation("dy/dx = 1e9");
  StartEquationWindow(InstalledAdapter::Ega);
  OpenHighResScreen();
  DrawSlopeField();
  CallLog log;
  WithArithmeticTraps([] { TraceFlowCurve(300, 140); });
  const Passes p = SplitPasses(log);
  ASSERT_EQ(p.right.size(), 1u);
  EXPECT_EQ(p.right[0], (Segment{300, 140, 305, -32767}));
  ASSERT_EQ(p.left.size(), 1u);
  EXPECT_EQ(p.left[0], (Segment{300, 140, 295, 32767}));
  ForgetUserEquation();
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
