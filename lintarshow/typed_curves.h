// The person's curves as typed at explore mode's prompt, in the words of the command line:
//
//   y = F              a curve of x, as --curve "y = F"
//   y = F; y = G       two curves of x in one frame, as --curve "y = F" --curve "y = G"
//   r = F              a polar curve of t, as --polar "r = F"
//   x = F; y = G       a parametric curve of t, as --parametric "x = F; y = G"
//
// Usage:
//   CurveFormulas typed;
//   FormulaError error;
//   if (CompileTypedCurves("r = sin(6*t)", typed, error)) { ... }   // typed.kind Polar
//   else { FormulaErrorText(error, width); }                        // error.position into the text
//
// The first name tells the kind: r polar, x parametric, anything else a curve of x (whose error
// then says that 'y =' was expected). Each kind takes its built-in screen's range and steps
// (DefaultSampling). The errors are the formula module's, at their places in the whole text.
// On failure nothing is left compiled and `curves` is as it was.
#pragma once

#include <string_view>

#include "formula/formula.h"
#include "formula/user_formulas.h"

namespace lintarshow {

bool CompileTypedCurves(std::string_view text, CurveFormulas& curves, FormulaError& error);

}  // namespace lintarshow
