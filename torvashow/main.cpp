#include "host/run_hosted.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_script.h"

int main(int argc, char** argv) {
  return RunHosted(argc, argv,
                   {"torvashow", torvashow::kFieldDemoSummary,
                    &torvashow::RunFieldDemo, &torvashow::ResetFieldDemo, &torvashow::RunFieldExplorer});
}
