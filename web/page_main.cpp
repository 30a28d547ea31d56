// The web edition's entry: reads the page's URL parameters, shows what did not read, and plays
// the chosen program on the page's canvas; at the end it waits for Space, Enter or Home and
// plays again.
#include <emscripten.h>

#include <string>

#include "web/canvas_presenter.h"
#include "web/interim_player.h"
#include "web/page_params.h"
#include "web/page_programs.h"
#include "web/page_query.h"

namespace {

EM_JS(void, page_message, (const char* text), { Module.page.message(UTF8ToString(text)); });

CanvasPresenter presenter;

bool IsReplayKey(const InputEvent& e) {
  return e.kind == InputEvent::Kind::Key &&
         (IsChar(e.key, ' ') || e.key.key == Key::Enter || e.key.key == Key::Home);
}

}  // namespace

int main() {
  PageParams params = ReadPageParams(PageQuery());
  // The stand-in player has neither explore mode nor scripted keys: say so rather than ignore them.
  if (params.settings.explore) params.messages.push_back("explore: not in the page yet; playing the script");
  if (!params.settings.keys.empty()) params.messages.push_back("keys: not in the page yet; playing without them");
  for (const std::string& m : params.messages) page_message(m.c_str());

  const ProgramInfo* info = PageProgram(params.program);
  PresenterSettings ps;
  ps.program = info->name;
  ps.adapter = params.settings.adapter;
  std::string why;
  if (!presenter.Open(ps, why)) {
    page_message(why.c_str());
    return 1;
  }
  SteadyPlayerClock clock;
  bool paused = params.paused;
  for (;;) {
    InterimPlay(*info, params.settings, paused, presenter);
    std::vector<InputEvent> input;
    bool again = false;
    while (!again) {
      input.clear();
      presenter.Wait(kNoDeadline, clock, input);
      for (const InputEvent& e : input) again = again || IsReplayKey(e);
    }
    params.settings.startAt = StartPoint{};
    paused = false;
  }
}
