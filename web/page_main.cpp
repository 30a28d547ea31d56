// The web edition's entry: reads the page's URL parameters, shows what did not read, and plays
// the chosen program on the page's canvas through the player core, as the native programs do;
// at the end it waits for Space, Enter or Home and plays again. Going back to the script from
// explore mode plays it again from the moment it was left.
#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "displaykit/graphics/runtime.h"
#include "host/cli/formula_settings.h"
#include "host/outputs/output_gate.h"
#include "host/outputs/startup_note.h"
#include "host/player/key_help.h"
#include "host/player/player.h"
#include "host/player/player_status.h"
#include "host/run/option_values.h"
#include "web/canvas_presenter.h"
#include "web/page_link.h"
#include "web/page_params.h"
#include "web/page_programs.h"
#include "web/page_query.h"

namespace {

EM_JS(void, page_message, (const char* text), { Module.page.message(UTF8ToString(text)); });
EM_JS(void, page_keys, (const char* playing, const char* exploring), {
  Module.page.keys(UTF8ToString(playing), UTF8ToString(exploring));
});

// The keys as lines of "KEYS<tab>ACTION", for the page's list.
std::string KeyLines(const std::vector<KeyHelpLine>& keys) {
  std::string out;
  for (const KeyHelpLine& k : keys) out += k.keys + "\t" + k.action + "\n";
  return out;
}

CanvasPresenter presenter;

// What the link to this moment is made of: the address as read, the run's settings and survey,
// and the player on show.
struct PageRun {
  PageParams params;
  Settings settings;
  ScriptSurvey survey;
  bool surveyed = false;
  const Player* player = nullptr;
  std::string link;
} run;

bool IsReplayKey(const InputEvent& e) {
  return e.kind == InputEvent::Kind::Key &&
         (IsChar(e.key, ' ') || e.key.key == Key::Enter || e.key.key == Key::Home);
}

// The command line's word for --start-at, as the page names its parameter.
std::string PageWord(std::string error) {
  if (error.rfind("--", 0) == 0) error.erase(0, 2);
  return error;
}

}  // namespace

// The address that brings back what is on show (web/page_link.h), for the Link button and l.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageLinkQuery() {
  LinkMoment m;
  m.program = run.params.program;
  const PlayerStatus& st = presenter.LastStatus();
  m.adapter = run.settings.adapter;
  m.phosphor = run.settings.phosphor;
  m.speed = st.speed;
  m.formulas = run.params.formulas;
  m.startExplore = run.settings.explore;
  if (run.player && run.player->Exploring()) {
    m.exploring = true;
    m.explored = run.player->Explored();
  } else {
    // An ended run is brought back by playing its last screen to the end, as it ended.
    m.paused = st.paused && !st.ended;
    m.timeMs = st.ended && run.surveyed ? run.survey.finalScreenMs : st.t;
  }
  run.link = LinkQuery(m);
  return run.link.c_str();
}

// The page's list of keys, made from the same tables as the overlay of keys. The page asks for it
// once the first picture is on show (or the run has ended without one): the list is below the
// picture, and the first picture does not wait for its text and its layout.
extern "C" EMSCRIPTEN_KEEPALIVE void PageKeys() {
  const ProgramInfo* info = PageProgram(run.params.program);
  page_keys(KeyLines(PlayingKeyHelp(KeyHelpPlace::Page)).c_str(),
            KeyLines(ExploringKeyHelp(info->exploreKeys, KeyHelpPlace::Page)).c_str());
}

