/*
 * Checks how one line of typed text becomes a compiled set of curve formulas: the first name
 * decides the kind, a semicolon parts two formulas, and the kind brings its default sampling. On
 * success the caller owns the compiled formulas and gives them back through Release; on failure
 * only the error is filled in, with a reason and a position counted over the whole line.
 */
#include "lintarshow/typed_curves.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/formula_definition.h"

namespace lintarshow {
namespace {

// Goes through every formula slot whatever formulaCount says, so a record with one formula is
// released the same way as one with two.
void Release(CurveFormulas& c) {
  for (Formula& f : c.formulas) ReleaseFormula(f);
}

// Each kind told by its first name, with the formulas and labels the command line's options give
// and the kind's built-in range and steps.
TEST(CompileTypedCurves, EachKindAsTheCommandLineGivesIt) {
  const struct {
    const char* text;
    CurveFormulaKind kind;
    int16_t count;
    const char* labels[2];
    double at;
    double values[2];
  } cases[] = {
      {"y = sin(x)", CurveFormulaKind::Rectangular, 1, {"y = sin(x)", ""}, 0.5, {0.479425538604203, 0}},
      {"  y = x/7 ;y=2*x ", CurveFormulaKind::Rectangular, 2, {"y = x/7", "y=2*x"}, 7.0, {1.0, 14.0}},
      {"r = sin(6*t)", CurveFormulaKind::Polar, 1, {"r = sin(6*t)", ""}, 0.0, {0.0, 0}},
      {"x = cos(3*t); y = sin(5*t)", CurveFormulaKind::Parametric, 2, {"x = cos(3*t)", "y = sin(5*t)"}, 0.0, {1.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CurveFormulas typed;
    FormulaError error;
    ASSERT_TRUE(CompileTypedCurves(c.text, typed, error)) << error.reason;
    EXPECT_EQ(typed.kind, c.kind);
    ASSERT_EQ(typed.formulaCount, c.count);
    for (int i = 0; i < c.count; ++i) {
      // Labels keep the text as typed apart from the spaces around each formula: "  y = x/7 ;y=2*x
      // " gives "y = x/7" and "y=2*x". At 7 these evaluate to 1 and 14.
      EXPECT_STREQ(typed.labels[i], c.labels[i]);
      EXPECT_DOUBLE_EQ(EvaluateFormula(typed.formulas[i], c.at), c.values[i]);
    }
    const CurveSampling want = DefaultSampling(c.kind);
    EXPECT_EQ(typed.sampling.rangeStart, want.rangeStart);
    EXPECT_EQ(typed.sampling.rangeEnd, want.rangeEnd);
    EXPECT_EQ(typed.sampling.fitStep, want.fitStep);
    EXPECT_EQ(typed.sampling.drawStep, want.drawStep);
    Release(typed);
  }
}

// The formula module's errors, at their places in the whole text (0-based here; the prompt shows
// them from 1). A failure leaves the record as it was.
TEST(CompileTypedCurves, ErrorsArePlacedInTheWholeText) {
  // A position inside the second formula includes all that precedes it: in "y = x; y = sin(t)" the
  // second part starts at 7 and its t lies 8 further on, giving 15. A formula that breaks off is
  // reported where it ends, which for "y = (x; y = x" is the semicolon at 6.
  const struct {
    const char* text;
    const char* reason;
    int16_t position;
  } cases[] = {
      {"y = sin(x", "unexpected end", 9},
      {"y = sin(t)", "unknown name 't'", 8},
      {"sin(x)", "expected 'y ='", 0},
      {"dy/dx = x", "expected 'y ='", 0},
      {"", "expected 'y ='", 0},
      {"y = x; y = sin(t)", "unknown name 't'", 15},
      {"y = x;", "expected 'y ='", 6},
      {"y = x; r = t", "expected 'y ='", 7},
      {"y = x; y = x; y = x", "unexpected ';'", 12},
      {"y = (x; y = x", "unexpected end", 6},
      {"r = x", "unknown name 'x'", 4},
      {"r = t; r = t", "unexpected ';'", 5},
      {"x = cos(t)", "expected '; y = ...'", 10},
      {"x = cos(t); y = sin(x)", "unknown name 'x'", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CurveFormulas typed;
    typed.formulaCount = 7;  // a record that must stay as it was
    FormulaError error;
    ASSERT_FALSE(CompileTypedCurves(c.text, typed, error));
    EXPECT_STREQ(error.reason, c.reason);
    EXPECT_EQ(error.position, c.position);
    EXPECT_EQ(typed.formulaCount, 7);
    EXPECT_EQ(typed.kind, CurveFormulaKind::None);
  }

  // Five characters and 195 spaces make exactly 200, the longest text accepted; trailing spaces
  // count. Anything longer is refused at position 200, the first character too many.
  const std::string longest = "y = x" + std::string(195, ' ');
  CurveFormulas typed;
  FormulaError error;
  EXPECT_TRUE(CompileTypedCurves(longest, typed, error));
  Release(typed);
  EXPECT_FALSE(CompileTypedCurves(longest + ";y=x", typed, error));
  EXPECT_STREQ(error.reason, "longer than 200 characters");
  EXPECT_EQ(error.position, 200);
}

}  // namespace
}  // namespace lintarshow
