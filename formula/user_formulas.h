// The person's own formulas, as the programs take them in place of their scripts: the curves that
// the curve plotter draws, and the equation whose field the direction-field plotter draws. Each
// program owns one record of its kind; the host fills it from the command line before the script
// runs, and a program finds kind None (or given false) when there is nothing of the person's.
//
// Usage (a program):
//   if (userCurves.kind != CurveFormulaKind::None) { ... EvaluateFormula(userCurves.formulas[0], t) ... }
//   if (userEquation.given) { double m = EvaluateFormula(userEquation.slope, x, y); }
//
// The records are plain values: copies share the compiled formulas, which live for the whole run.
#pragma once

#include <cstdint>

#include "formula/formula.h"

enum class CurveFormulaKind : int16_t {
  None,         // no formula: the script plays
  Rectangular,  // y = f(x), one or two curves
  Polar,        // r = f(t)
  Parametric,   // x = f(t), y = g(t)
};

// The parameter range and the two steps of a kind when the person gives none: those of the
// built-in screen of that kind.
struct CurveSampling {
  double rangeStart;
  double rangeEnd;
  double fitStep;   // the range-finding step
  double drawStep;  // the drawing step
};

inline constexpr CurveSampling kRectangularSampling = {-3.0, 3.0, 0.2, 0.05};
inline constexpr CurveSampling kPolarSampling = {-3.15, 3.15, 0.1, 0.03};
inline constexpr CurveSampling kParametricSampling = {-3.15, 3.15, 0.1, 0.03};

inline constexpr CurveSampling DefaultSampling(CurveFormulaKind kind) {
  return kind == CurveFormulaKind::Rectangular ? kRectangularSampling
         : kind == CurveFormulaKind::Polar     ? kPolarSampling
                                               : kParametricSampling;
}

struct CurveFormulas {
  CurveFormulaKind kind = CurveFormulaKind::None;
  // Rectangular: one formula per curve (1 or 2). Polar: 1. Parametric: 2, x then y, one curve.
  int16_t formulaCount = 0;
  Formula formulas[2];
  char labels[2][kFormulaMaxLength + 1] = {};  // each formula as typed: "y = sin(x)", "x = cos(3*t)"
  CurveSampling sampling = {};                 // always complete: the kind's defaults where none given
};

struct EquationFormula {
  bool given = false;
  Formula slope;  // dy/dx as a function of x and y
  char label[kFormulaMaxLength + 1] = {};  // as typed: "dy/dx = sin(x + y)"
  // The field window; the built-in one unless the person gives another.
  double xMin = -3.0;
  double xMax = 3.0;
  double yMin = -3.0;
  double yMax = 3.0;
};
