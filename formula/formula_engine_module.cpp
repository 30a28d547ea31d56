// The engine of the native programs: the module formula_engine.so, opened the first time a run
// compiles a formula.
#include <string>

#include "formula/formula_engine.h"
#include "host/module_loader.h"

const FormulaEngine* OpenFormulaEngine(std::string& why) {
  static const FormulaEngine* opened = nullptr;
  if (!opened) opened = OpenModuleTable<FormulaEngine>(kFormulaEngineFile, kFormulaEngineEntry, kFormulaEngineAbi, why);
  return opened;
}
