/*
 * Turns the text of the formula options into compiled formulas, sampling ranges and window bounds,
 * or into an error message naming the option at fault. AddFormulaOptions registers the options and
 * the strings they fill; after parsing, ReadFormulaOptions checks and compiles those strings, and
 * HandFormulasToProgram copies the result to where the program reads it. The readers share one
 * convention: true on success, false with the error text set, and the output written only once
 * everything has passed. Compiled formulas must be released on a failing path, so the cheap checks
 * of numbers and counts come before compilation.
 */
#include "host/formula_settings.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "formula/formula_definition.h"

namespace {

// What may be echoed to a terminal: printable ASCII, one column per byte of the value, so that
// the caret stays under its place.
std::string Printable(std::string_view text) {
  // Works byte by byte and keeps the length, so a character of two bytes in UTF-8 shows as two
  // question marks and later columns still match byte positions.
  std::string out(text);
  for (char& c : out) {
    if (c == '\t') {
      c = ' ';
    } else if (!(c >= 0x20 && c <= 0x7e)) {
      c = '?';
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

// The position in e counts bytes from 0 and must not be negative. It is printed counting from 1,
// while the caret line is padded by the raw value: position 4 reads "at 5" and puts the caret
// under the fifth byte.
bool FormulaFailure(const char* option, std::string_view text, const FormulaError& e, std::string& error) {
  error = std::string(option) + ": " + e.reason + " at " + std::to_string(e.position + 1) + "\n  " +
          Printable(text) + "\n  " + std::string(static_cast<size_t>(e.position), ' ') + "^";
  return false;
}

// Returns false every time, so a caller can set the message and leave in one return statement.
bool OptionFailure(const char* option, const std::string& what, std::string& error) {
  error = std::string(option) + ": " + what;
  return false;
}

// A decimal number, read exactly as the formulas read theirs (the nearest double) and whatever
// the locale. A leading + is allowed.
bool ReadNumber(std::string_view text, double& value) {
  // from_chars does not accept a plus sign, so it is taken off first; a lone "+" then counts as
  // empty.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "3x" is refused. from_chars does accept "inf" and "nan",
  // which is why callers test for finite values themselves.
  return ec == std::errc() && stop == end;
}

// Numbers separated by ':', exactly `count` of them.
bool ReadNumbers(std::string_view text, size_t count, double* values) {
  for (size_t i = 0; i < count; ++i) {
    // The last number takes all the remaining text, which is how surplus parts are caught: for
    // "1:2:3" with a count of 2, the second piece is "2:3" and ReadNumber refuses it at the colon.
    // Values read before a failure stay written in the array.
    const size_t colon = i + 1 < count ? text.find(':') : std::string_view::npos;
    if (i + 1 < count && colon == std::string_view::npos) return false;
    if (!ReadNumber(text.substr(0, colon), values[i])) return false;
    if (colon != std::string_view::npos) text.remove_prefix(colon + 1);
  }
  return true;
}

// Bounding the ends as well as requiring finite ones keeps later differences finite: the widest
// range possible is 2e100.
bool WithinLimits(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestOptionNumber; }

bool ReadRange(const std::string& text, CurveSampling& sampling, std::string& error) {
  double ends[2];
  if (!ReadNumbers(text, 2, ends)) return OptionFailure("--range", Quoted(text) + " is not two numbers A:B", error);
  if (!WithinLimits(ends[0]) || !WithinLimits(ends[1])) {
    return OptionFailure("--range", Quoted(text) + ": each end must be a finite number from -1e100 to 1e100", error);
  }
  if (!(ends[0] < ends[1])) {
    return OptionFailure("--range", Quoted(text) + ": the first end must be below the second", error);
  }
  sampling.rangeStart = ends[0];
  sampling.rangeEnd = ends[1];
  return true;
}

bool ReadStep(const char* option, const std::string& text, double& step, std::string& error) {
  double h = 0.0;
  if (!ReadNumber(text, h)) return OptionFailure(option, Quoted(text) + " is not a number", error);
  // Written as a negated test so that NaN, for which every ordering comparison is false, is
  // refused along with zero, negatives and infinity.
  if (!(std::isfinite(h) && h > 0.0)) return OptionFailure(option, Quoted(text) + " is not positive", error);
  step = h;
  return true;
}

// A step that every sampling loop can finish with: t must move on each addition, and the count
// of steps over the range stays bounded. Checked for the kind's default steps too, which a wide
// range can make too fine.
bool CheckStep(const char* option, const std::vector<std::string>& given, double h, const CurveSampling& sampling,
               std::string& error) {
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", h);
  const std::string what = given.empty() ? std::string("the default step ") + shown : Quoted(given[0]);
  const double width = sampling.rangeEnd - sampling.rangeStart;
  // The range 0:10 with a step of 0.000001 gives 10,000,000 steps and is refused. A step so tiny
  // that the quotient overflows to infinity is refused here too.
  if (width / h > kMostSteps) {
    return OptionFailure(option, what + " makes more than 1000000 steps over the range", error);
  }
  const double largest = std::fmax(std::fabs(sampling.rangeStart), std::fabs(sampling.rangeEnd));
  // The right side is the gap between the largest magnitude in the range and the next double above
  // it. Near 1e16 that gap is 2, so a step of 1 is refused even over a range only 100 wide, which
  // the step count alone would let through.
  if (h < std::nextafter(largest, INFINITY) - largest) {
    return OptionFailure(option, what + " is too small for numbers as large as the range's: t would not move", error);
  }
  return true;
}

bool ReadFieldWindow(const std::string& text, EquationFormula& equation, std::string& error) {
  double b[4];
  if (!ReadNumbers(text, 4, b)) {
    return OptionFailure("--field-window", Quoted(text) + " is not four numbers X0:X1:Y0:Y1", error);
  }
  for (double v : b) {
    if (!WithinLimits(v)) {
      return OptionFailure("--field-window",
                           Quoted(text) + ": each bound must be a finite number from -1e100 to 1e100", error);
    }
  }
  if (!(b[0] < b[1] && b[2] < b[3])) {
    return OptionFailure("--field-window", Quoted(text) + ": X0 must be below X1 and Y0 below Y1", error);
  }
  // Each segment of a flow curve must move x at the window's magnitude, and the scales stay finite.
  double largest = 0.0;
  for (double v : b) largest = std::fmax(largest, std::fabs(v));
  // The largest bound is taken over both axes, so one axis can make the other too narrow: for
  // 0:1:0:1e11 each side must be at least 10, and the x side of 1 is refused.
  const double narrowest = std::fmax(kNarrowestSide, kNarrowestRelativeSide * largest);
  if (b[1] - b[0] < narrowest || b[3] - b[2] < narrowest) {
    return OptionFailure("--field-window",
                         Quoted(text) + " is too narrow: each side must be at least 1e-100 and at least 1e-10 of "
                                        "the largest bound",
                         error);
  }
  equation.xMin = b[0];
  equation.xMax = b[1];
  equation.yMin = b[2];
  equation.yMax = b[3];
  return true;
}

// An option that was not given passes, so callers must still test for empty before reading the
// first value.
bool GivenOnce(const char* option, const std::vector<std::string>& values, std::string& error) {
  if (values.size() > 1) return OptionFailure(option, "given more than once", error);
  return true;
}

void Release(CurveFormulas& curves) {
  for (Formula& f : curves.formulas) ReleaseFormula(f);
}

bool ReadCurves(const FormulaOptionValues& v, CurveFormulas& out, std::string& error) {
  // Counts the kinds used, not the curves: two --curve options still make one kind.
  const int kinds = !v.curve.empty() + !v.polar.empty() + !v.parametric.empty();
  if (kinds == 0) {
    // With no curve to sample, these options would have no effect, so they are reported instead of
    // being ignored.
    for (const auto& [option, values] : {std::pair{"--range", &v.range}, std::pair{"--fit-step", &v.fitStep},
                                         std::pair{"--step", &v.step}}) {
      if (!values->empty()) return OptionFailure(option, "needs --curve, --polar or --parametric", error);
    }
    return true;
  }
  if (kinds > 1) {
    return OptionFailure(!v.curve.empty() ? "--curve" : "--polar",
                         "one kind of curve per run: --curve, --polar and --parametric do not go together", error);
  }
  if (v.curve.size() > 2) return OptionFailure("--curve", "at most two curves: a frame holds two", error);
  if (!GivenOnce("--polar", v.polar, error) || !GivenOnce("--parametric", v.parametric, error) ||
      !GivenOnce("--range", v.range, error) || !GivenOnce("--fit-step", v.fitStep, error) ||
      !GivenOnce("--step", v.step, error)) {
    return false;
  }

  CurveFormulas c;
  c.kind = !v.curve.empty() ? CurveFormulaKind::Rectangular
           : !v.polar.empty() ? CurveFormulaKind::Polar
                              : CurveFormulaKind::Parametric;
  c.sampling = DefaultSampling(c.kind);
  // Defaults for the kind are in place before this, and the given options overwrite them. Both
  // step checks wait until all three are read, because a new range can invalidate a default step.
  if (!v.range.empty() && !ReadRange(v.range[0], c.sampling, error)) return false;
  if (!v.fitStep.empty() && !ReadStep("--fit-step", v.fitStep[0], c.sampling.fitStep, error)) return false;
  if (!v.step.empty() && !ReadStep("--step", v.step[0], c.sampling.drawStep, error)) return false;
  if (!CheckStep("--fit-step", v.fitStep, c.sampling.fitStep, c.sampling, error) ||
      !CheckStep("--step", v.step, c.sampling.drawStep, c.sampling, error)) {
    return false;
  }

  // Each option's definition gives its formulas and labels in order.
  struct Given {
    const char* option;
    const std::string* text;
    DefinitionKind kind;
  };
  // Only one of the three lists can be non-empty here, so the order of the loops does not matter.
  // The entries point into v, which outlives them.
  std::vector<Given> given;
  for (const std::string& text : v.curve) given.push_back({"--curve", &text, DefinitionKind::Curve});
  for (const std::string& text : v.polar) given.push_back({"--polar", &text, DefinitionKind::Polar});
  for (const std::string& text : v.parametric) given.push_back({"--parametric", &text, DefinitionKind::Parametric});
  for (const Given& g : given) {
    FormulaDefinition d;
    FormulaError e;
    if (!CompileDefinition(*g.text, g.kind, d, e)) {
      // When the second of two curves fails to compile, the first is already held in c and has to
      // be released.
      Release(c);
      return FormulaFailure(g.option, *g.text, e, error);
    }
    for (int16_t i = 0; i < d.formulaCount; ++i) {
      // Appends after the formulas of earlier definitions, so a second --curve follows the first.
      // From here on c is what gets released, not d.
      c.formulas[c.formulaCount] = d.formulas[i];
      std::memcpy(c.labels[c.formulaCount], d.labels[i], sizeof c.labels[0]);
      ++c.formulaCount;
    }
  }
  out = c;
  return true;
}

bool ReadEquation(const FormulaOptionValues& v, EquationFormula& out, std::string& error) {
  if (v.equation.empty()) {
    if (!v.fieldWindow.empty()) return OptionFailure("--field-window", "needs --equation", error);
    return true;
  }
  if (!GivenOnce("--equation", v.equation, error) || !GivenOnce("--field-window", v.fieldWindow, error)) return false;
  // Without --field-window the default bounds of q stay as they are.
  EquationFormula q;
  if (!v.fieldWindow.empty() && !ReadFieldWindow(v.fieldWindow[0], q, error)) return false;
  FormulaDefinition d;
  FormulaError e;
  if (!CompileDefinition(v.equation[0], DefinitionKind::Equation, d, e)) {
    return FormulaFailure("--equation", v.equation[0], e, error);
  }
  q.given = true;
  q.slope = d.formulas[0];
  std::memcpy(q.label, d.labels[0], sizeof q.label);
  out = q;
  return true;
}

}  // namespace

void AddFormulaOptions(CLI::App& app, const ProgramInfo& info, FormulaOptionValues& values) {
  // One value per occurrence, every occurrence kept: repeats are checked when the values are read.
  auto add = [&](const char* name, std::vector<std::string>& into, const char* type, const char* help) {
    // Without allow_extra_args(false), an option that fills a vector would also swallow the plain
    // arguments after its value.
    app.add_option(name, into, help)->type_name(type)->take_all()->allow_extra_args(false);
  };
  // A program without curve formulas does not get these options at all, so the parser rejects them
  // as unknown.
  if (info.curveFormulas) {
    add("--curve", values.curve, "\"y = F\"", "Draw your curve y = F(x) instead of the script (up to two)");
    add("--polar", values.polar, "\"r = F\"", "Draw your polar curve r = F(t) instead of the script");
    add("--parametric", values.parametric, "\"x = F; y = G\"", "Draw your parametric curve instead of the script");
    add("--range", values.range, "A:B", "Parameter range of your curves (default: that of the built-in screen)");
    add("--fit-step", values.fitStep, "H", "Range-finding step of your curves");
    add("--step", values.step, "H", "Drawing step of your curves");
  }
  if (info.equationFormula) {
    add("--equation", values.equation, "\"dy/dx = F\"", "Draw the field of your equation dy/dx = F(x, y)");
    add("--field-window", values.fieldWindow, "X0:X1:Y0:Y1", "Window of your equation's field (default -3:3:-3:3)");
  }
}

bool ReadFormulaOptions(const FormulaOptionValues& values, Settings& settings, std::string& error) {
  CurveFormulas curves;
  EquationFormula equation;
  if (!ReadCurves(values, curves, error)) return false;
  if (!ReadEquation(values, equation, error)) {
    // The curves compiled successfully but will not reach settings, so they are released here.
    Release(curves);
    return false;
  }
  settings.curveFormulas = curves;
  settings.equationFormula = equation;
  return true;
}

void HandFormulasToProgram(const Settings& settings, const ProgramInfo& info) {
  // A null pointer means the program takes no formulas of that kind, the same test that decides
  // which options are registered.
  if (info.curveFormulas) *info.curveFormulas = settings.curveFormulas;
  if (info.equationFormula) *info.equationFormula = settings.equationFormula;
}
