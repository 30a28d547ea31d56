/*
 * Runs the command-line parser on curve and equation options and checks the settings, the compiled
 * formulas and the exact text of refusals. Parse turns a list of words into an argv, captures
 * standard error and returns a Parsed that keeps the compiled formulas alive. CurvePlotter and
 * FieldPlotter play two programs, each with its ProgramInfo pointing at one of the two globals;
 * the tests expect that pointer to decide which options are accepted. The last test carries parsed
 * settings into those globals with HandFormulasToProgram and evaluates them there.
 */
#include "host/cli/formula_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/process/exit_codes.h"

namespace {

// Targets of HandFormulasToProgram, reached through the pointers in ProgramInfo. They outlive each
// test, so a test that reads them has to clear them first.
CurveFormulas programCurves;
EquationFormula programEquation;

// Only the curve pointer is set, so --curve, --polar and --parametric are open to this program
// while --equation ends in a usage error.
ProgramInfo CurvePlotter() {
  ProgramInfo info{"lintarshow", "test program", nullptr};
  info.curveFormulas = &programCurves;
  return info;
}

ProgramInfo FieldPlotter() {
  ProgramInfo info{"torvashow", "test program", nullptr};
  info.equationFormula = &programEquation;
  return info;
}

// What one run of ParseOptions left behind. The formulas in settings may be evaluated only while
// at least one copy of the result is alive.
struct Parsed {
  bool run;
  int code;
  Settings settings;
  std::string err;
  // Gives the compiled formulas back when the last copy of the result goes (copies share them).
  std::shared_ptr<void> release;
};

// The words come by value because argv needs mutable characters and its pointers go into these
// strings. The program name goes in first: an insertion after the pointers were taken could move
// the strings and leave argv dangling.
Parsed Parse(const ProgramInfo& info, std::vector<std::string> args) {
  args.insert(args.begin(), info.name);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // argv ends with a null pointer, as main's does; the count passed below is that of args and so
  // leaves it out.
  argv.push_back(nullptr);
  // The code starts at -1, so one that ParseOptions never set cannot pass for kExitBadUsage.
  Parsed p{false, -1, {}, {}, {}};
  // The capture has to end before Parse returns: Google Test allows one capture of standard error
  // at a time, and the next Parse starts its own.
  testing::internal::CaptureStderr();
  p.run = ParseOptions(static_cast<int>(args.size()), argv.data(), info, p.settings, p.code);
  p.err = testing::internal::GetCapturedStderr();
  // Takes all three places a formula can land in, whichever option was given, so ReleaseFormula
  // also sees those this run left unfilled.
  std::vector<Formula> compiled = {p.settings.curveFormulas.formulas[0], p.settings.curveFormulas.formulas[1],
                                   p.settings.equationFormula.slope};
  // A shared_ptr made from nullptr with a deleter still counts its owners and calls the deleter
  // when the last one goes, so it works as a scope guard that can be copied. The lambda holds its
  // own copies of the formulas, and mutable lets the loop bind them to non-const references.
  p.release = std::shared_ptr<void>(nullptr, [compiled](void*) mutable {
    for (Formula& f : compiled) ReleaseFormula(f);
  });
  return p;
}

TEST(FormulaSettings, EachKindOfCurveWithItsBuiltInDefaultsOrWhatIsGiven) {
  const struct {
    std::vector<std::string> args;
    CurveFormulaKind kind;
    int16_t count;
    std::vector<std::string> labels;
    // In order: range start, range end, fit step, draw step. An option replaces its own fields and
    // the others keep the defaults of the kind, so --polar with --step 0.25 gives -3.15, 3.15,
    // 0.1, 0.25.
    CurveSampling sampling;
  } cases[] = {
      {{"--curve", "y = sin(x)"}, CurveFormulaKind::Rectangular, 1, {"y = sin(x)"}, {-3.0, 3.0, 0.2, 0.05}},
      {{"--curve", "y = x/7", "--curve=y = ln(x) + sin(x)", "--range", "0.01:35", "--fit-step", "0.3", "--step",
        "0.3"},
       CurveFormulaKind::Rectangular,
       2,
       {"y = x/7", "y = ln(x) + sin(x)"},
       {0.01, 35.0, 0.3, 0.3}},
      {{"--polar", "r = sin(6*t)"}, CurveFormulaKind::Polar, 1, {"r = sin(6*t)"}, {-3.15, 3.15, 0.1, 0.03}},
      {{"--parametric", " x = cos(3*t) ;y = sin(5*t) ", "--range", "-1:2.5", "--step", "0.001"},
       CurveFormulaKind::Parametric,
       2,
       {"x = cos(3*t)", "y = sin(5*t)"},
       {-1.0, 2.5, 0.1, 0.001}},
      {{"--curve", "y = x", "--range=-3:3"}, CurveFormulaKind::Rectangular, 1, {"y = x"}, {-3.0, 3.0, 0.2, 0.05}},
      // The last of a single-valued option counts.
      {{"--polar", "r = t", "--step", "0.5", "--polar", "r = 2*t", "--step", "0.25"},
       CurveFormulaKind::Polar,
       1,
       {"r = 2*t"},
       {-3.15, 3.15, 0.1, 0.25}},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(CurvePlotter(), c.args);
    ASSERT_TRUE(p.run) << c.args[1] << ": " << p.err;
    const CurveFormulas& f = p.settings.curveFormulas;
    EXPECT_EQ(f.kind, c.kind) << c.args[1];
    // A wrong count ends the test here, before the loop reads entries the parser did not fill.
    ASSERT_EQ(f.formulaCount, c.count) << c.args[1];
    for (int i = 0; i < c.count; ++i) {
      // One --parametric value makes two labels: it is cut at the semicolon and the spaces around
      // each part are dropped.
      EXPECT_EQ(f.labels[i], c.labels[i]);
      EXPECT_NE(f.formulas[i].code, nullptr);
    }
    // Doubles are compared exactly: the parser has to make the same value of the text 0.01 as the
    // compiler does of the literal.
    EXPECT_EQ(f.sampling.rangeStart, c.sampling.rangeStart) << c.args[1];
    EXPECT_EQ(f.sampling.rangeEnd, c.sampling.rangeEnd) << c.args[1];
    EXPECT_EQ(f.sampling.fitStep, c.sampling.fitStep) << c.args[1];
    EXPECT_EQ(f.sampling.drawStep, c.sampling.drawStep) << c.args[1];
    EXPECT_FALSE(p.settings.equationFormula.given);
  }
  // Without any formula option the script plays.
  const Parsed none = Parse(CurvePlotter(), {});
  ASSERT_TRUE(none.run);
  EXPECT_EQ(none.settings.curveFormulas.kind, CurveFormulaKind::None);
}

TEST(FormulaSettings, AnEquationAndItsWindow) {
  // The window starts with a minus sign and still counts as a value, not as an option. Its parts
  // are xMin, xMax, yMin and yMax in that order.
  const Parsed p = Parse(FieldPlotter(), {"--equation", "dy/dx = x*y", "--field-window", "-1:2:-0.5:40"});
  ASSERT_TRUE(p.run) << p.err;
  const EquationFormula& q = p.settings.equationFormula;
  EXPECT_TRUE(q.given);
  EXPECT_STREQ(q.label, "dy/dx = x*y");
  // 3 * 0.5 is 1.5, exact in binary, so no tolerance is needed.
  EXPECT_EQ(EvaluateFormula(q.slope, 3.0, 0.5), 1.5);
  EXPECT_EQ(q.xMin, -1.0);
  EXPECT_EQ(q.xMax, 2.0);
  EXPECT_EQ(q.yMin, -0.5);
  EXPECT_EQ(q.yMax, 40.0);

  const Parsed built = Parse(FieldPlotter(), {"--equation", "dy/dx = sin(x + y)"});
  ASSERT_TRUE(built.run);
  EXPECT_EQ(built.settings.equationFormula.xMin, -3.0);
  EXPECT_EQ(built.settings.equationFormula.xMax, 3.0);
  EXPECT_EQ(built.settings.equationFormula.yMin, -3.0);
  EXPECT_EQ(built.settings.equationFormula.yMax, 3.0);
}

// Every refusal ends with code 2 and says which option, what and (in a formula) where, with the
// formula and a caret under the place.
TEST(FormulaSettings, RefusalsNameTheOptionThePlaceAndTheReason) {
  // Steps are checked against the range: 0.000000001 over the default -3 to 3 would take
  // 6,000,000,000 steps, above the 1,000,000 allowed. A range of -1000000000 to 1000000000 breaks
  // the limit with the default fit step 0.2, and the message then names --fit-step although it was
  // not typed.
  const struct {
    bool curves;  // lintarshow, else torvashow
    // The range from 10^15 to 10^15 + 10 with fit step 0.00001 makes about 1,000,000 steps and
    // gets past the count. It is refused because doubles near 10^15 lie 0.125 apart, so adding the
    // step rounds back to the same t.
    std::vector<std::string> args;
    // Places count from 1 over the whole value, also in the second half of a --parametric pair. "y
    // = sin(x" has nine characters, so its end is at 10 and the caret follows two spaces of indent
    // and nine more. A control byte is shown as one '?', which keeps the caret in its column.
    std::string message;
  } cases[] = {
      {true, {"--curve", "y = sin(x"}, "lintarshow: --curve: unexpected end at 10\n  y = sin(x\n           ^\n"},
      {true, {"--curve", "y = sin(t)"}, "lintarshow: --curve: unknown name 't' at 9\n  y = sin(t)\n          ^\n"},
      {true,
       {"--parametric", "x = cos(3*t); y = sin(5*x)"},
       "lintarshow: --parametric: unknown name 'x' at 25\n  x = cos(3*t); y = sin(5*x)\n"
       "                          ^\n"},
      {true, {"--polar", "r = \x1b[2J"}, "lintarshow: --polar: unexpected byte 0x1B at 5\n  r = ?[2J\n      ^\n"},
      {true, {"--curve", "y =\tx +"}, "lintarshow: --curve: unexpected end at 8\n  y =?x +\n         ^\n"},
      {false,
       {"--equation", "dy/dx = 1/"},
       "torvashow: --equation: unexpected end at 11\n  dy/dx = 1/\n            ^\n"},
      {true, {"--curve", "y = x", "--curve", "y = 2*x", "--curve", "y = 3*x"},
       "lintarshow: --curve: at most two curves: a frame holds two\n"},
      {true, {"--curve", "y = x", "--polar", "r = t"},
       "lintarshow: --curve: one kind of curve per run: --curve, --polar and --parametric do not go together\n"},
      {true, {"--curve", "--headless"}, "lintarshow: --curve: the value is missing before --headless\n"},
      {true, {"--polar"}, "lintarshow: --polar needs a value: a polar curve such as \"r = sin(6*t)\"\n"},
      {true, {"--range", "0:1"}, "lintarshow: --range: needs --curve, --polar or --parametric\n"},
      {true, {"--step", "0.1"}, "lintarshow: --step: needs --curve, --polar or --parametric\n"},
      {true, {"--curve", "y = x", "--range", "3:-3"},
       "lintarshow: --range: '3:-3': the first end must be below the second\n"},
      {true, {"--curve", "y = x", "--range", "1:1"}, "lintarshow: --range: '1:1': the first end must be below the second\n"},
      {true, {"--curve", "y = x", "--range", "0:inf"},
       "lintarshow: --range: 'inf' is not a number (-10^100 to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--range", "1e3:2e3"},
       "lintarshow: --range: '1e3' is not a number (-10^100 to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--range", "-100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000:0"},
       "lintarshow: --range: '-100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000' is out of range (-10^100 to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--range", "1:2:3"}, "lintarshow: --range: '1:2:3' is not two numbers A:B\n"},
      {true, {"--curve", "y = x", "--range", "1"}, "lintarshow: --range: '1' is not two numbers A:B\n"},
      {true, {"--curve", "y = x", "--range", "pi:2"}, "lintarshow: --range: 'pi' is not a number (-10^100 to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--step", "0"}, "lintarshow: --step: '0' is not above 0\n"},
      {true, {"--curve", "y = x", "--fit-step", "-0.1"},
       "lintarshow: --fit-step: '-0.1' is out of range (above 0, up to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--step", "small"}, "lintarshow: --step: 'small' is not a number (above 0, up to 10^100 in digits)\n"},
      {true, {"--curve", "y = x", "--step", "0.000000001"},
       "lintarshow: --step: '0.000000001' makes more than 1000000 steps over the range\n"},
      {true, {"--curve", "y = x", "--range", "-1000000000:1000000000"},
       "lintarshow: --fit-step: the default step 0.2 makes more than 1000000 steps over the range\n"},
      {true,
       {"--curve", "y = x", "--range", "1000000000000000:1000000000000010", "--fit-step", "0.00001", "--step", "1"},
       "lintarshow: --fit-step: '0.00001' is too small for numbers as large as the range's: t would not move\n"},
      {false, {"--field-window", "-1:1:-1:1"}, "torvashow: --field-window: needs --equation\n"},
      {false, {"--equation", "dy/dx = x", "--field-window", "1:-1:-1:1"},
       "torvashow: --field-window: '1:-1:-1:1': X0 must be below X1 and Y0 below Y1\n"},
      {false, {"--equation", "dy/dx = x", "--field-window", "-1:1:-1"},
       "torvashow: --field-window: '-1:1:-1' is not four numbers X0:X1:Y0:Y1\n"},
      {false, {"--equation", "dy/dx = x", "--field-window", "-1:1:-1:1:2"},
       "torvashow: --field-window: '-1:1:-1:1:2' is not four numbers X0:X1:Y0:Y1\n"},
      {false, {"--equation", "dy/dx = x", "--field-window", "-1:1:-1:100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
       "torvashow: --field-window: '100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000' is out of range (-10^100 to 10^100 in digits)\n"},
      {false, {"--equation", "dy/dx = x", "--field-window", "100000000000000000000:100000000001000000000:-1:1"},
       "torvashow: --field-window: '100000000000000000000:100000000001000000000:-1:1' is too narrow: each side must "
       "be at least 1e-100 and at least 1e-10 of the largest bound\n"},
  };
  // The window from 10^20 to 10^20 + 10^9 is refused although its ends are in order: it is 10^9
  // wide, and 1e-10 of the largest bound is 10^10.
  for (const auto& c : cases) {
    const Parsed p = Parse(c.curves ? CurvePlotter() : FieldPlotter(), c.args);
    EXPECT_FALSE(p.run) << c.message;
    EXPECT_EQ(p.code, kExitBadUsage) << c.message;
    // The whole of standard error is compared, so an extra message or a missing line end fails
    // too.
    EXPECT_EQ(p.err, c.message);
  }
}

