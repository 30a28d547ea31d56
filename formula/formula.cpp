// The formula front the programs call: it hands each formula to the engine (formula_engine.h),
// which it opens with the first formula of the run, and keeps the compiled code in the record.
#include "formula/formula.h"

#include <cstdio>
#include <limits>
#include <string>

#include "formula/formula_engine.h"

namespace {

// Set once, by the first formula compiled; a record holds code only if the engine gave it.
const FormulaEngine* engine = nullptr;

// The traps held by HoldFormulaTraps until ReleaseFormulaTraps.
struct TrapSection {
  bool holding = false;
  FormulaTrapHold hold = {};
};
TrapSection section;

}  // namespace

bool CompileFormula(std::string_view text, FormulaParameters parameters, Formula& formula, FormulaError& error) {
  if (!engine) {
    std::string why;
    engine = OpenFormulaEngine(why);
    if (!engine) {
      error.position = 0;
      error.outsideText = true;
      std::snprintf(error.reason, sizeof error.reason, "%s", why.c_str());
      return false;
    }
  }
  FormulaCode* code = engine->compile(text.data(), text.size(), parameters, &error);
  if (!code) return false;
  formula.code = code;
  formula.parameters = parameters;
  return true;
}

double EvaluateFormula(const Formula& formula, double a) { return EvaluateFormula(formula, a, 0.0); }

double EvaluateFormula(const Formula& formula, double x, double y) {
  if (!formula.code) return std::numeric_limits<double>::quiet_NaN();
  return section.holding ? engine->evaluateHeld(formula.code, x, y) : engine->evaluate(formula.code, x, y);
}

void HoldFormulaTraps() {
  if (!engine || section.holding) return;
  engine->holdTraps(&section.hold);
  section.holding = true;
}

bool ReleaseFormulaTraps() {
  if (!section.holding) return true;
  section.holding = false;
  return engine->releaseTraps(&section.hold);
}

void ReleaseFormula(Formula& formula) {
  if (formula.code) engine->release(formula.code);
  formula.code = nullptr;
}
