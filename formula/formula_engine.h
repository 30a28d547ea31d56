// The contract between the formula front (formula/formula.cpp) and the engine that compiles and
// evaluates formulas with the expression library (formula/formula_engine.cpp). Natively the
// engine is a shared module, opened with modules/module_loader.h by the first formula a run
// compiles, so that a run of the built-in script never loads the expression library; the web
// edition links it into the page.
//
// Usage (formula/formula.cpp):
//   std::string why;
//   const FormulaEngine* engine = OpenFormulaEngine(why);   // null with one line in `why`
//   FormulaCode* code = engine->compile(text.data(), text.size(), parameters, &error);
//   double v = engine->evaluate(code, x, y);
//   engine->release(code);
//
// The table, one line each:
//   abi       the version of this table (kFormulaEngineAbi), read by OpenModule
//   compile   the whole text compiled into new code, or null with *error saying where and why;
//             called when the command line is read and at each formula typed at the prompt
//   evaluate  the value at (x, y), a formula of one parameter ignoring y; called for every point
//             a curve or a field needs; it holds the run's floating-point traps while it
//             computes, so it never traps, and gives NaN where the value is of no use to a plot
//   release   gives back code made by compile; called once for each, never for null
//   holdTraps / evaluateHeld / releaseTraps
//             the same evaluations with the traps held once for several of them (the flow
//             tracer computes a stretch of a curve's pieces, six evaluations a step, under one
//             hold; the slope field a row of its segments): holdTraps saves the floating-point
//             control and status state into *hold, masks every trap and clears the flags;
//             evaluateHeld is evaluate without a hold of its own, and may only be called
//             between the two; the flags its own evaluation raises (a formula's gaps) are
//             dropped again, those raised before it kept; releaseTraps puts the saved state
//             back whole and says whether the section was clean: false when a flag was raised
//             in it whose trap the program had armed. The caller's own arithmetic between holdTraps and releaseTraps ran
//             masked then, so a caller that must stop where its arithmetic faults computes that
//             section again, unheld (its results are the same bits either way).
// No entry may throw, keep the text it was given, or reach any state of the run.
//
// Only plain types cross: the engine's exceptions, its library's types and its memory stay on its
// side. Both sides are built together: the version number only guards against a module left over
// from another build.
#pragma once

#include <cstddef>
#include <string>

#include "formula/formula.h"
#include "modules/module_loader.h"

inline constexpr int kFormulaEngineAbi = 3;
inline constexpr const char* kFormulaEngineFile = "formula_engine.so";
inline constexpr const char* kFormulaEngineEntry = "tessolaverdine_formula_engine";
inline constexpr ModuleName kFormulaEngineModule{kFormulaEngineFile, kFormulaEngineEntry, kFormulaEngineAbi};

// The saved floating-point state of a hold: plain bytes whose layout only the engine knows.
struct FormulaTrapHold {
  alignas(16) unsigned char state[64];
};

struct FormulaEngine {
  int abi = kFormulaEngineAbi;
  FormulaCode* (*compile)(const char* text, size_t length, FormulaParameters parameters, FormulaError* error) =
      nullptr;
  double (*evaluate)(FormulaCode* code, double x, double y) = nullptr;
  void (*release)(FormulaCode* code) = nullptr;
  void (*holdTraps)(FormulaTrapHold* hold) = nullptr;
  double (*evaluateHeld)(FormulaCode* code, double x, double y) = nullptr;
  bool (*releaseTraps)(const FormulaTrapHold* hold) = nullptr;
};

// The module's one entry point: its table, which lives as long as the module.
using GetFormulaEngineFn = const FormulaEngine* (*)();

// The engine, opened once for the process; null with one line in `why` when it cannot be had.
// Defined by formula_engine_module.cpp (native) or formula_engine_linked.cpp (the page).
const FormulaEngine* OpenFormulaEngine(std::string& why);
