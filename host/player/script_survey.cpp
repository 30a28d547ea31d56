#include "host/player/script_survey.h"

#include <algorithm>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/player/machine_setup.h"

namespace {

// The silent run's way out: EndProgram's exit function leaves by unwinding.
struct SurveyEnded {
  int code;
};
[[noreturn]] void EndSurvey(int code) { throw SurveyEnded{code}; }

class SurveyObserver : public MachineObserver {
 public:
  explicit SurveyObserver(ScriptSurvey& s) : survey_(s) {}
  void OnScene(const Machine& m, int number, std::string_view title) override {
    survey_.scenes.push_back({number, m.timeMs, std::string(title)});
  }
  void OnAdvance(const Machine&, int64_t from, int32_t, AdvanceKind) override { survey_.finalScreenMs = from; }
  void OnExit(const Machine&, int code) override { survey_.exitCode = code; }

 private:
  ScriptSurvey& survey_;
};

}  // namespace

ScriptSurvey SurveyScript(const ProgramInfo& info, const Settings& settings) {
  ScriptSurvey survey;
  SurveyObserver observer(survey);
  // Nothing of the real run may see this one: a machine with only the survey attached.
  MachineObserver* saved[kMaxObservers];
  const int count = machine.observerCount;
  std::copy(machine.observers, machine.observers + count, saved);
  machine.observerCount = 0;
  PrepareMachine(settings);
  AttachObserver(&observer);
  if (info.reset) info.reset();
  ResetExploreInput();
  const ExitFunction previousExit = CurrentExitFunction();
  SetExitFunction(&EndSurvey);
  SetQuietStops(true);
  try {
    survey.exitCode = info.script();
  } catch (const SurveyEnded& e) {
    survey.exitCode = e.code;
  }
  SetQuietStops(false);
  SetExitFunction(previousExit);
  survey.lengthMs = machine.timeMs;
  machine.observerCount = 0;
  for (int i = 0; i < count; ++i) AttachObserver(saved[i]);
  return survey;
}

bool ResolveStart(const StartPoint& start, const ScriptSurvey& survey, int64_t& ms, std::string& error) {
  ms = 0;
  if (!start.given) return true;
  // A script that fails before it gets to the start point (graphics that cannot be started, a
  // refused driver, a heap too small) is played from the beginning: its own lines and its code say
  // what went wrong, not the start point it never reached.
  const bool reached = start.scene > 0 ? std::any_of(survey.scenes.begin(), survey.scenes.end(),
                                                     [&](const SceneMark& s) { return s.number == start.scene; })
                                       : start.ms < survey.lengthMs;
  if (!reached && survey.exitCode != 0) return true;
  if (start.scene > 0) {
    for (const SceneMark& s : survey.scenes) {
      if (s.number == start.scene) {
        ms = s.startMs;
        return true;
      }
    }
    error = "--start-at: there is no scene " + std::to_string(start.scene) + " (the script has " +
            std::to_string(survey.scenes.size()) + ")";
    return false;
  }
  if (start.ms >= survey.lengthMs && survey.lengthMs > 0) {
    error = "--start-at: " + std::to_string(start.ms) + " ms is after the end of the script (" +
            std::to_string(survey.lengthMs) + " ms)";
    return false;
  }
  ms = start.ms;
  return true;
}
