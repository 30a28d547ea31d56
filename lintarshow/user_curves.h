// The person's own curves: the record the host hands them over in, and the curve family that
// evaluates them, so that range finding, drawing and enlargement treat them as any built-in curve.
//
// Usage:
//   userCurves = curvesFromTheCommandLine;   // the host, before the script runs
//   plotState.curveFamily = kFormulaFamily;
//   double x = CurveX(1, t), y = CurveY(1, t);   // through FormulaCurveX / FormulaCurveY
//
//   Rectangular   x = t,             y = formula i (i = curve 1, else the second formula if any)
//   Polar         x = r(t) * cos t,  y = r(t) * sin t (r with its sign, as the built-in polar curves)
//   Parametric    x = formula 1,     y = formula 2
//
// A value that the formula cannot give (ln of a negative number, a division by zero, a value
// beyond the plotting limit) is NaN, which every plotting step takes as a gap.
#pragma once

#include <cstdint>

#include "formula/user_formulas.h"

namespace lintarshow {

// The family number after the five built-in ones.
inline constexpr int16_t kFormulaFamily = 6;

// Kind None until the host hands formulas over. Kept across a replay of the script, as the
// installed adapter is: ResetCurveDemo leaves it alone.
extern CurveFormulas userCurves;

void ResetUserCurves();

double FormulaCurveX(int16_t curve, double t);
double FormulaCurveY(int16_t curve, double t);

}  // namespace lintarshow
