#include "host/run_hosted.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/user_curves.h"

int main(int argc, char** argv) {
  ProgramInfo info{"lintarshow", "Self-running demonstration of the Lintar curve plotter.",
                   &lintarshow::RunCurveDemo, &lintarshow::ResetCurveDemo};
  info.curveFormulas = &lintarshow::userCurves;
  return RunHosted(argc, argv, info);
}
