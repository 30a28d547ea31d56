#include "formula/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

Formula Compiled(const std::string& text, FormulaParameters parameters) {
  Formula f;
  FormulaError error;
  EXPECT_TRUE(CompileFormula(text, parameters, f, error)) << text << ": " << error.reason << " at " << error.position;
  return f;
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

struct MirrorCase {
  const char* text;
  FormulaParameters parameters;
  std::function<double(double, double)> mirror;  // the same arithmetic written in C++
};

// Each formula against the C++ expression with the same operations in the same order: the
// results must be the same doubles, not merely close. The first rows are the built-in curves.
TEST(Formula, GivesTheBitsOfTheSameArithmeticWrittenInCpp) {
  using P = FormulaParameters;
  const std::vector<MirrorCase> cases = {
      {"sin(x)", P::X, [](double t, double) { return std::sin(t); }},
      {"sin(4*x)", P::X, [](double t, double) { return std::sin(4.0 * t); }},
      {"x/7", P::X, [](double t, double) { return t / 7.0; }},
      {"ln(x) + sin(x)", P::X, [](double t, double) { return std::log(t) + std::sin(t); }},
      {"sin(6*t)", P::T, [](double t, double) { return std::sin(6.0 * t); }},
      {"cos(3*t)", P::T, [](double t, double) { return std::cos(3.0 * t); }},
      {"sin(5*t)", P::T, [](double t, double) { return std::sin(5.0 * t); }},
      {"1 + 2*cos(t)", P::T, [](double t, double) { return 1.0 + 2.0 * std::cos(t); }},
      {"sin(x + y)", P::XY, [](double x, double y) { return std::sin(x + y); }},
      // Nothing folded or reordered: (x*0.1)*3 is not x*0.3, (x-0.1)-0.2 is not x-0.3.
      {"x*0.1*3", P::X, [](double t, double) { return (t * 0.1) * 3.0; }},
      {"x - 0.1 - 0.2", P::X, [](double t, double) { return (t - 0.1) - 0.2; }},
      {"0.1 + 0.2 + x", P::X, [](double t, double) { return (0.1 + 0.2) + t; }},
      {"x/3/7", P::X, [](double t, double) { return (t / 3.0) / 7.0; }},
      // Precedence and association.
      {"1 + 2*x^2", P::X, [](double t, double) { return 1.0 + 2.0 * std::pow(t, 2.0); }},
      {"2^x^0.5", P::X, [](double t, double) { return std::pow(2.0, std::pow(t, 0.5)); }},
      {"-x^2", P::X, [](double t, double) { return -std::pow(t, 2.0); }},
      {"-(x - 1)*3", P::X, [](double t, double) { return -(t - 1.0) * 3.0; }},
      {"+x - -x", P::X, [](double t, double) { return t - -t; }},
      {"(x + y)*(x - y)/y", P::XY, [](double x, double y) { return ((x + y) * (x - y)) / y; }},
      // Every function, the constants and the literals.
      {"tan(x) + asin(x/5) + acos(x/5) + atan(x)", P::X,
       [](double t, double) { return ((std::tan(t) + std::asin(t / 5.0)) + std::acos(t / 5.0)) + std::atan(t); }},
      {"sinh(x)*cosh(x)*tanh(x)", P::X, [](double t, double) { return (std::sinh(t) * std::cosh(t)) * std::tanh(t); }},
      {"exp(x) - log10(abs(x)) + sqrt(abs(x))", P::X,
       [](double t, double) { return (std::exp(t) - std::log10(std::fabs(t))) + std::sqrt(std::fabs(t)); }},
      {"pi*e*x", P::X, [](double t, double) { return (std::numbers::pi * std::numbers::e) * t; }},
      {"0.01*x + 3.15 - .5e-1 + 1E2", P::X, [](double t, double) { return ((0.01 * t + 3.15) - 0.05) + 100.0; }},
  };
  const double samples[][2] = {{-3.0, 0.5}, {-0.05, -2.25}, {0.3, 1.0 / 3.0}, {1.0, 2.0}, {2.95, -0.7}, {3.14159, 1e-3}};
  for (const MirrorCase& c : cases) {
    Formula f = Compiled(c.text, c.parameters);
    for (const auto& s : samples) {
      const double expected = c.mirror(s[0], s[1]);
      const double got =
          c.parameters == FormulaParameters::XY ? EvaluateFormula(f, s[0], s[1]) : EvaluateFormula(f, s[0]);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << c.text << " at " << s[0];  // a gap (ln of a negative number)
        continue;
      }
      EXPECT_EQ(Bits(got), Bits(expected)) << c.text << " at " << s[0] << ", " << s[1] << ": " << got << " vs "
                                           << expected;
    }
    ReleaseFormula(f);
  }
}

