// The web edition's entry: reads the page's URL parameters, shows what did not read, and plays
// the chosen program on the page's canvas through the player core, as the native programs do;
// at the end it waits for Space, Enter or Home and plays again.
#include <emscripten.h>

#include <string>

#include "displaykit/graphics/runtime.h"
#include "host/outputs/output_gate.h"
#include "host/player/key_help.h"
#include "host/player/player.h"
#include "web/canvas_presenter.h"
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

bool IsReplayKey(const InputEvent& e) {
  return e.kind == InputEvent::Kind::Key &&
         (IsChar(e.key, ' ') || e.key.key == Key::Enter || e.key.key == Key::Home);
}

}  // namespace

int main() {
  PageParams params = ReadPageParams(PageQuery());
  for (const std::string& m : params.messages) page_message(m.c_str());
  const ProgramInfo* info = PageProgram(params.program);
  // The page's help speaks of downloads; its status stands under the picture, so no display over it.
  params.settings.inPage = true;
  params.settings.osd = false;
  Settings settings = params.settings;
  // The page's list of keys, made from the same tables as the overlay of keys.
  page_keys(KeyLines(PlayingKeyHelp(KeyHelpPlace::Page)).c_str(),
            KeyLines(ExploringKeyHelp(info->exploreKeys, KeyHelpPlace::Page)).c_str());

  PresenterSettings ps;
  ps.program = info->name;
  ps.adapter = settings.adapter;
  SteadyPlayerClock clock;
  // The end of a run comes back here instead of ending the module.
  SetExitFunction(&ThrowRunEnded);
  for (;;) {
    std::string why;
    if (!presenter.Open(ps, why)) {
      page_message(why.c_str());
      return 1;
    }
    {
      OutputGate gate;
      Player player(*info, settings, &presenter, &clock);
      try {
        player.Play(gate);
      } catch (const PageRunEnded&) {
      }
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
    settings = params.settings;
    settings.startAt = StartPoint{};
    settings.startPaused = false;
    ClearStopRequest();
  }
}
