// The engine of the native programs: the module formula_engine.so, opened the first time a run
// compiles a formula.
#include <string>

#include "formula/formula_engine.h"
#include "host/module_loader.h"

const FormulaEngine* OpenFormulaEngine(std::string& why) {
  static const FormulaEngine* opened = nullptr;
  if (opened) return opened;
  void* entry = LoadModuleEntry(kFormulaEngineFile, kFormulaEngineEntry, why);
  if (!entry) return nullptr;
  const FormulaEngine* engine = reinterpret_cast<GetFormulaEngineFn>(entry)();
  if (!engine || engine->abi != kFormulaEngineAbi) {
    why = std::string("the module ") + kFormulaEngineFile + " belongs to another build";
    return nullptr;
  }
  opened = engine;
  return opened;
}