// A value that is not finite, or too large for the plots to scale, is NaN: a gap.
TEST(Formula, ValuesOfNoUseToAPlotAreNaN) {
  const struct {
    const char* text;
    double x;
  } cases[] = {
      {"ln(x)", -1.0},     {"ln(x)", 0.0},           {"1/(x - x)", 2.0},        {"sqrt(x)", -4.0},
      {"exp(x)", 1000.0},  {"exp(x)", 231.0},        {"x*1e300*1e300", 1.0},    {"asin(x)", 2.0},
      {"1e101*x", 1.0},    {"-1e101*x", 1.0},        {"0*ln(x)", -1.0},
  };
  for (const auto& c : cases) {
    Formula f = Compiled(c.text, FormulaParameters::X);
    EXPECT_TRUE(std::isnan(EvaluateFormula(f, c.x))) << c.text << " at " << c.x;
    ReleaseFormula(f);
  }
  // The largest value that passes.
  Formula f = Compiled("x", FormulaParameters::X);
  EXPECT_EQ(EvaluateFormula(f, kFormulaValueLimit), kFormulaValueLimit);
  EXPECT_EQ(EvaluateFormula(f, -kFormulaValueLimit), -kFormulaValueLimit);
  ReleaseFormula(f);
}

// With the floating-point traps armed as the host arms them for the programs, neither compiling
// nor evaluating raises a signal, the traps are armed again afterwards, and no flag is left.
TEST(Formula, NeverTrapsAndLeavesTheTrapsAsTheyWere) {
  constexpr int kTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(kTraps);
  Formula f;
  FormulaError error;
  const bool compiled = CompileFormula("ln(x) + 1/x + sqrt(x) + exp(-1000*x)*1e300 + asin(x)", FormulaParameters::X, f,
                                       error);
  Formula big;
  const bool bigNumber = CompileFormula("1e400 + x", FormulaParameters::X, big, error);
  double values[4];
  const double xs[4] = {-1.0, 0.0, -2000.0, 5.0};
  for (int i = 0; i < 4; ++i) values[i] = EvaluateFormula(f, xs[i]);
  const int armed = fegetexcept();
  const int raised = std::fetestexcept(kTraps);
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);

  ASSERT_TRUE(compiled);
  EXPECT_FALSE(bigNumber);
  for (double v : values) EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(armed, kTraps);
  EXPECT_EQ(raised, 0);
  ReleaseFormula(f);
}

// One hold of the traps for several evaluations: the values are those of single evaluations bit
// for bit, nothing traps inside (the caller's own arithmetic included), the traps come back armed
// with no flag left, and the release tells whether the caller's own arithmetic raised a flag of
// an armed trap. What a formula raises itself on the way to a gap does not count, whether the
// caller's flag came before it or after.
TEST(Formula, HeldSectionsGiveTheSameBitsAndSayWhetherAnArmedFlagWasRaised) {
  constexpr int kTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
  Formula f = Compiled("sin(x + y)*2 - y/3", FormulaParameters::XY);
  Formula gap = Compiled("ln(x)", FormulaParameters::X);
  const double xs[] = {-3.0, -0.05, 0.3, 1.0, 2.95};
  double single[5];
  for (int i = 0; i < 5; ++i) single[i] = EvaluateFormula(f, xs[i], 0.25);

  const struct {
    const char* what;
    double gapAt;         // ln of this: a negative number raises the invalid flag inside
    double ownFactor;     // the caller's own 1e300 * this: 1e300 overflows
    bool ownFirst;        // the caller's arithmetic before the formula's evaluation
    bool clean;
  } cases[] = {
      {"values only", 2.0, 1.0, false, true},
      {"a formula's invalid operation", -1.0, 1.0, false, true},
      {"the caller's overflow", 2.0, 1e300, false, false},
      {"the caller's overflow after a formula's invalid operation", -1.0, 1e300, false, false},
      {"the caller's overflow before a formula's invalid operation", -1.0, 1e300, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTraps);
    double held[5];
    HoldFormulaTraps();
    for (int i = 0; i < 5; ++i) held[i] = EvaluateFormula(f, xs[i], 0.25);
    volatile double big = 1e300;
    volatile double own = 0.0;
    if (c.ownFirst) own = big * c.ownFactor;
    const double gapValue = EvaluateFormula(gap, c.gapAt);
    if (!c.ownFirst) own = big * c.ownFactor;
    const bool clean = ReleaseFormulaTraps();
    const int armed = fegetexcept();
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);

    EXPECT_EQ(clean, c.clean);
    EXPECT_EQ(armed, kTraps);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(std::isnan(gapValue), c.gapAt < 0);
    EXPECT_EQ(std::isinf(own), c.ownFactor > 1.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Bits(held[i]), Bits(single[i])) << xs[i];
  }
  // Outside a section, evaluations hold the traps themselves again.
  feenableexcept(kTraps);
  EXPECT_TRUE(std::isnan(EvaluateFormula(gap, -1.0)));
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  ReleaseFormula(f);
  ReleaseFormula(gap);
}

