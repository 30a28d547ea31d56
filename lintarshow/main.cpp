/*
 * Hands the demo's routines to the host, whose result becomes the exit status.
 */
#include "host/host.h"
#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/user_curves.h"

int main(int argc, char** argv) {
  ProgramInfo info{"lintarshow", lintarshow::kCurveDemoSummary, &lintarshow::RunCurveDemo,
                   &lintarshow::ResetCurveDemo, &lintarshow::RunCurveExplorer,
                   &lintarshow::kCurveExploreKeys};
  // The same object FormulaScreenSetup reads, so curves stored through this pointer are the ones
  // drawn.
  info.curveFormulas = &lintarshow::userCurves;
  return RunHosted(argc, argv, info);
}