int main() {
  run.params = ReadPageParams(PageQuery());
  for (const std::string& m : run.params.messages) page_message(m.c_str());
  const ProgramInfo* info = PageProgram(run.params.program);
  // The page's help speaks of downloads; its status stands under the picture, so no display over it.
  run.params.settings.inPage = true;
  run.params.settings.osd = false;
  run.settings = run.params.settings;
  HandFormulasToProgram(run.settings, *info);

  PresenterSettings ps;
  ps.program = info->name;
  ps.adapter = run.settings.adapter;
  SteadyPlayerClock clock;
  // The end of a run comes back here instead of ending the module.
  SetExitFunction(&ThrowRunEnded);
  for (;;) {
    std::string why;
    if (!presenter.Open(ps, why)) {
      page_message(why.c_str());
      return 1;
    }
    // A start point the script does not reach says so, as the command line does, and plays from
    // the beginning.
    const bool formulas = run.settings.curveFormulas.kind != CurveFormulaKind::None ||
                          run.settings.equationFormula.given;
    // The survey (scenes, length) comes after the first screen, so the first picture does not wait
    // for a silent run of the whole script; a start point needs it first.
    const bool scripted = !run.settings.explore && !formulas;
    run.surveyed = scripted && run.settings.startAt.given;
    if (run.surveyed) {
      run.survey = SurveyScript(*info, run.settings);
      int64_t ms = 0;
      std::string error;
      if (!ResolveStart(run.settings.startAt, run.survey, ms, error)) {
        page_message((PageWord(error) + "; playing from the beginning").c_str());
        run.settings.startAt = StartPoint{};
      }
    }
    bool backToScript = false;
    int64_t leftAtMs = 0;
    {
      OutputGate gate;
      // The line the command line prints when graphics cannot be started (adapter=none, mcga).
      StartUpNote& note = RunStartUpNote(info->name);
      gate.Add(&note);
      Player player(*info, run.settings, &presenter, &clock);
      if (run.surveyed) {
        player.UseSurvey(run.survey);
      } else if (scripted) {
        player.SurveyAfterFirstScreen();
      }
      run.player = &player;
      try {
        player.Play(gate);
      } catch (const PageRunEnded& end) {
        const std::string why = note.Reason(end.code);
        if (!why.empty()) page_message((std::string(info->name) + ": graphics could not be started: " + why).c_str());
        // A program that ends by itself before anything was shown has said nothing to the status.
        if (!presenter.LastStatus().ended && !presenter.BackToScriptAsked()) {
          PlayerStatus st = presenter.LastStatus();
          st.program = info->name;
          st.adapter = NameOfChoice(AdapterChoices(), run.settings.adapter);
          st.ended = true;
          st.exitCode = end.code;
          st.text = st.program + " \u00b7 " + AdapterTitle(run.settings.adapter) + " \u00b7 ended" +
                    (why.empty() ? "" : ": graphics could not be started");
          presenter.SetStatus(st);
        }
      }
      if (!run.surveyed && player.Surveyed()) {
        run.survey = player.Survey();
        run.surveyed = true;
      }
      run.player = nullptr;
      backToScript = presenter.TakeBackToScript();
      if (backToScript && player.Explored().fromScript) leftAtMs = player.Explored().leftAtMs;
    }
    if (backToScript) {
      // The script again from where the person took the controls (the beginning when the run
      // started in explore mode), playing; the formulas and keys of the address are done with.
      run.settings.explore = false;
      run.settings.keys.clear();
      run.settings.startPaused = false;
      run.settings.startAt = StartPoint{};
      if (leftAtMs > 0) {
        run.settings.startAt.given = true;
        run.settings.startAt.ms = leftAtMs;
      }
      run.settings.curveFormulas = CurveFormulas{};
      run.settings.equationFormula = EquationFormula{};
      run.params.formulas.clear();
      run.params.settings = run.settings;
      HandFormulasToProgram(run.settings, *info);
      ClearStopRequest();
      continue;
    }
    // The player gave the canvas back at the end; take it again to wait for a key.
    if (!presenter.Open(ps, why)) return 1;
    std::vector<InputEvent> input;
    bool again = false;
    while (!again) {
      input.clear();
      presenter.Wait(kNoDeadline, clock, input);
      for (const InputEvent& e : input) again = again || IsReplayKey(e);
    }
    // A replay plays from the beginning, at once.
    run.settings = run.params.settings;
    run.settings.startAt = StartPoint{};
    run.settings.startPaused = false;
    ClearStopRequest();
  }
}
