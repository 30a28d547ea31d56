// The contract between the formula front (formula/formula.cpp) and the engine that compiles and
// evaluates formulas with the expression library (formula/formula_engine.cpp). Natively the
// engine is a shared module, opened with modules/module_loader.h by the first formula a run
// compiles, so that a run of the built-in script never loads the expression library (and the
// threading runtime it brings); the web edition links it into the page.
//
// Usage (formula/formula.cpp):
//   std::string why;
//   const FormulaEngine* engine = OpenFormulaEngine(why);   // null with one line in `why`
//   FormulaCode* code = engine->compile(text.data(), text.size(), parameters, &error);
//   double v = engine->evaluate(code, x, y);
//   engine->release(code);
//
// Only plain types cross: the engine's exceptions, its library's types and its memory stay on its
// side. Both sides are built together: the version number only guards against a module left over
// from another build.
#pragma once

#include <cstddef>
#include <string>

#include "formula/formula.h"

inline constexpr int kFormulaEngineAbi = 1;
inline constexpr const char* kFormulaEngineFile = "formula_engine.so";
inline constexpr const char* kFormulaEngineEntry = "tessolaverdine_formula_engine";

struct FormulaEngine {
  int abi = kFormulaEngineAbi;
  // The whole text compiled into new code, or null with *error saying where and why.
  FormulaCode* (*compile)(const char* text, size_t length, FormulaParameters parameters, FormulaError* error) =
      nullptr;
  // The value at (x, y); a formula of one parameter ignores y. Never traps; NaN where the value
  // is of no use to a plot.
  double (*evaluate)(FormulaCode* code, double x, double y) = nullptr;
  void (*release)(FormulaCode* code) = nullptr;
};

// The module's one entry point.
using GetFormulaEngineFn = const FormulaEngine* (*)();

// The engine, opened once for the process; null with one line in `why` when it cannot be had.
// Defined by formula_engine_module.cpp (native) or formula_engine_linked.cpp (the page).
const FormulaEngine* OpenFormulaEngine(std::string& why);