TEST(FormulaSettings, EachProgramTakesOnlyItsOwnKind) {
  EXPECT_EQ(Parse(CurvePlotter(), {"--equation", "dy/dx = x"}).code, kExitBadUsage);
  EXPECT_EQ(Parse(FieldPlotter(), {"--curve", "y = x"}).code, kExitBadUsage);
  // Neither formula pointer is set, and --polar is refused here as well.
  const ProgramInfo neither{"demo", "test program", nullptr};
  EXPECT_EQ(Parse(neither, {"--polar", "r = t"}).code, kExitBadUsage);
}

TEST(FormulaSettings, TheProgramGetsItsCopy) {
  // Both results are named so that their release runs after the last evaluation below. As
  // temporaries they would give the compiled formulas back at the end of the statement.
  const Parsed curves = Parse(CurvePlotter(), {"--curve", "y = 2*x"});
  const Parsed equation = Parse(FieldPlotter(), {"--equation", "dy/dx = x + y"});
  ASSERT_TRUE(curves.run && equation.run);
  // Cleared after parsing, so that what is checked below can only come from HandFormulasToProgram.
  programCurves = {};
  programEquation = {};
  // A fresh ProgramInfo will do, since it points at the same global each time.
  HandFormulasToProgram(curves.settings, CurvePlotter());
  HandFormulasToProgram(equation.settings, FieldPlotter());
  EXPECT_EQ(programCurves.kind, CurveFormulaKind::Rectangular);
  EXPECT_EQ(EvaluateFormula(programCurves.formulas[0], 1.5), 3.0);
  EXPECT_TRUE(programEquation.given);
  EXPECT_EQ(EvaluateFormula(programEquation.slope, 1.0, 2.0), 3.0);
}

}  // namespace
