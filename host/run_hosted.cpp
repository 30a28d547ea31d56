#include "host/run_hosted.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/gif_recorder.h"
#include "host/options.h"
#include "host/output_faults.h"
#include "host/output_paths.h"
#include "host/runtime_stops.h"
#include "host/signals.h"
#include "host/snapshot_writer.h"
#include "host/standard_descriptors.h"
#include "host/terminal_presenter.h"
#include "host/trace_writer.h"
#include "host/window_presenter.h"

namespace {

// The observers live for the whole run; EndProgram tells them to finish before the process ends.
TraceWriter traceWriter;
SnapshotWriter snapshotWriter;
GifRecorder gifRecorder;
// Attached last, so that every recorder has seen a step of the timeline before a presenter waits.
WindowPresenter windowPresenter;
TerminalPresenter terminalPresenter;
const char* programName = "";

// Where EndProgram goes once every observer has finished: an output that failed during the run
// outranks the program's own code (see host/output_faults.h).
[[noreturn]] void HostExit(int code) { std::exit(FinalExitCode(code, programName)); }

[[noreturn]] void FailAtStart(const std::string& error) {
  traceWriter.Abandon();
  snapshotWriter.Abandon();
  std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
  std::exit(StartFailureExitCode());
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
  OpenClosedStandardDescriptors();
  programName = info.name;
  Settings settings;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, info, settings, exitCode)) return exitCode;

  PrepareMachine(settings);
  InstallStopSignals();
  if (std::string e; !CheckOutputPaths(settings, e)) FailAtStart(e);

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
  if (!settings.recordPath.empty()) {
    if (!gifRecorder.Open(settings.recordPath, settings.adapter, settings.recordScale, error)) {
      FailAtStart(error);
    }
    AttachObserver(&gifRecorder);
  }
  // The window when there is a desktop, else the terminal when standard output is one (or when
  // --terminal asks for it), else nothing: the run goes as fast as it can, after one line that
  // says so and how to record instead (--headless asks for that quietly).
  if (!settings.headless) {
    PresenterSettings presenter{info.name, settings.adapter, settings.speed, settings.fullscreen, settings.windowScale};
    std::string windowError;
    bool shown = false;
    const bool terminalForced = settings.terminal != TerminalChoice::Auto;
    if (!terminalForced) {
      shown = windowPresenter.Open(presenter, windowError);
      if (shown) AttachObserver(&windowPresenter);
    }
    if (!shown && (terminalForced || isatty(STDOUT_FILENO))) {
      shown = terminalPresenter.Open(presenter, settings.terminal, error);
      if (shown) {
        AttachObserver(&terminalPresenter);
      } else {
        std::fprintf(stderr, "%s: cannot play in the terminal (%s); playing without it\n", info.name, error.c_str());
      }
    } else if (!shown) {
      std::fprintf(stderr,
                   "%s: no window could be opened (%s); playing without one: record the run with "
                   "--record FILE.gif, or pass --headless to skip the window\n",
                   info.name, windowError.c_str());
    }
  }

  SetExitFunction(&HostExit);
  ArmRunTimeStops();
  EndProgram(info.script());
}
