#include "host/player/player.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/picture/screenshot.h"
#include "host/player/key_help.h"
#include "host/player/machine_setup.h"
#include "host/player/player_status.h"
#include "host/process/output_faults.h"

namespace {

// Thrown from inside an advance of the timeline to leave the script where it stands; caught
// around the script by Player::Play. Only the player throws it, only the player catches it.
struct LeaveScript {
  enum class Why { Seek, TakeControls };
  Why why;
  int64_t target;
};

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

Player* explorePlayer = nullptr;
bool ExploreWaitHook() { return explorePlayer && explorePlayer->ExploreWait(); }

std::chrono::steady_clock::duration RealSpan(double virtualMs, double speed) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(virtualMs / speed));
}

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

Player::Player(const ProgramInfo& info, const Settings& settings, Presenter* presenter, const PlayerClock* clock)
    : info_(info), settings_(settings), presenter_(presenter), clock_(clock) {
  speed_ = settings.speed > 0 ? settings.speed : 1.0;
  paused_ = settings.startPaused && presenter != nullptr;
  status_.program = info.name;
  status_.adapter = std::string(InstalledAdapterName(settings.adapter));
  if (!clock_) presenter_ = nullptr;
}

void Player::UseSurvey(const ScriptSurvey& survey) {
  survey_ = survey;
  surveyed_ = true;
}

void Player::ClosePresenter() {
  if (presenter_ && presenterOpen_) presenter_->Close();
  presenterOpen_ = false;
}

void Player::ResetForReplay() {
  PrepareMachine(settings_);
  if (info_.reset) info_.reset();
  ResetExploreInput();
  textLog_.Clear();
  gate_->BeginReplay();
}

void Player::Play(OutputGate& gate) {
  gate_ = &gate;
  gate.beforeExit = [this]() { ClosePresenter(); };
  // The scenes and the length are for a person (the status, seeking) and for keys that seek; a
  // plain headless run needs neither, and so plays the script only once.
  const bool needSurvey = presenter_ || !settings_.keys.empty() || settings_.startAt.given || settings_.loop;
  if (!settings_.explore && info_.reset && (needSurvey || surveyed_)) {
    if (!surveyed_) survey_ = SurveyScript(info_, settings_);
    surveyed_ = true;
    status_.scenes = static_cast<int>(survey_.scenes.size());
    status_.total = survey_.lengthMs;
    std::string error;
    ResolveStart(settings_.startAt, survey_, startMs_, error);
  } else if (settings_.startAt.given && !settings_.startAt.scene) {
    startMs_ = settings_.startAt.ms;
  }
  gate.StartAt(startMs_);
  target_ = startMs_ > 0 ? startMs_ : -1;
  keyDueVirtual_ = startMs_;
  AttachObserver(&gate);
  AttachObserver(this);
  if (presenter_) AttachObserver(&textLog_);  // only what is shown to a person needs it

  // Explore mode from the start: asked for, or the person's own curves or equation shown to a
  // person (or driven by keys); a headless run of formulas without keys draws them and holds them,
  // as a one-scene script, for snapshots and recordings.
  const bool formulas = settings_.curveFormulas.kind != CurveFormulaKind::None || settings_.equationFormula.given;
  if (info_.explore && (settings_.explore || (formulas && (presenter_ || !settings_.keys.empty())))) {
    ResetForReplay();
    int code = 0;
    try {
      code = RunExplorer(false);
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    }
    EndAt(code);
  }
  for (;;) {
    ResetForReplay();
    bool takeControls = false;
    int code = 0;
    try {
      code = info_.script();
      HoldFinal();
      if (settings_.loop && presenter_ && info_.reset) {
        target_ = 0;
        continue;
      }
    } catch (const LeaveScript& leave) {
      if (leave.why == LeaveScript::Why::Seek) {
        target_ = leave.target;
        continue;
      }
      takeControls = true;
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    }
    if (takeControls) {
      try {
        code = RunExplorer(true);
      } catch (const std::bad_alloc&) {
        OutOfMemory();
      }
    }
    EndAt(code);
  }
}

