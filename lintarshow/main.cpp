#include "host/run_hosted.h"
#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"

int main(int argc, char** argv) {
  return RunHosted(argc, argv,
                   {"lintarshow", lintarshow::kCurveDemoSummary,
                    &lintarshow::RunCurveDemo, &lintarshow::ResetCurveDemo, &lintarshow::RunCurveExplorer});
}
