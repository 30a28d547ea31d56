/*
 * Turns the collected option strings into checked numbers and compiled formulas, and stores them
 * in the settings once everything has succeeded. ReadFormulaOptions runs ReadCurves, then
 * ReadEquation; each fills a local record and assigns it to its output as the last step, so a
 * failure leaves the output untouched. The helpers return false with a message in `error`, which
 * lets callers pass the result straight on. Compiled formulas are released by hand on the failure
 * paths, so numbers are checked before anything is compiled. HandFormulasToProgram belongs after a
 * successful read.
 */
#include "host/cli/formula_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "formula/formula_definition.h"
#include "formula/formula_message.h"
#include "host/run/decimal_number.h"
#include "host/run/message_text.h"

namespace {

// The formula as it is shown above its caret: printable ASCII, one column per byte of the value,
// so that the caret stays under its place.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // A tab would push the caret out of line and a newline would split the text. A two-byte UTF-8
    // letter becomes two '?', so columns still equal byte offsets.
    if (!(c >= 0x20 && c <= 0x7e)) c = '?';
  }
  return out;
}

// The reason and the place as everywhere (FormulaErrorText), then the formula and a caret under
// the place; a fault outside the text is its one line.
bool FormulaFailure(const char* option, std::string_view text, const FormulaError& e, std::string& error) {
  error = std::string(option) + ": " + FormulaErrorText(e);
  if (!e.outsideText) {
    // The position counts from 0: 9 gives nine spaces after the indent, so the caret stands under
    // the tenth byte, which the message calls 10.
    error += "\n  " + Printable(text) + "\n  " + std::string(static_cast<size_t>(e.position), ' ') + "^";
  }
  return false;
}

bool OptionFailure(const char* option, const std::string& what, std::string& error) {
  error = std::string(option) + ": " + what;
  return false;
}

// With both ends held to 1e100 in size, the widest range is 2e100, far below the largest double,
// so widths never overflow.
constexpr NumberRange kBound{-kLargestOptionNumber, kLargestOptionNumber, false, "-10^100 to 10^100 in digits"};
constexpr NumberRange kStep{0.0, kLargestOptionNumber, false, "above 0, up to 10^100 in digits"};

// Numbers separated by ':', exactly `count` of them, each a plain decimal within `range`. On
// failure `why` says so of the value or of the number that is wrong.
bool ReadNumbers(const std::string& text, size_t count, const NumberRange& range, double* values, std::string& why) {
  std::string_view rest = text;
  for (size_t i = 0; i < count; ++i) {
    const size_t colon = rest.find(':');
    // Each number but the last needs a colon after it, and the last must have none; the two sides
    // are equal exactly when that is broken. For count 2, "1" fails at i = 0 (none found) and
    // "1:2:3" at i = 1 (one too many).
    if ((i + 1 < count) == (colon == std::string_view::npos)) {
      why = Quoted(text) + " is not " + (count == 2 ? "two numbers A:B" : "four numbers X0:X1:Y0:Y1");
      return false;
    }
    // With no colon left, substr takes the whole rest. Earlier values are already written when a
    // later one fails, so callers pass a scratch array.
    if (!ReadDecimal(rest.substr(0, colon), range, values[i], why)) return false;
    if (colon != std::string_view::npos) rest.remove_prefix(colon + 1);
  }
  return true;
}

bool ReadRange(const std::string& text, CurveSampling& sampling, std::string& error) {
  double ends[2];
  std::string why;
  if (!ReadNumbers(text, 2, kBound, ends, why)) return OptionFailure("--range", why, error);
  if (!(ends[0] < ends[1])) {
    return OptionFailure("--range", Quoted(text) + ": the first end must be below the second", error);
  }
  sampling.rangeStart = ends[0];
  sampling.rangeEnd = ends[1];
  return true;
}

bool ReadStep(const char* option, const std::string& text, double& step, std::string& error) {
  double h = 0.0;
  std::string why;
  if (!ReadDecimal(text, kStep, h, why)) return OptionFailure(option, why, error);
  // The lower bound of kStep is 0 itself, so the strict test is made here, before CheckStep
  // divides by the step.
  if (!(h > 0.0)) return OptionFailure(option, Quoted(text) + " is not above 0", error);
  step = h;
  return true;
}

