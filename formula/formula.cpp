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
  return engine->evaluate(formula.code, x, y);
}

void ReleaseFormula(Formula& formula) {
  if (formula.code) engine->release(formula.code);
  formula.code = nullptr;
}
