/*
 * Stores and evaluates the person's equation.
 */
#include "torvashow/user_equation.h"

namespace torvashow {

EquationFormula userEquation;

void ResetUserEquation() { userEquation = EquationFormula{}; }

// Callers check given first; nothing here does.
double UserSlope(double x, double y) { return EvaluateFormula(userEquation.slope, x, y); }

}  // namespace torvashow
