/*
 * Runs CompileDefinition on texts of each DefinitionKind and looks at what it leaves in the
 * FormulaDefinition and the FormulaError. Accepted texts must yield the right number of formulas,
 * their labels and values that EvaluateFormula reproduces, after which ReleaseDefinition frees
 * them. Rejected texts must yield a reason and a position within the whole text, with no formula
 * left in the definition. The last test applies the length limit to a two-formula text.
 */
#include "formula/formula_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(FormulaDefinition, EachKindGivesItsFormulasAndTheirLabelsAsTyped) {
  const struct {
    DefinitionKind kind;
    const char* text;
    int16_t count;
    // Labels drop the blanks around a formula but keep those inside it: "  y=x*x  " gives "y=x*x",
    // while "y = x/2" stays as it is.
    const char* labels[2];
    double at;           // a parameter value (x for an equation, with y = 0.5)
    // Compared exactly, so the rows use results a double holds without rounding. The second value
    // is read only when count is 2.
    double values[2];    // what the formulas give there
  } cases[] = {
      {DefinitionKind::Curve, "y = x/2", 1, {"y = x/2", ""}, 3.0, {1.5, 0}},
      {DefinitionKind::Curve, "  y=x*x  ", 1, {"y=x*x", ""}, 3.0, {9.0, 0}},
      {DefinitionKind::Polar, "r = 2*t", 1, {"r = 2*t", ""}, 1.5, {3.0, 0}},
      {DefinitionKind::Parametric, "x = t + 1; y = t - 1", 2, {"x = t + 1", "y = t - 1"}, 2.0, {3.0, 1.0}},
      {DefinitionKind::Parametric, "x=t;y=-t ", 2, {"x=t", "y=-t"}, 2.0, {2.0, -2.0}},
      {DefinitionKind::Equation, "dy/dx = x - y", 1, {"dy/dx = x - y", ""}, 2.0, {1.5, 0}},
  };
  for (const auto& c : cases) {
    FormulaDefinition d;
    FormulaError error;
    ASSERT_TRUE(CompileDefinition(c.text, c.kind, d, error)) << c.text << ": " << error.reason;
    EXPECT_EQ(d.formulaCount, c.count) << c.text;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_STREQ(d.labels[i], c.labels[i]) << c.text;
      // The 0.5 matters only to the equation, where x - y is 2 - 0.5 = 1.5; the other kinds'
      // formulas here name no y.
      EXPECT_EQ(EvaluateFormula(d.formulas[i], c.at, 0.5), c.values[i]) << c.text;
    }
    ReleaseDefinition(d);
    EXPECT_EQ(d.formulas[0].code, nullptr);
  }
}

// Every error with its reason and its place, counted from 1 as the command line shows it.
TEST(FormulaDefinition, ErrorsSayWhatAndWhere) {
  const struct {
    DefinitionKind kind;
    const char* text;
    const char* reason;
    // A premature end is placed just after the last character that is not blank: "y = sin(x) +   "
    // has its '+' at 12, so the place is 13. In a parametric text the ';' ends the first formula,
    // hence 12 for "x = cos(3*t; y = t", and places in the second formula still count from the
    // start of the whole text.
    int place;
  } cases[] = {
      {DefinitionKind::Curve, "y = sin(x", "unexpected end", 10},
      {DefinitionKind::Curve, "y = sin(t)", "unknown name 't'", 9},
      {DefinitionKind::Curve, "y = sin(x) +   ", "unexpected end", 13},
      {DefinitionKind::Curve, "y = sin x", "'sin' needs its argument in parentheses", 5},
      {DefinitionKind::Curve, "y = 2x", "unexpected name 'x' (an operator is missing)", 6},
      {DefinitionKind::Curve, "y = 2 3", "unexpected number '3' (an operator is missing)", 7},
      {DefinitionKind::Curve, "y = x)", "unexpected ')'", 6},
      {DefinitionKind::Curve, "y = --x", "unexpected '-'", 6},
      {DefinitionKind::Curve, "y = sin()", "'sin' needs an argument", 9},
      {DefinitionKind::Curve, "y = 2e", "malformed number '2e'", 5},
      {DefinitionKind::Curve, "y = sin(x)cos(x)", "unexpected function 'cos' (an operator is missing)", 11},
      {DefinitionKind::Curve, "y = ", "formula expected", 5},
      {DefinitionKind::Curve, "", "expected 'y ='", 1},
      {DefinitionKind::Curve, "sin(x)", "expected 'y ='", 1},
      {DefinitionKind::Curve, "  yy = x", "expected 'y ='", 3},
      {DefinitionKind::Curve, "y x", "expected '=' after 'y'", 3},
      {DefinitionKind::Polar, "r = sin(6*x)", "unknown name 'x'", 11},
      {DefinitionKind::Polar, "y = t", "expected 'r ='", 1},
      {DefinitionKind::Parametric, "x = cos(3*t)", "expected '; y = ...'", 13},
      {DefinitionKind::Parametric, "x = cos(3*t; y = t", "unexpected end", 12},
      {DefinitionKind::Parametric, "x = t; y = sin(5*t", "unexpected end", 19},
      {DefinitionKind::Parametric, "x = t; z = t", "expected 'y ='", 8},
      {DefinitionKind::Parametric, "x = t; y = t; y = t", "unexpected ';'", 13},
      {DefinitionKind::Equation, "dy/dx = t", "unknown name 't'", 9},
      {DefinitionKind::Equation, "dy / dx = x", "expected 'dy/dx ='", 1},
      {DefinitionKind::Equation, "y' = x", "expected 'dy/dx ='", 1},
  };
  for (const auto& c : cases) {
    FormulaDefinition d;
    FormulaError error;
    EXPECT_FALSE(CompileDefinition(c.text, c.kind, d, error)) << c.text;
    EXPECT_STREQ(error.reason, c.reason) << c.text;
    EXPECT_EQ(error.position + 1, c.place) << c.text;
    // A failure leaves nothing to release, even when the first of two parametric formulas is valid
    // by itself, as in "x = t; y = sin(5*t".
    EXPECT_EQ(d.formulaCount, 0) << c.text;
    EXPECT_EQ(d.formulas[0].code, nullptr) << c.text;
  }
}

TEST(FormulaDefinition, TheWholeTextCountsForTheLengthLimit) {
  // Two formulas of 100 characters each fit no parametric definition of 200.
  const std::string pad(96, ' ');
  // The length is 5 + 96 + 7 + 96 = 204, while each half stays well under 200, so a limit applied
  // to each formula separately would let this through.
  const std::string text = "x = t" + pad + "; y = t" + pad;
  ASSERT_GT(text.size(), 200u);
  FormulaDefinition d;
  FormulaError error;
  EXPECT_FALSE(CompileDefinition(text, DefinitionKind::Parametric, d, error));
  EXPECT_STREQ(error.reason, "longer than 200 characters");
  // Counted from 0, this is the first character beyond the limit.
  EXPECT_EQ(error.position, 200);
}

}  // namespace