// A step that every sampling loop can finish with: t must move on each addition, and the count
// of steps over the range stays bounded. Checked for the kind's default steps too, which a wide
// range can make too fine.
bool CheckStep(const char* option, const std::vector<std::string>& given, double h, const CurveSampling& sampling,
               std::string& error) {
  const std::string what = given.empty() ? "the default step " + NumberText(h) : Quoted(given.back());
  const double width = sampling.rangeEnd - sampling.rangeStart;
  // For example, --range 0:100000 with --curve alone passes with the fit step 0.2 (500000 steps)
  // but fails with the drawing step 0.05 (2000000).
  if (width / h > kMostSteps) {
    return OptionFailure(option, what + " makes more than 1000000 steps over the range", error);
  }
  const double largest = std::fmax(std::fabs(sampling.rangeStart), std::fabs(sampling.rangeEnd));
  // The difference is the gap between neighbouring doubles at the larger end. Near 1e16 it is 2,
  // so over a range 100 wide a step of 0.2 makes just 500 steps, yet adding it would leave t
  // unchanged.
  if (h < std::nextafter(largest, INFINITY) - largest) {
    return OptionFailure(option, what + " is too small for numbers as large as the range's: t would not move", error);
  }
  return true;
}

bool ReadFieldWindow(const std::string& text, EquationFormula& equation, std::string& error) {
  double b[4];
  std::string why;
  if (!ReadNumbers(text, 4, kBound, b, why)) return OptionFailure("--field-window", why, error);
  if (!(b[0] < b[1] && b[2] < b[3])) {
    return OptionFailure("--field-window", Quoted(text) + ": X0 must be below X1 and Y0 below Y1", error);
  }
  // Each segment of a flow curve must move x at the window's magnitude, and the scales stay finite.
  double largest = 0.0;
  for (double v : b) largest = std::fmax(largest, std::fabs(v));
  // The relative limit takes over once the largest bound exceeds 1e-90. It applies to both sides
  // alike: an x bound of 1000000 demands a height of at least 0.0001 too.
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

// Goes over both slots whatever formulaCount says, so it also serves records that are empty or
// half filled.
void Release(CurveFormulas& curves) {
  for (Formula& f : curves.formulas) ReleaseFormula(f);
}

bool ReadCurves(const FormulaOptionValues& v, CurveFormulas& out, std::string& error) {
  // Counts kinds, not occurrences: --curve given twice is still one kind.
  const int kinds = !v.curve.empty() + !v.polar.empty() + !v.parametric.empty();
  if (kinds == 0) {
    for (const auto& [option, values] : {std::pair{"--range", &v.range}, std::pair{"--fit-step", &v.fitStep},
                                         std::pair{"--step", &v.step}}) {
      if (!values->empty()) return OptionFailure(option, "needs --curve, --polar or --parametric", error);
    }
    return true;
  }
  if (kinds > 1) {
    // Without --curve, two kinds can only be --polar and --parametric, so --polar is certainly
    // among them.
    return OptionFailure(!v.curve.empty() ? "--curve" : "--polar",
                         "one kind of curve per run: --curve, --polar and --parametric do not go together", error);
  }
  // This also keeps the appends below within the two slots of formulas and labels.
  if (v.curve.size() > 2) return OptionFailure("--curve", "at most two curves: a frame holds two", error);

  CurveFormulas c;
  c.kind = !v.curve.empty() ? CurveFormulaKind::Rectangular
           : !v.polar.empty() ? CurveFormulaKind::Polar
                              : CurveFormulaKind::Parametric;
  // Defaults go in first and the given values overwrite them, so the sampling is complete
  // whichever options are absent.
  c.sampling = DefaultSampling(c.kind);
  if (!v.range.empty() && !ReadRange(v.range.back(), c.sampling, error)) return false;
  if (!v.fitStep.empty() && !ReadStep("--fit-step", v.fitStep.back(), c.sampling.fitStep, error)) return false;
  if (!v.step.empty() && !ReadStep("--step", v.step.back(), c.sampling.drawStep, error)) return false;
  // Runs after all three options are read, because a new range can make an untouched step unfit.
  // Nothing is compiled yet, so these returns have nothing to release.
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
  std::vector<Given> given;
  for (const std::string& text : v.curve) given.push_back({"--curve", &text, DefinitionKind::Curve});
  if (!v.polar.empty()) given.push_back({"--polar", &v.polar.back(), DefinitionKind::Polar});
  if (!v.parametric.empty()) given.push_back({"--parametric", &v.parametric.back(), DefinitionKind::Parametric});
  for (const Given& g : given) {
    FormulaDefinition d;
    FormulaError e;
    if (!CompileDefinition(*g.text, g.kind, d, e)) {
      // When the second --curve fails, the first is already compiled and held in c.
      Release(c);
      return FormulaFailure(g.option, *g.text, e, error);
    }
    for (int16_t i = 0; i < d.formulaCount; ++i) {
      // formulaCount is the next free slot and runs on across definitions: two --curve options
      // fill slots 0 and 1 in the order typed, while one --parametric fills both.
      c.formulas[c.formulaCount] = d.formulas[i];
      std::memcpy(c.labels[c.formulaCount], d.labels[i], sizeof c.labels[0]);
      ++c.formulaCount;
    }
  }
  // The copy shares the compiled formulas, so c must not be released here: `out` now holds them.
  out = c;
  return true;
}

bool ReadEquation(const FormulaOptionValues& v, EquationFormula& out, std::string& error) {
  if (v.equation.empty()) {
    if (!v.fieldWindow.empty()) return OptionFailure("--field-window", "needs --equation", error);
    return true;
  }
  EquationFormula q;
  // The window is read before compiling, so a bad one leaves no formula to release; after the
  // compilation nothing else can fail.
  if (!v.fieldWindow.empty() && !ReadFieldWindow(v.fieldWindow.back(), q, error)) return false;
  FormulaDefinition d;
  FormulaError e;
  if (!CompileDefinition(v.equation.back(), DefinitionKind::Equation, d, e)) {
    return FormulaFailure("--equation", v.equation.back(), e, error);
  }
  q.given = true;
  q.slope = d.formulas[0];
  std::memcpy(q.label, d.labels[0], sizeof q.label);
  out = q;
  return true;
}

}  // namespace