// The names of the language and nothing else: the library's own functions, constants, operators,
// conditions, assignment and argument lists are all refused.
TEST(Formula, KnowsOnlyItsOwnLanguage) {
  const struct {
    const char* text;
    const char* reason;
    int16_t position;
  } cases[] = {
      {"log(x)", "unknown name 'log'", 0},
      {"sum(x)", "unknown name 'sum'", 0},
      {"rint(x)", "unknown name 'rint'", 0},
      {"sign(x)", "unknown name 'sign'", 0},
      {"_pi*x", "unknown name '_pi'", 0},
      {"x + E", "unknown name 'E'", 4},
      {"SIN(x)", "unknown name 'SIN'", 0},
      {"x = 3", "unexpected '='", 2},
      {"x > 0", "unexpected '>'", 2},
      {"x ? 1 : 2", "unexpected '?'", 2},
      {"x && 1", "unexpected '&'", 2},
      {"min(x, 1)", "unexpected ','", 5},
      {"\"x\"", "unexpected '\"'", 0},
      {"x;", "unexpected ';'", 1},
      {"x\x1b[2J", "unexpected byte 0x1B", 1},
  };
  for (const auto& c : cases) {
    Formula f;
    FormulaError error;
    EXPECT_FALSE(CompileFormula(c.text, FormulaParameters::X, f, error)) << c.text;
    EXPECT_STREQ(error.reason, c.reason) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text;
    EXPECT_EQ(f.code, nullptr) << c.text;
  }
}

TEST(Formula, NamesOnlyItsParameters) {
  const struct {
    const char* text;
    FormulaParameters parameters;
    bool compiles;
  } cases[] = {
      {"t", FormulaParameters::T, true},    {"x", FormulaParameters::T, false},  {"x", FormulaParameters::X, true},
      {"t", FormulaParameters::X, false},   {"y", FormulaParameters::X, false},  {"x*y", FormulaParameters::XY, true},
      {"t", FormulaParameters::XY, false},
  };
  for (const auto& c : cases) {
    Formula f;
    FormulaError error;
    EXPECT_EQ(CompileFormula(c.text, c.parameters, f, error), c.compiles) << c.text;
    if (!c.compiles) {
      EXPECT_EQ(std::string(error.reason), std::string("unknown name '") + c.text[0] + "'");
    }
    ReleaseFormula(f);
  }
  Formula xy = Compiled("x - 2*y", FormulaParameters::XY);
  EXPECT_EQ(EvaluateFormula(xy, 5.0, 1.5), 2.0);
  EXPECT_EQ(EvaluateFormula(xy, 5.0), 5.0);  // y taken as 0
  ReleaseFormula(xy);
}

TEST(Formula, LengthLimit) {
  const std::string longest = "x" + std::string(kFormulaMaxLength - 1, ' ');
  Formula f;
  FormulaError error;
  EXPECT_TRUE(CompileFormula(longest, FormulaParameters::X, f, error));
  ReleaseFormula(f);
  EXPECT_FALSE(CompileFormula(longest + " ", FormulaParameters::X, f, error));
  EXPECT_STREQ(error.reason, "longer than 200 characters");
  EXPECT_EQ(error.position, 200);
}

TEST(Formula, ReleasedOrNeverCompiledGivesNaN) {
  Formula never;
  EXPECT_TRUE(std::isnan(EvaluateFormula(never, 1.0)));
  Formula f = Compiled("x + 1", FormulaParameters::X);
  const Formula copy = f;
  EXPECT_EQ(EvaluateFormula(copy, 1.0), 2.0);  // copies share the code
  ReleaseFormula(f);
  EXPECT_EQ(f.code, nullptr);
  EXPECT_TRUE(std::isnan(EvaluateFormula(f, 1.0)));
}

}  // namespace
