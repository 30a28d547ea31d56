/*
 * Ties each program's name to its run, reset and explore entries in one constant table, searched
 * by exact name. The exit function beside it ends a run by throwing, which unwinds to whichever
 * caller catches PageRunEnded.
 */
#include "web/page_programs.h"

#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/user_curves.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"
#include "torvashow/user_equation.h"

namespace {

// As the native programs' entries give them, with the records that take the person's formulas.
const ProgramInfo kPrograms[] = {
    {"lintarshow", lintarshow::kCurveDemoSummary, &lintarshow::RunCurveDemo, &lintarshow::ResetCurveDemo,
     &lintarshow::RunCurveExplorer, &lintarshow::kCurveExploreKeys, &lintarshow::userCurves, nullptr},
    {"torvashow", torvashow::kFieldDemoSummary, &torvashow::RunFieldDemo, &torvashow::ResetFieldDemo,
     &torvashow::RunFieldExplorer, &torvashow::kFieldExploreKeys, nullptr, &torvashow::userEquation},
};

}  // namespace

// The result points into the static table, so it stays valid throughout and is not the caller's to
// free.
const ProgramInfo* PageProgram(std::string_view name) {
  for (const ProgramInfo& p : kPrograms) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

void ThrowRunEnded(int code) { throw PageRunEnded{code}; }
