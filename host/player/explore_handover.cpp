// Explore mode: the player hands the controls to the program's explorer (from the start, or when
// the person takes them from the script), passes it the input it does not take itself, and
// waits for the person whenever the explorer asks for more.
#include <algorithm>
#include <chrono>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/player/player.h"
#include "host/player/player_commands.h"

namespace {
Player* explorePlayer = nullptr;
bool ExploreWaitHook() { return explorePlayer && explorePlayer->ExploreWait(); }
void ExploreBusyHook() {
  if (explorePlayer) explorePlayer->ExploreBusy();
}
// How often long work looks for a quit: often enough to feel at once, seldom enough to cost
// nothing beside the work.
constexpr std::chrono::milliseconds kBusyLook(20);
}  // namespace

int Player::RunExplorer(bool fromScript) {
  exploring_ = true;
  target_ = -1;
  pacing_.Resume();
  gate_->Diverge();
  // The exploration goes on from the moment on show, and never behind what the outputs have seen.
  const int64_t now = std::max<int64_t>({machine.timeMs, static_cast<int64_t>(position_), gate_->FrontierMs()});
  machine.timeMs = now;
  position_ = static_cast<double>(now);
  pacing_.Unanchor();
  explorePlayer = this;
  exploreHooks.wait = &ExploreWaitHook;
  exploreHooks.busy = &ExploreBusyHook;
  RefreshStatus();
  return info_.explore(fromScript);
}

void Player::PushExplore(const InputEvent& e) {
  ExploreEvent out;
  if (e.kind == InputEvent::Kind::Key) {
    out.kind = ExploreEvent::Kind::Key;
    out.key = e.key;
  } else {
    if (!machine.graphicsOpen || e.x < 0 || e.x > 1 || e.y < 0 || e.y > 1) return;
    out.kind = e.kind == InputEvent::Kind::PointerClick ? ExploreEvent::Kind::PointerClick
                                                          : ExploreEvent::Kind::PointerMove;
    const int w = machine.screen.width, h = machine.screen.height;
    out.x = static_cast<int16_t>(std::clamp(static_cast<int>(e.x * w), 0, w - 1));
    out.y = static_cast<int16_t>(std::clamp(static_cast<int>(e.y * h), 0, h - 1));
  }
  PushExploreEvent(out);
  handedToExplorer_ = true;
}

bool Player::ExploreWait() {
  handedToExplorer_ = false;  // the explorer has taken everything it was given
  if (quit_) return false;
  if (!presenter_) {
    // Headless: the scripted keys go in at once; a wait is a pause on the timeline.
    keys_.CatchUp(static_cast<double>(machine.timeMs));
    KeyPress key;
    double at = 0;
    while (!keys_.Next(static_cast<double>(machine.timeMs), 1.0, 0.0, key, at)) {
      const double wait = keys_.Due() - static_cast<double>(machine.timeMs);
      if (wait > 0) {
        Pause(static_cast<int32_t>(wait));  // a trailing wait is a pause too
        continue;
      }
      if (keys_.Done()) return false;
    }
    InputEvent e;
    e.key = key;
    Handle(e, {machine.timeMs, machine.timeMs});
    return !quit_;
  }
  // With a presenter: show the screen as it stands and wait for the person (or the next key);
  // Present returns once some input has been handled (NextExploreEvent asks again if none of it
  // was for the explorer).
  const int64_t now = machine.timeMs;
  pacing_.Unanchor();
  Present(machine, {now, now}, static_cast<double>(now), false);
  return !quit_;
}

// Between the steps of long work (a slow equation's flow curve) the run stays answerable: a stop
// signal ends it there, and so does a quit or a closed window, even behind keys that came first
// and wait for the work (six Enters, then q). The keys before it are looked through in order
// until one the explorer takes that could change what the next ones mean (a printable key may
// open a prompt, where q is only a letter); everything stays queued for when the work is done.
void Player::ExploreBusy() {
  if (StopRequested()) EndAt(RequestedStopCode());
  if (!presenter_) return;
  const PlayerTime now = clock_->Now();
  if (now < nextBusyLook_) return;
  nextBusyLook_ = now + kBusyLook;
  std::vector<InputEvent> input;
  presenter_->Wait(now, *clock_, input);  // only what has come: nothing waits
  if (StopRequested()) EndAt(RequestedStopCode());
  TakeDueKeys(input);
  pending_.insert(pending_.end(), input.begin(), input.end());
  for (const InputEvent& e : pending_) {
    if (e.kind == InputEvent::Kind::Close) EndAt(0);
    if (e.kind != InputEvent::Kind::Key) continue;
    if (exploreStatus.promptOpen) return;
    const PlayerCommand c = CommandForKey(e.key, true);
    if (c == PlayerCommand::Quit) {
      quit_ = true;
      EndAt(0);
    }
    if (c == PlayerCommand::None && e.key.key == Key::Char) return;
  }
}
