#include "host/player/player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/player/leave_script.h"
#include "host/player/machine_setup.h"
#include "host/player/player_status.h"
#include "host/process/exit_codes.h"
#include "host/process/output_faults.h"

Player::Player(const ProgramInfo& info, const Settings& settings, Presenter* presenter, const PlayerClock* clock)
    : info_(info),
      settings_(settings),
      presenter_(clock ? presenter : nullptr),
      clock_(clock),
      pacing_(clock, settings.speed, settings.startPaused && presenter != nullptr && clock != nullptr),
      keys_(settings.keys),
      onShow_(clock, info.name, std::string(InstalledAdapterName(settings.adapter))) {
  onShow_.Keys(info.exploreKeys, settings.inPage ? KeyHelpPlace::Page : KeyHelpPlace::Desktop);
  onShow_.UseOsd(settings.osd);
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

// The one way memory that runs out while the run is shown (a picture, an overlay, the
// presenter's own) is met, around the script and around the explorer alike.
template <typename Run>
int Player::Guarded(Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
}

void Player::Play(OutputGate& gate) {
  gate_ = &gate;
  gate.beforeExit = [this]() { ClosePresenter(); };
  // The scenes and the length are for a person (the status, seeking) and for keys that seek; a
  // plain headless run needs neither, and so plays the script only once.
  const bool needSurvey = presenter_ || !settings_.keys.empty() || settings_.startAt.given || settings_.loop;
  const bool formulas = settings_.curveFormulas.kind != CurveFormulaKind::None || settings_.equationFormula.given;
  const bool exploreFirst = info_.explore && (settings_.explore || (formulas && (presenter_ || !settings_.keys.empty())));
  const bool plain = !settings_.startAt.given && settings_.keys.empty() && !settings_.loop && !exploreFirst;
  if (!settings_.explore && info_.reset && presenter_ && !surveyed_ && surveyLater_ && plain) {
    surveyPending_ = true;
    onShow_.SurveyToCome();
  } else if (!settings_.explore && info_.reset && (needSurvey || surveyed_)) {
    if (!surveyed_) survey_ = SurveyScript(info_, settings_);
    surveyed_ = true;
    onShow_.Survey(survey_);
    std::string error;
    ResolveStart(settings_.startAt, survey_, startMs_, error);
  } else if (settings_.startAt.given && !settings_.startAt.scene) {
    startMs_ = settings_.startAt.ms;
  }
  gate.StartAt(startMs_);
  target_ = startMs_ > 0 ? startMs_ : -1;
  if (!presenter_) keys_.DueAt(static_cast<double>(startMs_));
  AttachObserver(&gate);
  AttachObserver(this);
  if (presenter_) AttachObserver(&textLog_);  // only what is shown to a person needs it

  // Explore mode from the start: asked for, or the person's own curves or equation shown to a
  // person (or driven by keys); a headless run of formulas without keys draws them and holds them,
  // as a one-scene script, for snapshots and recordings.
  if (exploreFirst) {
    ResetForReplay();
    EndAt(Guarded([&] { return RunExplorer(false); }));
  }
  for (;;) {
    ResetForReplay();
    bool takeControls = false;
    const int code = Guarded([&] {
      try {
        const int ended = info_.script();
        HoldFinal();
        if (settings_.loop && presenter_ && info_.reset) {
          target_ = 0;
          return -1;  // again from the beginning
        }
        return presenter_ ? ended : ReportUntypedKeys(ended);
      } catch (const LeaveScript& leave) {
        holding_ = false;  // a seek or the controls taken during the final hold end the hold
        if (leave.why == LeaveScript::Why::Seek) {
          if (surveyPending_) {
            // The first screen is up: now the survey, then back to that screen.
            surveyPending_ = false;
            survey_ = SurveyScript(info_, settings_);
            surveyed_ = true;
            onShow_.Survey(survey_);
          }
          target_ = leave.target;
          if (!presenter_) keys_.DueAt(static_cast<double>(leave.target));  // the next key comes where it landed
          return -1;
        }
        takeControls = true;
        return 0;
      }
    });
    if (takeControls) {
      explored_.fromScript = true;
      explored_.leftAtMs = takenAtMs_;
      EndAt(Guarded([&] { return RunExplorer(true); }));
    }
    if (code >= 0) EndAt(code);
  }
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
    pacing_.Unanchor();
  }
  Present(m, {from, end}, startAt, true);
}

