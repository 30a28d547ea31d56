// The engine of the native programs: the module formula_engine.so, opened the first time a run
// compiles a formula.
#include <string>

#include "formula/formula_engine.h"
#include "modules/module_loader.h"

// Opened once for the process by the shared routine: a missing module is not looked for again
// with every formula typed.
const FormulaEngine* OpenFormulaEngine(std::string& why) {
  return OpenModuleTable<FormulaEngine>(kFormulaEngineModule, why);
}
