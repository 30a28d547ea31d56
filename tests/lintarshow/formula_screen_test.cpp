#include "lintarshow/formula_screen.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "curve_demo_fixture.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/frame_drawing.h"

namespace lintarshow {
namespace {

// The calls of a screen up to its first label, and its labels: where each is written and what.
struct ScreenCalls {
  std::vector<LoggedCall> drawing;
  std::vector<std::vector<int32_t>> labelPlaces;
  std::vector<std::string> labelTexts;
  PlotFrame frame;
};

ScreenCalls Record(void (*show)()) {
  CallLog log;
  show();
  ScreenCalls s;
  bool labels = false;
  for (const LoggedCall& c : log.calls) {
    if (c.op == "SetTextFont") labels = true;
    if (!labels) s.drawing.push_back(c);
    if (c.op == "MovePen") s.labelPlaces.push_back(c.args);
    if (c.op == "DrawText") s.labelTexts.push_back(c.text);
  }
  s.frame = *plotState.sceneFrame;
  return s;
}

void ExpectSameCalls(const std::vector<LoggedCall>& formula, const std::vector<LoggedCall>& builtIn) {
  ASSERT_EQ(formula.size(), builtIn.size());
  for (size_t i = 0; i < builtIn.size(); ++i) {
    ASSERT_EQ(formula[i].op, builtIn[i].op) << "call " << i;
    ASSERT_EQ(formula[i].args, builtIn[i].args) << "call " << i << " " << builtIn[i].op;
    ASSERT_EQ(formula[i].ret, builtIn[i].ret) << "call " << i << " " << builtIn[i].op;
  }
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

struct EqualityCase {
  const char* name;
  void (*builtIn)();
  CurveFormulaKind kind;
  std::vector<std::string> typed;
  CurveSampling sampling;
  bool samePlaces;  // two curves of the kind's built-in screen, so their labels stand in its places
};

// The person's formulas that mirror a built-in screen's curves draw that screen line for line,
// on every adapter: the same calls, the same fitted frame to the last bit; the labels are the
// formulas as typed.
TEST(FormulaScreen, FormulasThatMirrorABuiltInScreenDrawItLineForLine) {
  const std::vector<EqualityCase> cases = {
      {"rectangular", &ShowRectangularScreen, CurveFormulaKind::Rectangular, {"y = sin(x)", "y = sin(4*x)"},
       kRectangularSampling, true},
      {"polar", &ShowPolarScreen, CurveFormulaKind::Polar, {"r = sin(6*t)"}, kPolarSampling, false},
      {"parametric", &ShowParametricScreen, CurveFormulaKind::Parametric, {"x = cos(3*t); y = sin(5*t)"},
       kParametricSampling, false},
      {"curve pair", &ShowCurvePairScreen, CurveFormulaKind::Rectangular, {"y = x/7", "y = ln(x) + sin(x)"},
       {0.01, 35.0, 0.3, 0.3}, false},
  };
  for (const EqualityCase& c : cases) {
    for (InstalledAdapter adapter : kPlotAdapters) {
      SCOPED_TRACE(testing::Message() << c.name << " on " << AdapterName(adapter));
      StartCurveDemo(adapter);
      const ScreenCalls builtIn = Record(c.builtIn);

      StartCurveDemo(adapter);
      GiveUserCurves(c.kind, c.typed, &c.sampling);
      const ScreenCalls formula = Record(&ShowFormulaScreen);

      ExpectSameCalls(formula.drawing, builtIn.drawing);
      EXPECT_GT(LinesOf(formula.drawing).size(), 100u);
      EXPECT_EQ(Bits(formula.frame.xLeft), Bits(builtIn.frame.xLeft));
      EXPECT_EQ(Bits(formula.frame.yTop), Bits(builtIn.frame.yTop));
      EXPECT_EQ(Bits(formula.frame.xScale), Bits(builtIn.frame.xScale));
      EXPECT_EQ(Bits(formula.frame.yScale), Bits(builtIn.frame.yScale));
      EXPECT_EQ(formula.frame.paramStep, builtIn.frame.paramStep);
      EXPECT_EQ(formula.frame.level, 1);
      if (c.samePlaces) {
        EXPECT_EQ(formula.labelPlaces, builtIn.labelPlaces);
      }
      ForgetUserCurves();
    }
  }
}

// Two curves' labels stand where the rectangular screen writes its own, in its order; a single
// curve's (one line, or a parametric curve's two) stand in the top-left label place, clear of the
// readout on the bottom row.
TEST(FormulaScreen, LabelsAreTheFormulasAsTypedInTheirKindsPlaces) {
  const std::string wide = "y = " + std::string(60, ' ') + "x + 0.5";
  const struct {
    CurveFormulaKind kind;
    std::vector<std::string> typed;
    std::vector<std::vector<int32_t>> places;  // on EGA: x, TextRowY(row)
    std::vector<std::string> texts;
  } cases[] = {
      {CurveFormulaKind::Rectangular, {"y = x"}, {{2, 14}}, {"y = x"}},
      {CurveFormulaKind::Rectangular, {"y = x", "y=-x"}, {{2, 14}, {2, 322}}, {"y=-x", "y = x"}},
      {CurveFormulaKind::Polar, {"r = 1"}, {{2, 14}}, {"r = 1"}},
      {CurveFormulaKind::Parametric, {"x = t;  y = 2*t"}, {{10, 14}, {10, 28}}, {"x = t", "y = 2*t"}},
      // Longer than a panel line, written whole.
      {CurveFormulaKind::Rectangular, {wide}, {{2, 14}}, {wide}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed[0]);
    StartCurveDemo(InstalledAdapter::Ega);
    GiveUserCurves(c.kind, c.typed);
    const ScreenCalls s = Record(&ShowFormulaScreen);
    EXPECT_EQ(s.labelPlaces, c.places);
    EXPECT_EQ(s.labelTexts, c.texts);
    EXPECT_EQ(plotState.curveCount, c.kind == CurveFormulaKind::Rectangular ? c.typed.size() : 1u);
    ForgetUserCurves();
  }
}

// Explore mode draws a top frame again with WriteScreenLabels: for the person's curves that is
// their screen again, call for call, labels as typed included.
TEST(FormulaScreen, ItsLabelsAreWrittenAgainWithItsFrame) {
  StartCurveDemo(InstalledAdapter::Ega);
  GiveUserCurves(CurveFormulaKind::Parametric, {"x = cos(3*t); y = sin(5*t)"});
  CallLog shown;
  ShowFormulaScreen();
  const std::vector<LoggedCall> first = shown.calls;
  shown.Clear();
  DrawFrame(*plotState.sceneFrame);
  WriteScreenLabels();
  ASSERT_EQ(shown.calls.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(shown.calls[i].op, first[i].op) << i;
    EXPECT_EQ(shown.calls[i].args, first[i].args) << i;
    EXPECT_EQ(shown.calls[i].text, first[i].text) << i;
  }
  ForgetUserCurves();
}

}  // namespace
}  // namespace lintarshow
