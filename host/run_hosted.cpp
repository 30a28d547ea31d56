#include "host/run_hosted.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/options.h"
#include "host/output_faults.h"
#include "host/runtime_stops.h"
#include "host/snapshot_writer.h"
#include "host/trace_writer.h"

namespace {

// The observers live for the whole run; EndProgram tells them to finish before the process ends.
TraceWriter traceWriter;
SnapshotWriter snapshotWriter;
const char* programName = "";

// Where EndProgram goes once every observer has finished: an output that failed during the run
// outranks the program's own code (see host/output_faults.h).
[[noreturn]] void HostExit(int code) { std::exit(FinalExitCode(code, programName)); }

[[noreturn]] void FailAtStart(const std::string& error) {
  traceWriter.Abandon();
  std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
  std::exit(kExitBadUsage);
}

void PrepareMachine(const Settings& s) {
  ResetMachine();
  machine.installed = s.adapter;
  for (Registration r : s.rejected) machine.rejects[static_cast<int>(r)] = true;
  machine.phosphor = s.phosphor;
  machine.heapLimit = s.heapLimit;
  machine.cursorDelayMs = s.cursorDelayMs;
}

}  // namespace

int RunHosted(int argc, char** argv, const ProgramInfo& info) {
  programName = info.name;
  Settings settings;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, info, settings, exitCode)) return exitCode;

  PrepareMachine(settings);

  // Every output is opened before anything is drawn, so a path that cannot be written ends the
  // run at once, with nothing half-written left behind.
  std::string error;
  if (!settings.tracePath.empty()) {
    if (!traceWriter.Open(settings.tracePath, error)) FailAtStart(error);
    AttachObserver(&traceWriter);
  }
  if (!settings.snapshotDir.empty()) {
    if (!snapshotWriter.Open(settings.snapshotDir, settings.phosphor, error)) FailAtStart(error);
    AttachObserver(&snapshotWriter);
  }

  SetExitFunction(&HostExit);
  ArmRunTimeStops();
  EndProgram(info.script());
}
