// The person's own equation dy/dx = f(x, y) and its field window: the record the host hands them
// over in, and the slope it gives in place of sin(x + y).
//
// Usage:
//   userEquation = equationFromTheCommandLine;   // the host, before the script runs
//   double m = Slope(x, y);                       // slope_field.h: the person's f when given
//
// A slope that the formula cannot give (a division by zero, a value beyond the plotting limit) is
// NaN: the slope field leaves that segment out and the tracer gives that direction up as unstable.
#pragma once

#include "formula/user_formulas.h"

namespace torvashow {

// given false until the host hands an equation over. Kept across a replay of the script, as the
// installed adapter is: ResetFieldDemo leaves it alone.
extern EquationFormula userEquation;

void ResetUserEquation();

// The person's f(x, y).
double UserSlope(double x, double y);

}  // namespace torvashow
