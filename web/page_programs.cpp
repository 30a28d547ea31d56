#include "web/page_programs.h"

#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"

namespace {

const ProgramInfo kPrograms[] = {
    {"lintarshow", lintarshow::kCurveDemoSummary, &lintarshow::RunCurveDemo,
     &lintarshow::ResetCurveDemo, &lintarshow::RunCurveExplorer, &lintarshow::kCurveExploreKeys},
    {"torvashow", torvashow::kFieldDemoSummary, &torvashow::RunFieldDemo,
     &torvashow::ResetFieldDemo, &torvashow::RunFieldExplorer, &torvashow::kFieldExploreKeys},
};

}  // namespace

const ProgramInfo* PageProgram(std::string_view name) {
  for (const ProgramInfo& p : kPrograms) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

void ThrowRunEnded(int code) { throw PageRunEnded{code}; }
