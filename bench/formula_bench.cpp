// Cost of the person's formulas: compiling one, evaluating one (against the same arithmetic
// written in C++), and the screens they draw against the built-in screens they mirror: the
// rectangular screen of the curve plotter, the slope field and the flow curves of the
// direction-field plotter, on EGA. No observer is attached: the figures are the programs' work.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/machine.h"
#include "formula/formula.h"
#include "formula/formula_definition.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/formula_screen.h"
#include "lintarshow/user_curves.h"
#include "torvashow/field_script.h"
#include "torvashow/flow_tracer.h"
#include "torvashow/slope_field.h"
#include "torvashow/user_equation.h"

namespace {

// About 200 characters: the longest formula the command line takes.
const std::string kLongFormula =
    "sin(x)*cos(x) + tan(x/7) - exp(-x^2)*sqrt(abs(x)) + ln(1 + x^2)/log10(2 + abs(x)) + "
    "atan(x)*sinh(x/9)/cosh(x/9) - tanh(x)^2 + asin(x/(1 + abs(x))) + acos(0.5)*pi - e^(x/100)";

Formula CompileOrDie(const std::string& text, FormulaParameters parameters) {
  Formula f;
  FormulaError error;
  if (!CompileFormula(text, parameters, f, error)) std::abort();
  return f;
}

void BM_CompileFormula(benchmark::State& state) {
  const std::string text = state.range(0) == 0 ? std::string("sin(4*x)") : kLongFormula;
  for (auto _ : state) {
    Formula f = CompileOrDie(text, FormulaParameters::X);
    ReleaseFormula(f);
  }
  state.SetLabel(state.range(0) == 0 ? "sin(4*x)" : "200 characters");
}
BENCHMARK(BM_CompileFormula)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One evaluation: 0 sin(4*x) in C++, 1 the same formula compiled, 2 the 200-character formula,
// 3 sin(x + y) compiled.
void BM_Evaluate(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  Formula f = which == 1   ? CompileOrDie("sin(4*x)", FormulaParameters::X)
              : which == 2 ? CompileOrDie(kLongFormula, FormulaParameters::X)
              : which == 3 ? CompileOrDie("sin(x + y)", FormulaParameters::XY)
                           : Formula{};
  double t = 0.1;
  for (auto _ : state) {
    double v;
    if (which == 0) {
      v = std::sin(4.0 * t);
    } else if (which == 3) {
      v = EvaluateFormula(f, t, 0.25);
    } else {
      v = EvaluateFormula(f, t);
    }
    benchmark::DoNotOptimize(v);
    t = t + 1e-3;
    if (t > 3.0) t = 0.1;
  }
  const char* labels[] = {"sin(4*x) in C++", "sin(4*x)", "200 characters", "sin(x + y)"};
  state.SetLabel(labels[which]);
  ReleaseFormula(f);
}
BENCHMARK(BM_Evaluate)->DenseRange(0, 3);

// The same with the floating-point traps armed, as a program's run has them: 0 sin(4*x) in C++,
// 1 each evaluation holding the traps itself, 2 evaluations in held batches of 64, as the slope
// field and the flow curves make them (the hold and release counted, a 64th to each value).
void BM_EvaluateArmed(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  Formula f = CompileOrDie("sin(4*x)", FormulaParameters::X);
  feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  double t = 0.1;
  int inBatch = 0;
  for (auto _ : state) {
    double v;
    if (which == 0) {
      v = std::sin(4.0 * t);
    } else {
      if (which == 2 && inBatch == 0) HoldFormulaTraps();
      v = EvaluateFormula(f, t);
      if (which == 2 && ++inBatch == 64) {
        ReleaseFormulaTraps();
        inBatch = 0;
      }
    }
    benchmark::DoNotOptimize(v);
    t = t + 1e-3;
    if (t > 3.0) t = 0.1;
  }
  if (inBatch > 0) ReleaseFormulaTraps();
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  const char* labels[] = {"sin(4*x) in C++, traps armed", "sin(4*x), traps armed", "sin(4*x), batches of 64"};
  state.SetLabel(labels[which]);
  ReleaseFormula(f);
}
BENCHMARK(BM_EvaluateArmed)->DenseRange(0, 2);

void StartCurves() {
  ResetMachine();
  machine.installed = InstalledAdapter::Ega;
  lintarshow::ResetCurveDemo();
  lintarshow::InitCurveDemo();
  lintarshow::colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
}

// 0: the built-in rectangular screen; 1: the same two curves typed as formulas; 2: two formulas
// with a gap each (ln(x) and ln(-x), each undefined over half the range: the invalid operation
// raised inside every such evaluation). Each pass fills, fits and draws the screen with its
// labels; the second argument 1 arms the floating-point traps, as every run of the programs has
// them.
void BM_RectangularScreen(benchmark::State& state) {
  StartCurves();
  const int which = static_cast<int>(state.range(0));
  const bool armed = state.range(1) != 0;
  FormulaDefinition d[2];
  FormulaError error;
  if (!CompileDefinition(which == 2 ? "y = ln(x)" : "y = sin(x)", DefinitionKind::Curve, d[0], error) ||
      !CompileDefinition(which == 2 ? "y = ln(-x)" : "y = sin(4*x)", DefinitionKind::Curve, d[1], error)) {
    std::abort();
  }
  CurveFormulas& u = lintarshow::userCurves;
  u.kind = CurveFormulaKind::Rectangular;
  u.formulaCount = 2;
  u.formulas[0] = d[0].formulas[0];
  u.formulas[1] = d[1].formulas[0];
  u.sampling = kRectangularSampling;
  if (armed) feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  for (auto _ : state) {
    if (which == 0) {
      lintarshow::ShowRectangularScreen();
    } else {
      lintarshow::ShowFormulaScreen();
    }
  }
  if (armed) {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  const char* labels[] = {"built-in", "formulas", "formulas with gaps"};
  state.SetLabel(std::string(labels[which]) + (armed ? ", traps armed" : ""));
  lintarshow::ResetUserCurves();
  ReleaseDefinition(d[0]);
  ReleaseDefinition(d[1]);
}
BENCHMARK(BM_RectangularScreen)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 0: the built-in equation; 1: dy/dx = sin(x + y) typed. Arg 2 of the pair: 0 the slope field,
// 1 the four flow curves of the demonstration. BM_FieldArmed runs with the floating-point traps
// armed, as the programs' code runs in every run (the formula then also switches the x87
// control word).
void FieldScreen(benchmark::State& state, bool armed) {
  FormulaDefinition d;
  FormulaError error;
  if (!CompileDefinition("dy/dx = sin(x + y)", DefinitionKind::Equation, d, error)) std::abort();
  ResetMachine();
  machine.installed = InstalledAdapter::Ega;
  torvashow::ResetFieldDemo();
  torvashow::ResetUserEquation();
  if (state.range(0) == 1) {
    torvashow::userEquation.given = true;
    torvashow::userEquation.slope = d.formulas[0];
  }
  torvashow::OpenEquationWindow();
  adapterProfile.screenMode = kHighResGraphicsMode;
  SetScreenMode();
  torvashow::DrawSlopeField();
  const int16_t points[4][2] = {{300, 140}, {300, 228}, {214, 35}, {320, 175}};
  if (armed) {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  }
  for (auto _ : state) {
    if (state.range(1) == 0) {
      torvashow::DrawSlopeField();
    } else {
      for (const auto& p : points) torvashow::TraceFlowCurve(p[0], p[1]);
    }
  }
  if (armed) {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  state.SetLabel(std::string(state.range(0) == 0 ? "built-in" : "formula") +
                 (state.range(1) == 0 ? " field" : " four curves"));
  torvashow::ResetUserEquation();
  ReleaseDefinition(d);
}
void BM_Field(benchmark::State& state) { FieldScreen(state, false); }
void BM_FieldArmed(benchmark::State& state) { FieldScreen(state, true); }
BENCHMARK(BM_Field)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldArmed)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
