#include "host/run_hosted.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"

int main(int argc, char** argv) {
  return RunHosted(argc, argv,
                   {"torvashow", "Self-running demonstration of the Torva direction-field plotter.",
                    &torvashow::RunFieldDemo, &torvashow::ResetFieldDemo, &torvashow::RunFieldExplorer});
}
