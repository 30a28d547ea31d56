#include "host/host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/cli/formula_settings.h"
#include "host/cli/options.h"
#include "host/cli/output_paths.h"
#include "host/outputs/console_printer.h"
#include "host/outputs/output_gate.h"
#include "host/outputs/recording/recorder.h"
#include "host/outputs/snapshot_writer.h"
#include "host/outputs/startup_note.h"
#include "host/outputs/trace_writer.h"
#include "host/player/machine_setup.h"
#include "host/player/player.h"
#include "host/presenters/terminal/terminal_presenter.h"
#include "host/presenters/window/window_loader.h"
#include "host/process/output_faults.h"
#include "host/process/runtime_stops.h"
#include "host/process/signals.h"
#include "host/process/standard_descriptors.h"

namespace {

// The outputs and presenters live for the whole run; EndProgram tells them to finish before the
// process ends.
TraceWriter traceWriter;
SnapshotWriter snapshotWriter;
std::unique_ptr<Recorder> recorder;
ConsolePrinter consolePrinter;
OutputGate outputGate;
WindowLoader windowPresenter;
SteadyPlayerClock playerClock;
const char* programName = "";

// Where EndProgram goes once every observer has finished: an output that failed during the run
// outranks the program's own code (see host/process/output_faults.h).
[[noreturn]] void HostExit(int code) { std::exit(FinalExitCode(code, programName)); }

[[noreturn]] void FailAtStart(const std::string& error) {
  traceWriter.Abandon();
  snapshotWriter.Abandon();
  std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
  std::exit(StartFailureExitCode());
}

// One line a scene: number, start in ms, title, two spaces apart; written as --help is.
int ListScenes(const ProgramInfo& info, const ScriptSurvey& survey) {
  std::string text;
  for (const SceneMark& s : survey.scenes) {
    text += std::to_string(s.number) + "  " + std::to_string(s.startMs) + "  " + s.title + "\n";
  }
  return PrintToStandardOutput(text, info, "list of scenes");
}

// The presenters a run may show itself in, tried in order: the window when there is a desktop,
// then the terminal when standard output is one (--terminal: only the terminal, even into a
// pipe). With neither, the run is headless after one line that says why (--headless asks for
// that quietly).
Presenter* ChoosePresenter(const ProgramInfo& info, const Settings& settings, TerminalPresenter& terminal) {
  if (settings.headless) return nullptr;
  const PresenterSettings ps{info.name, settings.adapter, settings.fullscreen, settings.windowScale};
  std::string windowWhy;
  if (settings.terminal == TerminalChoice::Auto) {
    if (windowPresenter.Available(windowWhy) && windowPresenter.Open(ps, windowWhy)) return &windowPresenter;
    // The display went away while the window was opening (the window has said so), or a signal
    // came: the run is ending, headless, with its outputs finished.
    if (StopRequested()) return nullptr;
  }
  std::string terminalWhy;
  if (terminal.Available(terminalWhy)) {
    if (terminal.Open(ps, terminalWhy)) return &terminal;
    std::fprintf(stderr, "%s: cannot play in the terminal (%s); playing without it\n", info.name,
                 terminalWhy.c_str());
    return nullptr;
  }
  if (settings.recordPath.empty()) {
    std::fprintf(stderr,
                 "%s: no window could be opened (%s); playing without one: record the run with "
                 "--record FILE.gif, or pass --headless to skip the window\n",
                 info.name, windowWhy.c_str());
  } else {
    std::fprintf(stderr, "%s: no window could be opened (%s); recording without one\n", info.name,
                 windowWhy.c_str());
  }
  return nullptr;
}

}  // namespace

int RunHosted(int argc, char** argv, const ProgramInfo& info) {
  OpenClosedStandardDescriptors();
  programName = info.name;
  static Settings settings;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, info, settings, exitCode)) return exitCode;
  HandFormulasToProgram(settings, info);  // once: a reset for a replay keeps them
  if (settings.listScenes) {
    const ScriptSurvey scenes = SurveyScript(info, settings);
    if (scenes.exitCode == 0) return ListScenes(info, scenes);
    // A script that fails (graphics that cannot be started, a heap too small) has no list to
    // give: it is played headless with no outputs, so that its own lines and its code say why.
    settings.headless = true;
    settings.tracePath.clear();
    settings.snapshotDir.clear();
    settings.recordPath.clear();
    settings.keys.clear();
    settings.startAt = {};
    settings.loop = false;
    settings.explore = false;
  }

  // A start that points nowhere is a usage error, found before anything is opened; the player
  // takes the same survey.
  static ScriptSurvey survey;
  const bool surveyed = settings.startAt.given && info.reset;
  if (surveyed) {
    survey = SurveyScript(info, settings);
    int64_t ms = 0;
    std::string error;
    if (!ResolveStart(settings.startAt, survey, ms, error)) FailAtStart(error);
  }

  PrepareMachine(settings);
  InstallStopSignals();
  if (std::string e; !CheckOutputPaths(settings, e)) FailAtStart(e);

  // Every output is opened before anything is drawn, so a path that cannot be written ends the
  // run at once, with nothing half-written left behind.
  std::string error;
  if (!settings.tracePath.empty()) {
    if (!traceWriter.Open(settings.tracePath, error)) FailAtStart(error);
    outputGate.AddRecordOfExit(&traceWriter);
  }
  if (!settings.snapshotDir.empty()) {
    if (!snapshotWriter.Open(settings.snapshotDir, error)) FailAtStart(error);
    outputGate.Add(&snapshotWriter);
  }
  if (!settings.recordPath.empty()) {
    recorder = OpenRecorder(settings.recordPath, settings.recordFormat, settings.adapter,
                            settings.recordScale, settings.speed, error);
    if (!recorder) FailAtStart(error);
    outputGate.Add(recorder.get());
  }
  outputGate.Add(&consolePrinter);
  outputGate.Add(&RunStartUpNote(info.name));

  static TerminalPresenter terminalPresenter(settings.terminal, &consolePrinter);
  Presenter* presenter = ChoosePresenter(info, settings, terminalPresenter);

  SetExitFunction(&HostExit);
  ArmRunTimeStops();
  static Player player(info, settings, presenter, &playerClock);
  if (surveyed) player.UseSurvey(survey);
  player.Play(outputGate);
}