void Player::Headless(int64_t from, int32_t ms) {
  const int64_t end = from + ms;
  position_ = static_cast<double>(from);
  if (exploring_) return;
  // After a seek the keys wait until the timeline has got there.
  if (target_ >= 0) {
    if (end <= target_) return;
    position_ = static_cast<double>(std::max(from, target_));
    target_ = -1;
  }
  // Keys take no time: each is taken at the moment it is due, as a window would take it, within
  // the screen that stands then (one due at this screen's end belongs to the next).
  keys_.CatchUp(position_);
  KeyStep step;
  double at = 0;
  while (keys_.Next(static_cast<double>(end) - 0.5, 1.0, 0.0, step, at)) {
    position_ = std::max(position_, at);
    Handle(StepEvent(step, machine.screen.width, machine.screen.height), {from, end});  // a seek back leaves from here (LeaveScript)
    if (target_ >= 0) {
      keys_.DueAt(static_cast<double>(target_));  // the next key comes where the seek lands
      if (target_ >= end) return;
      position_ = static_cast<double>(target_);  // within this screen: nothing to wait for
      target_ = -1;
    }
  }
}

void Player::Anchor(double virtualMs) {
  pacing_.Anchor(virtualMs);
  shownSinceAnchor_ = false;
  position_ = virtualMs;
}

void Player::Present(const Machine& m, Interval span, double startAt, bool paced) {
  if (!pacing_.Anchored()) Anchor(startAt);
  CapturePicture(m, picture_);
  onShow_.Texts(LegibleText(picture_, textLog_.Runs()));
  const double end = static_cast<double>(span.end);
  // A screen whose time is already over is left out (a slow output catches up); the first after
  // a seek is always shown.
  bool shown = false;
  std::vector<InputEvent> input;
  for (;;) {
    const PlayerTime now = clock_->Now();
    if (!pacing_.Paused()) position_ = std::clamp(pacing_.VirtualAt(now), static_cast<double>(span.from), end);
    if (!pacing_.Paused() && paced && now >= pacing_.DeadlineFor(end)) {
      if (!shownSinceAnchor_) {
        RefreshOverlay();
        presenter_->Show(picture_, onShow_.CurrentOverlay());
        shownSinceAnchor_ = true;
        if (surveyPending_) SurveyNow(span);
      }
      position_ = end;
      break;
    }
    RefreshOverlay();
    RefreshStatus();
    if (!shown) {
      presenter_->Show(picture_, onShow_.CurrentOverlay());
      shown = true;
      shownSinceAnchor_ = true;
      if (surveyPending_) SurveyNow(span);
    }
    if (!holding_) maxShown_ = std::max(maxShown_, position_);
    PlayerTime deadline = NextWake(pacing_.Paused() || !paced ? kNoDeadline : pacing_.DeadlineFor(end));
    if (!pacing_.Paused() && paced) deadline = std::min(deadline, pacing_.NextClockTick(position_));
    if (!pending_.empty() && !WaitingForExplorer()) deadline = now;  // input left over: at once
    input.clear();
    const Overlay before = onShow_.CurrentOverlay();
    presenter_->Wait(deadline, *clock_, input);
    // The screen stood until now: a stop signal ends the outputs here, not where the wait began.
    if (!pacing_.Paused()) {
      position_ = std::clamp(pacing_.VirtualAt(clock_->Now()), static_cast<double>(span.from), end);
    }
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
    if (!(onShow_.CurrentOverlay() == before)) presenter_->Show(picture_, onShow_.CurrentOverlay());
  }
  if (!holding_) maxShown_ = std::max(maxShown_, position_);
}

// One frame of a 60 Hz display: long enough for a browser to paint the first screen.
constexpr std::chrono::milliseconds kFirstScreenTurn(17);

