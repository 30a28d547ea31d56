// Definitions as a person writes them: the left side names what the formula gives, the right
// side is the formula, compiled for the parameters of that kind.
//
//   Curve        y = FORMULA                 a function of x
//   Polar        r = FORMULA                 a function of t
//   Parametric   x = FORMULA; y = FORMULA    two functions of t
//   Equation     dy/dx = FORMULA             a function of x and y
//
// Usage:
//   FormulaDefinition d;
//   FormulaError error;
//   if (CompileDefinition("x = cos(3*t); y = sin(5*t)", DefinitionKind::Parametric, d, error)) {
//     EvaluateFormula(d.formulas[0], t);     // d.labels[0] is "x = cos(3*t)"
//   } else {
//     // error.position: 0-based index into the whole text, error.reason: what is wrong there
//   }
//   ReleaseDefinition(d);
//
// Blanks may stand around every part. A text longer than kFormulaMaxLength is refused whole.
#pragma once

#include <cstdint>
#include <string_view>

#include "formula/formula.h"

enum class DefinitionKind : int16_t { Curve, Polar, Parametric, Equation };

struct FormulaDefinition {
  int16_t formulaCount = 0;  // 2 for a parametric curve, else 1
  Formula formulas[2];
  // Each part as typed, from its left side to its last character: "y = sin(x)", "x = cos(3*t)".
  char labels[2][kFormulaMaxLength + 1] = {};
};

// On failure nothing is left compiled and `definition` is as it was.
bool CompileDefinition(std::string_view text, DefinitionKind kind, FormulaDefinition& definition,
                       FormulaError& error);

void ReleaseDefinition(FormulaDefinition& definition);
