// The engine of the native programs: the module formula_engine.so, opened the first time a run
// compiles a formula.
#include <string>

#include "formula/formula_engine.h"
#include "modules/module_loader.h"

// Opened once: a missing module is not looked for again with every formula typed.
const FormulaEngine* OpenFormulaEngine(std::string& why) {
  static bool tried = false;
  static const FormulaEngine* opened = nullptr;
  static std::string failure;
  if (!tried) {
    tried = true;
    opened = OpenModuleTable<FormulaEngine>(kFormulaEngineFile, kFormulaEngineEntry, kFormulaEngineAbi, failure);
  }
  if (!opened) why = failure;
  return opened;
}
