#include "web/page_programs.h"

#include "displaykit/graphics/machine.h"
#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"

namespace {

const ProgramInfo kPrograms[] = {
    {"lintarshow", lintarshow::kCurveDemoSummary, &lintarshow::RunCurveDemo,
     &lintarshow::ResetCurveDemo, &lintarshow::RunCurveExplorer},
    {"torvashow", torvashow::kFieldDemoSummary, &torvashow::RunFieldDemo,
     &torvashow::ResetFieldDemo, &torvashow::RunFieldExplorer},
};

}  // namespace

const ProgramInfo* PageProgram(std::string_view name) {
  for (const ProgramInfo& p : kPrograms) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

void PreparePageMachine(const Settings& s) {
  ResetMachine();
  machine.installed = s.adapter;
  for (Registration r : s.rejected) machine.rejects[static_cast<int>(r)] = true;
  machine.phosphor = s.phosphor;
  machine.heapLimit = s.heapLimit;
  machine.cursorDelayMs = s.cursorDelayMs;
}

void ThrowRunEnded(int code) { throw PageRunEnded{code}; }
