#include "lintarshow/user_curves.h"

#include <cmath>

namespace lintarshow {

CurveFormulas userCurves;

void ResetUserCurves() { userCurves = CurveFormulas{}; }

namespace {

// As with the built-in pairs: curve number 1 is the first curve, any other number the second.
const Formula& RectangularFormula(int16_t curve) {
  return userCurves.formulas[curve == 1 || userCurves.formulaCount < 2 ? 0 : 1];
}

}  // namespace

// The polar point is r times the cosine or sine, in that order, as the built-in polar families.
double FormulaCurveX(int16_t /*curve*/, double t) {
  switch (userCurves.kind) {
    case CurveFormulaKind::Rectangular:
      return t;
    case CurveFormulaKind::Polar:
      return EvaluateFormula(userCurves.formulas[0], t) * std::cos(t);
    case CurveFormulaKind::Parametric:
      return EvaluateFormula(userCurves.formulas[0], t);
    case CurveFormulaKind::None:
      break;
  }
  return 0.0;
}

double FormulaCurveY(int16_t curve, double t) {
  switch (userCurves.kind) {
    case CurveFormulaKind::Rectangular:
      return EvaluateFormula(RectangularFormula(curve), t);
    case CurveFormulaKind::Polar:
      return EvaluateFormula(userCurves.formulas[0], t) * std::sin(t);
    case CurveFormulaKind::Parametric:
      return EvaluateFormula(userCurves.formulas[1], t);
    case CurveFormulaKind::None:
      break;
  }
  return 0.0;
}

}  // namespace lintarshow