int Player::RunExplorer(bool fromScript) {
  exploring_ = true;
  target_ = -1;
  paused_ = false;
  gate_->Diverge();
  // The exploration goes on from the moment on show, and never behind what the outputs have seen.
  const int64_t now = std::max<int64_t>({machine.timeMs, static_cast<int64_t>(position_), gate_->FrontierMs()});
  machine.timeMs = now;
  position_ = static_cast<double>(now);
  anchored_ = false;
  explorePlayer = this;
  exploreHooks.wait = &ExploreWaitHook;
  RefreshStatus();
  return info_.explore(fromScript);
}

// ---- the timeline ---------------------------------------------------------------------------

void Player::OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind) {
  const int64_t end = from + ms;
  if (!presenter_) return Headless(from, ms);
  double startAt = static_cast<double>(from);
  if (target_ >= 0) {
    if (end <= target_) return;  // still before the seek's target: nothing shown, nothing paced
    startAt = static_cast<double>(std::max(from, target_));
    target_ = -1;
    anchored_ = false;
  }
  Present(m, {from, end}, startAt, true);
}

void Player::Headless(int64_t from, int32_t ms) {
  position_ = static_cast<double>(from);
  if (exploring_) return;
  // Keys due by now are taken at once; a wait:MS holds the rest until the timeline gets there.
  const auto& keys = settings_.keys;
  // After a seek forward the keys wait until the timeline has got there.
  if (target_ >= 0 && from + ms <= target_) return;
  target_ = -1;
  while (nextKey_ < keys.size() && keyDueVirtual_ <= from) {
    const KeyStep& step = keys[nextKey_++];
    if (step.IsWait()) {
      keyDueVirtual_ = from + step.waitMs;
      continue;
    }
    InputEvent e;
    e.key = step.key;
    Handle(e, {from, from + ms});
    if (target_ >= 0) {
      if (target_ < from + ms) {
        target_ = -1;  // within this screen: nothing to wait for
        continue;
      }
      break;
    }
  }
}

void Player::Anchor(double virtualMs) {
  anchorReal_ = clock_->Now();
  anchorVirtual_ = virtualMs;
  anchored_ = true;
  shownSinceAnchor_ = false;
  position_ = virtualMs;
}

double Player::VirtualAt(PlayerTime t) const {
  const double real = std::chrono::duration<double, std::milli>(t - anchorReal_).count();
  return anchorVirtual_ + real * speed_;
}

PlayerTime Player::DeadlineFor(double virtualMs) const {
  return anchorReal_ + RealSpan(virtualMs - anchorVirtual_, speed_);
}

PlayerTime Player::NextClockTick() const {
  // The clock shows whole seconds; faster than real time it turns by as many as pass in one real
  // second, so the status changes at most once a second however fast the run. A hair after the
  // turn, so that the wake finds the new second on show.
  const double step = 1000.0 * std::max(1.0, std::ceil(speed_));
  const double next = (std::floor(position_ / step) + 1.0) * step;
  return DeadlineFor(next) + std::chrono::microseconds(100);
}

void Player::ChangeSpeed(double speed) {
  speed_ = speed;
  if (anchored_ && !paused_) {
    anchorReal_ = clock_->Now();
    anchorVirtual_ = position_;
  }
}