// The first screen is on show: the presenter gets a turn to put it in front of the person, then
// the script is left for the survey (Play) and replayed to this screen, which is shown again as
// it was, its time counted from then. Input that came meanwhile waits for the replay.
void Player::SurveyNow(Interval span) {
  std::vector<InputEvent> input;
  presenter_->Wait(clock_->Now() + kFirstScreenTurn, *clock_, input);
  if (StopRequested()) EndAt(RequestedStopCode());
  pending_.insert(pending_.end(), input.begin(), input.end());
  throw LeaveScript{LeaveScript::Why::Seek, span.from};
}

void Player::HoldFinal() {
  if (!presenter_) return;
  // The hold shows the end for a moment; it is no part of the timeline.
  const int64_t from = machine.timeMs;
  pacing_.Unanchor();
  holding_ = true;
  Present(machine, {from, from + kFinalHoldMs}, static_cast<double>(from), true);
  holding_ = false;
  position_ = static_cast<double>(from);
}

PlayerTime Player::NextWake(PlayerTime deadline) const {
  PlayerTime wake = deadline;
  if (!keys_.Done()) {
    const PlayerTime due{std::chrono::duration_cast<PlayerTime::duration>(std::chrono::duration<double, std::milli>(keys_.Due()))};
    wake = std::min(wake, keys_.Started() ? due : clock_->Now());
  }
  return onShow_.NextWake(wake);
}

// ---- what is on show ------------------------------------------------------------------------

ShownMoment Player::Moment() const { return {position_, pacing_.Paused(), exploring_, pacing_.Speed()}; }

void Player::RefreshOverlay() {
  RefreshStatus();  // the on-screen display shows the status as it stands now
  onShow_.RefreshOverlay(Moment(), survey_);
}

void Player::RefreshStatus() {
  const bool changed = onShow_.RefreshStatus(Moment(), survey_, ScreenTitle(settings_.adapter, machine));
  if (presenter_ && changed) presenter_->SetStatus(onShow_.Status());
}

// ---- the end --------------------------------------------------------------------------------

// Headless, a key still to come when the script has ended was due after its end: it cannot be
// typed, and a run that drops it quietly would report a success it did not have.
int Player::ReportUntypedKeys(int code) {
  if (!keys_.KeysLeft()) return code;
  const size_t more = keys_.KeysAfterNext();
  const std::string others = more == 0 ? "" : " and " + std::to_string(more) + " more";
  std::fprintf(stderr, "%s: --keys: '%s'%s, due at %lld ms, came after the end of the script (%lld ms): not typed\n",
               info_.name, KeyWord(keys_.NextKey()).c_str(), others.c_str(),
               static_cast<long long>(keys_.NextKeyDue()), static_cast<long long>(machine.timeMs));
  return code == 0 ? kExitBadUsage : code;
}

// Memory that runs out while the run is shown is a failed output: the outputs are finished with
// what they have, and the run ends with 74 and a line, never with an abort.
void Player::OutOfMemory() {
  NoteOutputFault("memory ran out while the run was shown");
  EndAt(RequestedStopCode());
}

void Player::EndAt(int code) {
  // The outputs end where the screen stood, and never before what they have already seen (a
  // seek back replays the script from an earlier time, which the outputs are already past).
  const auto shown = static_cast<int64_t>(std::max(holding_ ? 0.0 : position_, maxShown_));
  const int64_t end = std::max({presenter_ ? shown : static_cast<int64_t>(position_), gate_->FrontierMs()});
  if (end > machine.timeMs) machine.timeMs = end;
  PlayerStatus& status = onShow_.Status();
  status.ended = true;
  status.exitCode = code;
  if (presenter_ && presenterOpen_) {
    // A run played faster than it can be shown, or quit at once, may never have said where it
    // stood: the last status tells where it ended.
    // It speaks of the screen on show (after a seek back, an earlier one than the outputs have
    // seen); once the script has ended, of its final screen.
    if (holding_) position_ = static_cast<double>(shown);
    onShow_.RefreshStatus(Moment(), survey_, ScreenTitle(settings_.adapter, machine));
    presenter_->SetStatus(status);
  }
  ClosePresenter();
  EndProgram(code);
}
