// Adaptive Runge-Kutta-Fehlberg 4(5) integration of dy/dx = slopeMultiplier * f(x, y), where f is
// the equation's right-hand side (Slope unless a test puts another function in the table).
//
// Usage:
//   InitFehlbergTable();                 // at the start of every traced curve
//   bool ok;  double y = y0, h = dx;
//   IntegrateTo(x0, y0, x0 + dx, fehlbergTable.tol, h, fehlbergTable.hMin, y, h, ok);
//   // ok: y is the solution at x0 + dx and h the step to start the next piece with
#pragma once

#include <cstdint>

#include "torvashow/slope_field.h"

namespace torvashow {

using RightHandSide = double (*)(double x, double y);

inline constexpr int kFehlbergStages = 6;

// Steps, accepted or rejected, that one IntegrateTo call may try. The built-in equation needs one
// per drawn piece of a curve.
inline constexpr int32_t kMostFehlbergSteps = 10000;

struct FehlbergTable {
  // The method's coefficients as Fehlberg published them: stage i is evaluated at
  // x + node[i] * h with y + h * (sum over j < i of stageWeight[i][j] * k[j]).
  double node[kFehlbergStages] = {};
  double stageWeight[kFehlbergStages][kFehlbergStages - 1] = {};
  double fourthOrderWeight[kFehlbergStages] = {};  // the solution carried forward
  double errorWeight[kFehlbergStages] = {};        // fifth-order minus fourth-order weights

  double tol = 0.0;              // allowed local error per unit of x
  double hMin = 0.0;             // the smallest step that may still be tried
  double slopeMultiplier = 0.0;  // scales every slope; 1 on the screens where curves are traced

  // The equation's right-hand side. Not touched by InitFehlbergTable, so a test can integrate
  // another equation through the same code.
  RightHandSide rightHandSide = &Slope;
};

extern FehlbergTable fehlbergTable;

// Coefficients cleared, the right-hand side back to Slope.
void ResetFehlbergTable();

// Fills the coefficients, tol (1/640), hMin (the field window's minStep) and the slope multiplier
// from the field window and the adapter profile's current maxX and maxY.
void InitFehlbergTable();

// Advances the solution from (x0, y0) to xEnd (either side of x0) starting with step h (signed
// like xEnd - x0). On success yEnd holds the solution at xEnd, hNext the step to go on with and ok
// is true. When a step would have to shrink below hMin, a slope is not finite, or the call has
// tried kMostFehlbergSteps steps, ok is false and yEnd is left alone.
// The caller may pass one variable as both h and hNext: h is taken by value.
void IntegrateTo(double x0, double y0, double xEnd, double tol, double h, double hMin, double& yEnd,
                 double& hNext, bool& ok);

// IntegrateTo for a caller that holds the formula traps itself (HoldFormulaTraps, formula.h) over
// this call and others: the steps of the person's equation take no hold of their own. The caller
// computes its held section again unheld, with IntegrateTo, when the release says a flag of an
// armed trap was raised. Gives the number of steps tried, accepted or rejected.
int32_t IntegrateToHeld(double x0, double y0, double xEnd, double tol, double h, double hMin, double& yEnd,
                        double& hNext, bool& ok);

}  // namespace torvashow
