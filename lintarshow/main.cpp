#include "host/run_hosted.h"
#include "lintarshow/curve_explorer.h"
#include "lintarshow/curve_script.h"

int main(int argc, char** argv) {
  return RunHosted(argc, argv,
                   {"lintarshow", "Self-running demonstration of the Lintar curve plotter.",
                    &lintarshow::RunCurveDemo, &lintarshow::ResetCurveDemo, &lintarshow::RunCurveExplorer});
}
