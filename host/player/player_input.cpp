// The player's input: keys and pointer events from the presenter and from --keys, and the
// commands they mean (pause, seek, speed, screenshot, help, the controls, quit).
#include <algorithm>
#include <chrono>
#include <cmath>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/machine.h"
#include "host/picture/screenshot.h"
#include "host/player/leave_script.h"
#include "host/player/player.h"
#include "host/process/output_faults.h"

namespace {
double Ms(PlayerTime t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }
}  // namespace

// With a presenter the scripted keys come on the real clock, one cursor step apart at the run's
// speed (a wait:MS at the speed too); in explore mode one key a step, so the explorer moves the
// cursor between them.
void Player::TakeDueKeys(std::vector<InputEvent>& input) {
  if (keys_.Done()) return;
  const double now = Ms(clock_->Now());
  const double stepMs = std::max(settings_.cursorDelayMs, 1);
  KeyStep step;
  double at = 0;
  while (keys_.Next(now, pacing_.Speed(), stepMs, step, at)) {
    input.push_back(StepEvent(step, machine.screen.width, machine.screen.height));
    if (exploring_) break;
  }
}

void Player::Handle(const InputEvent& e, Interval span) {
  // A key or a move of the pointer brings up the on-screen display for a while.
  if (e.kind != InputEvent::Kind::Close) onShow_.ShowOsd();
  switch (e.kind) {
    case InputEvent::Kind::Close:
      quit_ = true;
      EndAt(0);
    case InputEvent::Kind::PointerMove:
      if (exploring_) return PushExplore(e);
      onShow_.ShowProgress();
      return;
    case InputEvent::Kind::PointerClick: {
      if (exploring_) return PushExplore(e);
      const int64_t total = onShow_.Status().total;
      if (onShow_.ProgressUp() && e.y >= 1.0 - kProgressBarShare && e.y <= 1.0 && e.x >= 0 && e.x <= 1 && total > 0) {
        SeekTo(static_cast<int64_t>(std::llround(e.x * static_cast<double>(total))), span);
      }
      return;
    }
    case InputEvent::Kind::Key:
      break;
  }
  if (exploring_ && exploreStatus.promptOpen) return PushExplore(e);
  const PlayerCommand c = CommandForKey(e.key, exploring_);
  if (c == PlayerCommand::None) {
    if (exploring_) PushExplore(e);
    return;
  }
  Command(c, span);
}

void Player::Command(PlayerCommand c, Interval span) {
  const int scene = SceneAt(survey_, position_);
  switch (c) {
    case PlayerCommand::None:
      return;
    case PlayerCommand::TogglePause:
      return pacing_.TogglePause(position_);
    case PlayerCommand::NextScene:
      if (scene < static_cast<int>(survey_.scenes.size())) {
        return SeekTo(survey_.scenes[static_cast<size_t>(scene)].startMs, span);
      }
      return SeekTo(survey_.finalScreenMs, span);
    case PlayerCommand::PreviousScene: {
      if (scene <= 0) return SeekTo(0, span);
      const SceneMark& here = survey_.scenes[static_cast<size_t>(scene - 1)];
      if (position_ - static_cast<double>(here.startMs) < 1000.0) {
        return SeekTo(scene >= 2 ? survey_.scenes[static_cast<size_t>(scene - 2)].startMs : 0, span);
      }
      return SeekTo(here.startMs, span);
    }
    case PlayerCommand::FromBeginning:
      return SeekTo(0, span);
    case PlayerCommand::FinalScreen:
      return SeekTo(survey_.finalScreenMs, span);
    case PlayerCommand::Faster:
      return pacing_.SetSpeed(std::min(pacing_.Speed() * 2.0, std::max(kFastestSpeed, pacing_.Speed())), position_);
    case PlayerCommand::Slower:
      return pacing_.SetSpeed(std::max(pacing_.Speed() / 2.0, std::min(kSlowestSpeed, pacing_.Speed())), position_);
    case PlayerCommand::NormalSpeed:
      return pacing_.SetSpeed(1.0, position_);
    case PlayerCommand::Screenshot:
      return Screenshot();
    case PlayerCommand::ToggleFullscreen:
      if (presenter_) presenter_->ToggleFullscreen();
      return;
    case PlayerCommand::ToggleHelp:
      return onShow_.ToggleHelp();
    case PlayerCommand::TakeControls:
      if (!info_.explore || exploring_) return;
      takenAtMs_ = static_cast<int64_t>(position_);
      throw LeaveScript{LeaveScript::Why::TakeControls, static_cast<int64_t>(position_)};
    case PlayerCommand::Quit:
      quit_ = true;
      if (exploring_) return;
      EndAt(0);
  }
}

void Player::Screenshot() {
  std::string name, error;
  Picture shot;
  CapturePicture(machine, shot);
  const auto ms = static_cast<int64_t>(std::llround(position_));
  const std::string dir = settings_.screenshotDir.empty() ? std::string(".") : settings_.screenshotDir;
  if (SaveScreenshot(shot, info_.name, onShow_.Status().adapter, ms, name, error, dir)) {
    onShow_.Note("saved " + name);
  } else if (presenter_) {
    onShow_.Note(error);  // the person sees it, and may try again
  } else {
    NoteOutputFault(error);  // nobody would see a note: a file asked for and not written
  }
}

void Player::SeekTo(int64_t target, Interval span) {
  if (exploring_ || !surveyed_) return;
  target = std::clamp<int64_t>(target, 0, survey_.finalScreenMs);
  if (target >= span.from) {
    target_ = target;  // this screen or a later one: the script goes on to it
    return;
  }
  throw LeaveScript{LeaveScript::Why::Seek, target};
}
