#include "host/run_hosted.h"
#include "torvashow/field_script.h"
#include "torvashow/user_equation.h"

int main(int argc, char** argv) {
  ProgramInfo info{"torvashow", "Self-running demonstration of the Torva direction-field plotter.",
                   &torvashow::RunFieldDemo, &torvashow::ResetFieldDemo};
  info.equationFormula = &torvashow::userEquation;
  return RunHosted(argc, argv, info);
}