// The defaults quoted in these help texts are typed by hand: change them together with the
// sampling constants and the window in EquationFormula.
const FormulaOption kFormulaOptions[] = {
    {"curve", &FormulaOptionValues::curve, FormulaOption::Curves, "\"y = F\"",
     "draw your curve y = F(x) instead of the script; twice for two curves in one frame",
     "a curve such as \"y = sin(x)\""},
    {"polar", &FormulaOptionValues::polar, FormulaOption::Curves, "\"r = F\"",
     "draw your polar curve r = F(t) instead of the script", "a polar curve such as \"r = sin(6*t)\""},
    {"parametric", &FormulaOptionValues::parametric, FormulaOption::Curves, "\"x = F; y = G\"",
     "draw your parametric curve x = F(t), y = G(t) instead of the script",
     "a parametric curve such as \"x = cos(3*t); y = sin(5*t)\""},
    {"range", &FormulaOptionValues::range, FormulaOption::Curves, "A:B",
     "the parameter range of your curves (default -3:3, or -3.15:3.15 for --polar and --parametric)",
     "two numbers A:B"},
    {"fit-step", &FormulaOptionValues::fitStep, FormulaOption::Curves, "H",
     "the step at which your curves are sampled to fit the window (default 0.2, or 0.1)", "a number above 0"},
    {"step", &FormulaOptionValues::step, FormulaOption::Curves, "H",
     "the base step at which your curves are drawn (default 0.05, or 0.03)", "a number above 0"},
    {"equation", &FormulaOptionValues::equation, FormulaOption::Equation, "\"dy/dx = F\"",
     "draw the field of your equation dy/dx = F(x, y) instead of the script",
     "an equation such as \"dy/dx = sin(x + y)\""},
    {"field-window", &FormulaOptionValues::fieldWindow, FormulaOption::Equation, "X0:X1:Y0:Y1",
     "the window of your equation's field (default -3:3:-3:3)", "four numbers X0:X1:Y0:Y1"},
};

bool ProgramTakes(const ProgramInfo& info, const FormulaOption& option) {
  return option.kind == FormulaOption::Curves ? info.curveFormulas != nullptr : info.equationFormula != nullptr;
}

bool ReadFormulaOptions(const FormulaOptionValues& values, Settings& settings, std::string& error) {
  // Both start at their defaults, so with no formula option the settings receive kind None and
  // given false.
  CurveFormulas curves;
  EquationFormula equation;
  if (!ReadCurves(values, curves, error)) return false;
  if (!ReadEquation(values, equation, error)) {
    // The curves may already be compiled, and this local record is their last holder once the
    // function fails.
    Release(curves);
    return false;
  }
  settings.curveFormulas = curves;
  settings.equationFormula = equation;
  return true;
}

void HandFormulasToProgram(const Settings& settings, const ProgramInfo& info) {
  // The record is overwritten even when nothing was typed; its kind is then None.
  if (info.curveFormulas) *info.curveFormulas = settings.curveFormulas;
  if (info.equationFormula) *info.equationFormula = settings.equationFormula;
}