void Player::Present(const Machine& m, Interval span, double startAt, bool paced) {
  if (!anchored_) Anchor(startAt);
  CapturePicture(m, picture_);
  overlay_.texts = LegibleText(picture_, textLog_.Runs());
  const double end = static_cast<double>(span.end);
  // A screen whose time is already over is left out (a slow output catches up); the first after
  // a seek is always shown.
  bool shown = false;
  std::vector<InputEvent> input;
  for (;;) {
    const PlayerTime now = clock_->Now();
    if (!paused_) position_ = std::clamp(VirtualAt(now), static_cast<double>(span.from), end);
    if (!paused_ && paced && now >= DeadlineFor(end)) {
      if (!shownSinceAnchor_) {
        RefreshOverlay();
        presenter_->Show(picture_, overlay_);
        shownSinceAnchor_ = true;
      }
      position_ = end;
      break;
    }
    RefreshOverlay();
    RefreshStatus();
    if (!shown) {
      presenter_->Show(picture_, overlay_);
      shown = true;
      shownSinceAnchor_ = true;
    }
    if (!holding_) maxShown_ = std::max(maxShown_, position_);
    PlayerTime deadline = NextWake(paused_ || !paced ? kNoDeadline : DeadlineFor(end));
    if (!paused_ && paced) deadline = std::min(deadline, NextClockTick());
    if (!pending_.empty() && !WaitingForExplorer()) deadline = now;  // input left over: at once
    input.clear();
    const Overlay before = overlay_;
    presenter_->Wait(deadline, *clock_, input);
    // The screen stood until now: a stop signal ends the outputs here, not where the wait began.
    if (!paused_) position_ = std::clamp(VirtualAt(clock_->Now()), static_cast<double>(span.from), end);
    if (StopRequested()) EndAt(RequestedStopCode());
    TakeDueKeys(input);
    // Input that follows a seek waits until the seek has got there (pressing Right twice skips
    // two scenes).
    pending_.insert(pending_.end(), input.begin(), input.end());
    const bool hadInput = !pending_.empty();
    // In explore mode a key handed to the explorer may change what the next one means (it opens a
    // prompt that takes every key): the rest waits until the explorer has taken it.
    while (!pending_.empty() && target_ < 0 && !quit_ && !WaitingForExplorer()) {
      const InputEvent e = pending_.front();
      pending_.pop_front();
      Handle(e, span);
    }
    if (quit_) return;
    if (target_ >= 0) {
      // A seek forward within this screen goes on from there; beyond it the script runs on
      // unpaced until the target.
      if (target_ < span.end) {
        Anchor(static_cast<double>(target_));
        target_ = -1;
        shown = false;
        continue;
      }
      return;
    }
    if (!paced && hadInput && exploring_) return;  // an explorer's wait ends with its input
    RefreshOverlay();
    if (!(overlay_ == before)) presenter_->Show(picture_, overlay_);
  }
  if (!holding_) maxShown_ = std::max(maxShown_, position_);
}

void Player::HoldFinal() {
  if (!presenter_) return;
  // The hold shows the end for a moment; it is no part of the timeline.
  const int64_t from = machine.timeMs;
  anchored_ = false;
  holding_ = true;
  Present(machine, {from, from + kFinalHoldMs}, static_cast<double>(from), true);
  holding_ = false;
  position_ = static_cast<double>(from);
}

// ---- input ----------------------------------------------------------------------------------

void Player::TakeDueKeys(std::vector<InputEvent>& input) {
  const auto& keys = settings_.keys;
  if (nextKey_ >= keys.size()) return;
  const PlayerTime now = clock_->Now();
  if (!keyClockStarted_) {
    keyClockStarted_ = true;
    keyDue_ = now;
  }
  const double stepMs = std::max(settings_.cursorDelayMs, 1);
  while (nextKey_ < keys.size() && keyDue_ <= now) {
    const KeyStep& step = keys[nextKey_++];
    if (step.IsWait()) {
      keyDue_ += RealSpan(step.waitMs, speed_);
      continue;
    }
    InputEvent e;
    e.key = step.key;
    input.push_back(e);
    keyDue_ += RealSpan(stepMs, speed_);
    if (exploring_) break;  // one key per step: the explorer moves the cursor between them
  }
}

