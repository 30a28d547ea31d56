#include "torvashow/fehlberg_integrator.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "formula/formula.h"
#include "torvashow/field_window.h"
#include "torvashow/user_equation.h"

namespace torvashow {

FehlbergTable fehlbergTable;

void ResetFehlbergTable() { fehlbergTable = FehlbergTable{}; }

void InitFehlbergTable() {
  FehlbergTable& t = fehlbergTable;
  const double node[kFehlbergStages] = {0.0, 1.0 / 4.0, 3.0 / 8.0, 12.0 / 13.0, 1.0, 1.0 / 2.0};
  const double stageWeight[kFehlbergStages][kFehlbergStages - 1] = {
      {},
      {1.0 / 4.0},
      {3.0 / 32.0, 9.0 / 32.0},
      {1932.0 / 2197.0, -7200.0 / 2197.0, 7296.0 / 2197.0},
      {439.0 / 216.0, -8.0, 3680.0 / 513.0, -845.0 / 4104.0},
      {-8.0 / 27.0, 2.0, -3544.0 / 2565.0, 1859.0 / 4104.0, -11.0 / 40.0},
  };
  const double fourthOrderWeight[kFehlbergStages] = {25.0 / 216.0, 0.0, 1408.0 / 2565.0, 2197.0 / 4104.0,
                                                     -1.0 / 5.0, 0.0};
  const double errorWeight[kFehlbergStages] = {1.0 / 360.0, 0.0, -128.0 / 4275.0, -2197.0 / 75240.0,
                                               1.0 / 50.0, 2.0 / 55.0};
  for (int i = 0; i < kFehlbergStages; ++i) {
    t.node[i] = node[i];
    for (int j = 0; j < kFehlbergStages - 1; ++j) t.stageWeight[i][j] = stageWeight[i][j];
    t.fourthOrderWeight[i] = fourthOrderWeight[i];
    t.errorWeight[i] = errorWeight[i];
  }
  t.tol = 1.0 / 640.0;
  t.hMin = fieldWindow.minStep;
  const FieldWindow& w = fieldWindow;
  t.slopeMultiplier = (w.xScale / w.yScale) * ((w.xMax - w.xMin) / (w.yMax - w.yMin)) *
                      static_cast<double>(adapterProfile.maxY) / static_cast<double>(adapterProfile.maxX);
}

namespace {

// The six slopes of one step from (x, y) with step h.
struct Stages {
  double k1, k2, k3, k4, k5, k6;
};

inline Stages StagesOfStep(const FehlbergTable& t, RightHandSide f, double x, double y, double h) {
  const double* const a = t.node;
  const double(*const b)[kFehlbergStages - 1] = t.stageWeight;
  Stages s;
  s.k1 = t.slopeMultiplier * f(x, y);
  s.k2 = t.slopeMultiplier * f(x + a[1] * h, y + h * (b[1][0] * s.k1));
  s.k3 = t.slopeMultiplier * f(x + a[2] * h, y + h * (b[2][0] * s.k1 + b[2][1] * s.k2));
  s.k4 = t.slopeMultiplier * f(x + a[3] * h, y + h * (b[3][0] * s.k1 + b[3][1] * s.k2 + b[3][2] * s.k3));
  s.k5 = t.slopeMultiplier *
         f(x + a[4] * h, y + h * (b[4][0] * s.k1 + b[4][1] * s.k2 + b[4][2] * s.k3 + b[4][3] * s.k4));
  s.k6 = t.slopeMultiplier * f(x + a[5] * h, y + h * (b[5][0] * s.k1 + b[5][1] * s.k2 + b[5][2] * s.k3 +
                                                      b[5][3] * s.k4 + b[5][4] * s.k5));
  return s;
}

// The person's equation costs a hold of the traps per evaluation; one hold for the step's six
// costs a sixth. The step only computes, so when the held section raised a flag whose trap the
// run has armed (a fault of this arithmetic would have stopped the run) it is computed again
// unheld: the same values, or the stop where it belongs.
inline Stages StagesOfFormulaStep(const FehlbergTable& t, RightHandSide f, double x, double y, double h) {
  HoldFormulaTraps();
  const Stages s = StagesOfStep(t, f, x, y, h);
  if (ReleaseFormulaTraps()) return s;
  return StagesOfStep(t, f, x, y, h);
}

// How the steps of the person's equation hold the traps: each its own six evaluations, or not at
// all because the caller holds them over the whole call.
enum class FormulaHold : bool { EachStep, Caller };

// The number of steps tried, accepted or rejected.
template <FormulaHold hold>
inline int32_t Integrate(double x0, double y0, double xEnd, double tol, double h, double hMin, double& yEnd,
                         double& hNext, bool& ok) {
  const FehlbergTable& t = fehlbergTable;
  const RightHandSide f = t.rightHandSide;
  const double* const c = t.fourthOrderWeight;
  const double* const e = t.errorWeight;
  const bool formula = hold == FormulaHold::EachStep && f == &Slope && userEquation.given;

  double x = x0;
  double y = y0;
  bool shortened = false;
  const double tol32 = tol / 32;

  int32_t attempts = 0;
  for (;;) {
    ++attempts;
    // A call that needs this many steps will not finish in any useful time (on a window of huge
    // numbers a step can even be too small to move x at all): it gives up as unstable.
    if (attempts > kMostFehlbergSteps) {
      ok = false;
      return attempts - 1;
    }
    const auto [k1, k2, k3, k4, k5, k6] = formula ? StagesOfFormulaStep(t, f, x, y, h) : StagesOfStep(t, f, x, y, h);

    // A slope that is not finite (only an equation of the person's can give one) has no step that
    // meets the tolerance. Tested before the error is compared: NaN must meet no comparison.
    if (!(std::isfinite(k1) && std::isfinite(k2) && std::isfinite(k3) && std::isfinite(k4) && std::isfinite(k5) &&
          std::isfinite(k6))) {
      ok = false;
      return attempts;
    }

    // The weights of k2 are zero in both rows.
    const double error = std::abs(h * (e[0] * k1 + e[2] * k3 + e[3] * k4 + e[4] * k5 + e[5] * k6));
    if (error > std::abs(h) * tol) {
      h = h / 2;
      if (std::abs(h) < hMin) {
        ok = false;
        return attempts;
      }
      continue;
    }

    x = x + h;
    y = y + h * (c[0] * k1 + c[2] * k3 + c[3] * k4 + c[4] * k5);
    if (std::abs(xEnd - x) <= fieldWindow.minStep) break;

    if (error <= std::abs(h) * tol32) h = 2 * h;
    // A step cut short to land on xEnd would otherwise become the caller's next step: hand back
    // the step in force before the cut.
    shortened = std::abs(h) > std::abs(xEnd - x);
    if (shortened) {
      hNext = h;
      h = xEnd - x;
    }
  }

  if (!shortened) hNext = h;
  yEnd = y;
  ok = true;
  return attempts;
}

}  // namespace

void IntegrateTo(double x0, double y0, double xEnd, double tol, double h, double hMin, double& yEnd,
                 double& hNext, bool& ok) {
  Integrate<FormulaHold::EachStep>(x0, y0, xEnd, tol, h, hMin, yEnd, hNext, ok);
}

int32_t IntegrateToHeld(double x0, double y0, double xEnd, double tol, double h, double hMin, double& yEnd,
                        double& hNext, bool& ok) {
  return Integrate<FormulaHold::Caller>(x0, y0, xEnd, tol, h, hMin, yEnd, hNext, ok);
}

}  // namespace torvashow
