// The built-in curves of the demonstration, all in parametric form: the point of curve `curve`
// at parameter t is (CurveX(curve, t), CurveY(curve, t)), with the formulas of the family that
// plotState.curveFamily selects.
//
// Usage:
//   plotState.curveFamily = 1;
//   double x = CurveX(2, t), y = CurveY(2, t);   // x = t, y = sin 4t
//
//   family 1: y = sin x (curve 1), y = sin 4x (curve 2)   rectangular: x = t
//   family 2: r = sin 6t                                  polar: x = r cos t, y = r sin t
//   family 3: x = cos 3t, y = sin 5t                      parametric
//   family 4: r = 1 + 2 cos t                             polar, r keeps its sign (inner loop)
//   family 5: y = x / 7 (curve 1), y = ln x + sin x (curve 2)   rectangular
//   family 6: the person's own curves (user_curves.h)
//
// Families 1 and 5 pick curve 1's formula for curve number 1 and curve 2's for any other number.
// A family outside 1..6 gives the origin. The logarithm of a non-positive t (family 5, curve 2)
// is the run-time stop for an invalid operation.
#pragma once

#include <cstdint>

namespace lintarshow {

double CurveX(int16_t curve, double t);
double CurveY(int16_t curve, double t);

}  // namespace lintarshow
