// The engine of the web edition: linked into the page's module, which has no shared modules.
#include <string>

#include "formula/formula_engine.h"

extern "C" const FormulaEngine* tessolaverdine_formula_engine();

const FormulaEngine* OpenFormulaEngine(std::string&) { return tessolaverdine_formula_engine(); }
