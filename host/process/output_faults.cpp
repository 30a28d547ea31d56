#include "host/process/output_faults.h"

#include <cstdio>
#include <vector>

#include "displaykit/graphics/runtime.h"
#include "host/process/exit_codes.h"

namespace {
std::vector<std::string> faults;
}  // namespace

void NoteOutputFault(const std::string& line) {
  faults.push_back(line);
  RequestStop(kExitOutputFault);
}

int OutputFaultCount() { return static_cast<int>(faults.size()); }

int FinalExitCode(int programCode, const char* programName) {
  if (faults.empty()) return programCode;
  for (const auto& line : faults) std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
  std::fflush(stderr);
  return kExitOutputFault;
}

void ResetOutputFaults() {
  // A noted fault also asked the run to stop with its code; forgetting the faults must forget
  // that request too, or the next run would end with 74 while no fault is on record. A stop that
  // something else asked for first (a signal) outranked the faults' request and stays.
  if (!faults.empty() && StopRequested() && RequestedStopCode() == kExitOutputFault) ClearStopRequest();
  faults.clear();
}

int StartFailureExitCode() { return StopRequested() ? RequestedStopCode() : kExitBadUsage; }
