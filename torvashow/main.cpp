/*
 * Describes the demonstration to the host and exits with what RunHosted returns.
 */
#include "host/host.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"
#include "torvashow/user_equation.h"

int main(int argc, char** argv) {
  ProgramInfo info{"torvashow", torvashow::kFieldDemoSummary, &torvashow::RunFieldDemo,
                   &torvashow::ResetFieldDemo, &torvashow::RunFieldExplorer,
                   &torvashow::kFieldExploreKeys};
  // A pointer, so Slope sees an equation stored through it.
  info.equationFormula = &torvashow::userEquation;
  return RunHosted(argc, argv, info);
}