PlayerTime Player::NextWake(PlayerTime deadline) const {
  PlayerTime wake = deadline;
  if (nextKey_ < settings_.keys.size()) wake = std::min(wake, keyClockStarted_ ? keyDue_ : clock_->Now());
  if (!note_.empty()) wake = std::min(wake, noteUntil_);
  const PlayerTime now = clock_->Now();
  if (overlay_.progress && progressUntil_ > now) wake = std::min(wake, progressUntil_);
  if (!overlay_.osd.empty() && !paused_ && osdUntil_ > now) wake = std::min(wake, osdUntil_);
  if (!exploreMessage_.empty()) wake = std::min(wake, exploreMessageUntil_);
  return wake;
}

void Player::Handle(const InputEvent& e, Interval span) {
  // A key or a move of the pointer brings up the on-screen display for a while.
  if (clock_ && e.kind != InputEvent::Kind::Close) osdUntil_ = clock_->Now() + std::chrono::milliseconds(kNoteMs);
  switch (e.kind) {
    case InputEvent::Kind::Close:
      quit_ = true;
      EndAt(0);
    case InputEvent::Kind::PointerMove:
      if (exploring_) return PushExplore(e);
      if (clock_) progressUntil_ = clock_->Now() + std::chrono::milliseconds(kNoteMs);
      return;
    case InputEvent::Kind::PointerClick:
      if (exploring_) return PushExplore(e);
      if (clock_ && clock_->Now() < progressUntil_ && e.y >= 1.0 - kProgressBarShare && e.y <= 1.0 && e.x >= 0 && e.x <= 1 &&
          status_.total > 0) {
        SeekTo(static_cast<int64_t>(std::llround(e.x * static_cast<double>(status_.total))), span);
      }
      return;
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
  const int scene = SceneAt(position_);
  switch (c) {
    case PlayerCommand::None:
      return;
    case PlayerCommand::TogglePause:
      paused_ = !paused_;
      if (!paused_ && anchored_) {
        anchorReal_ = clock_->Now();
        anchorVirtual_ = position_;
      }
      return;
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
      return ChangeSpeed(std::min(speed_ * 2.0, std::max(kFastestSpeed, speed_)));
    case PlayerCommand::Slower:
      return ChangeSpeed(std::max(speed_ / 2.0, std::min(kSlowestSpeed, speed_)));
    case PlayerCommand::NormalSpeed:
      return ChangeSpeed(1.0);
    case PlayerCommand::Screenshot: {
      std::string name, error;
      Picture shot;
      CapturePicture(machine, shot);
      const auto ms = static_cast<int64_t>(std::llround(position_));
      if (SaveScreenshot(shot, info_.name, status_.adapter, ms, name, error)) {
        Note("saved " + name);
      } else {
        Note(error);
      }
      return;
    }
    case PlayerCommand::ToggleFullscreen:
      if (presenter_) presenter_->ToggleFullscreen();
      return;
    case PlayerCommand::ToggleHelp:
      help_ = !help_;
      return;
    case PlayerCommand::TakeControls:
      if (!info_.explore || exploring_) return;
      throw LeaveScript{LeaveScript::Why::TakeControls, static_cast<int64_t>(position_)};
    case PlayerCommand::Quit:
      quit_ = true;
      if (exploring_) return;
      EndAt(0);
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

// Memory that runs out while the run is shown (a picture, an overlay, the presenter's own) is a
// failed output: the outputs are finished with what they have, and the run ends with 74 and a
// line, never with an abort.
void Player::OutOfMemory() {
  NoteOutputFault("memory ran out while the run was shown");
  EndAt(RequestedStopCode());
}

void Player::EndAt(int code) {
  // The outputs end where the screen stood, and never before what they have already seen.
  const auto shown = static_cast<int64_t>(std::max(holding_ ? 0.0 : position_, maxShown_));
  if (presenter_ && shown > machine.timeMs) machine.timeMs = shown;
  status_.ended = true;
  status_.exitCode = code;
  if (presenter_ && presenterOpen_) presenter_->SetStatus(status_);
  ClosePresenter();
  EndProgram(code);
}

// ---- explore mode ---------------------------------------------------------------------------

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
  const auto& keys = settings_.keys;
  if (!presenter_) {
    // Headless: the scripted keys go in at once; a wait is a pause on the timeline.
    while (nextKey_ < keys.size()) {
      const KeyStep& step = keys[nextKey_++];
      if (step.IsWait()) {
        Pause(step.waitMs);
        continue;
      }
      InputEvent e;
      e.key = step.key;
      Handle(e, {machine.timeMs, machine.timeMs});
      if (quit_) return false;
      return true;
    }
    return false;
  }
  // With a presenter: show the screen as it stands and wait for the person (or the next key);
  // Present returns once some input has been handled (NextExploreEvent asks again if none of it
  // was for the explorer).
  const int64_t now = machine.timeMs;
  anchored_ = false;
  Present(machine, {now, now}, static_cast<double>(now), false);
  return !quit_;
}

// ---- what is on show ------------------------------------------------------------------------

int Player::SceneAt(double ms) const {
  int scene = 0;
  for (const SceneMark& s : survey_.scenes) {
    if (static_cast<double>(s.startMs) <= ms) scene = s.number;
  }
  return scene;
}

void Player::Note(const std::string& text) {
  note_ = text;
  if (clock_) noteUntil_ = clock_->Now() + std::chrono::milliseconds(kNoteMs);
}

void Player::RefreshOverlay() {
  const PlayerTime now = clock_->Now();
  const KeyHelpPlace keyPlace = settings_.inPage ? KeyHelpPlace::Page : KeyHelpPlace::Desktop;
  overlay_.help = !help_       ? std::vector<std::string>{}
                  : exploring_ ? KeyHelpOverlay(ExploringKeyHelp(info_.exploreKeys, keyPlace))
                               : KeyHelpOverlay(PlayingKeyHelp(keyPlace));
  RefreshStatus();  // the display shows the status as it stands now
  const bool osd = settings_.osd && (paused_ || now < osdUntil_);
  overlay_.osd = osd ? status_.text : std::string{};
  overlay_.progress = !exploring_ && status_.total > 0 && (now < progressUntil_ || osd);
  if (overlay_.progress) {
    const double total = static_cast<double>(status_.total);
    overlay_.position = std::clamp(position_ / total, 0.0, 1.0);
    overlay_.ticks.clear();
    for (const SceneMark& s : survey_.scenes) overlay_.ticks.push_back(static_cast<double>(s.startMs) / total);
  } else {
    overlay_.position = 0;
    overlay_.ticks.clear();
  }
}

void Player::RefreshStatus() {
  const PlayerTime now = clock_ ? clock_->Now() : PlayerTime{};
  if (!note_.empty() && now >= noteUntil_) note_.clear();
  if (exploreStatus.messageSerial != exploreSerial_) {
    exploreSerial_ = exploreStatus.messageSerial;
    exploreMessage_ = exploreStatus.message;
    exploreMessageUntil_ = now + std::chrono::milliseconds(kNoteMs);
  }
  if (!exploreMessage_.empty() && now >= exploreMessageUntil_) exploreMessage_.clear();
  status_.scene = SceneAt(position_);
  status_.t = static_cast<int64_t>(position_);
  status_.paused = paused_;
  status_.exploring = exploring_;
  status_.speed = speed_;
  // The status tells neighbouring pixels apart at any depth; the screen's readout keeps its format.
  ExploreLine line{exploreStatus.level,
                   exploreStatus.precise.empty() ? exploreStatus.readout : exploreStatus.precise, exploreMessage_};
  status_.text = StatusText(status_, ScreenTitle(settings_.adapter, machine), exploring_ ? &line : nullptr, note_);
  // The text changes about once a second; the page's machine-readable state wants every step.
  if (presenter_ && (status_.text != statusText_ || status_.t != lastStatusT_)) {
    statusText_ = status_.text;
    lastStatusT_ = status_.t;
    presenter_->SetStatus(status_);
  }
}
