/*
 * Keeps the status text and the overlay drawn over the picture. Notes, the progress bar and the
 * display each hold a deadline on the player's clock, and asking for one again moves its deadline
 * on. RefreshStatus builds the text, RefreshOverlay then copies it, and NextWake tells the caller
 * when the next part runs out. Without a clock, Now stays at zero.
 */
#include "host/player/on_show.h"

#include <algorithm>
#include <chrono>

#include "displaykit/explore_input.h"
#include "host/player/player_status.h"

namespace {
constexpr std::chrono::milliseconds kNoteSpan(kNoteMs);
}  // namespace

// Needs the scenes in time order, as the last one started wins: with starts at 0, 5000 and 9000,
// 6000 ms gives the second scene, and a time before the first start gives 0.
int SceneAt(const ScriptSurvey& survey, double ms) {
  int scene = 0;
  for (const SceneMark& s : survey.scenes) {
    if (static_cast<double>(s.startMs) <= ms) scene = s.number;
  }
  return scene;
}

OnShow::OnShow(const PlayerClock* clock, const char* program, const std::string& adapter) : clock_(clock) {
  status_.program = program;
  status_.adapter = adapter;
}

PlayerTime OnShow::Now() const { return clock_ ? clock_->Now() : PlayerTime{}; }

void OnShow::ShowProgress() {
  if (clock_) progressUntil_ = clock_->Now() + kNoteSpan;
}

void OnShow::ShowOsd() {
  if (clock_) osdUntil_ = clock_->Now() + kNoteSpan;
}

bool OnShow::ProgressUp() const { return clock_ && clock_->Now() < progressUntil_; }

void OnShow::Note(const std::string& text) {
  note_ = text;
  if (clock_) noteUntil_ = clock_->Now() + kNoteSpan;
}

void OnShow::Survey(const ScriptSurvey& survey) {
  status_.scenes = static_cast<int>(survey.scenes.size());
  status_.total = survey.lengthMs;
  status_.totalKnown = true;
}

// Only the flag changes; the earlier total and scene count stay until Survey replaces them.
void OnShow::SurveyToCome() { status_.totalKnown = false; }

// The result refers to a member that the next call overwrites.
const Overlay& OnShow::RefreshOverlay(const ShownMoment& at, const ScriptSurvey& survey) {
  const PlayerTime now = Now();
  overlay_.help = !help_        ? std::vector<std::string>{}
                  : at.exploring ? KeyHelpOverlay(ExploringKeyHelp(explorer_, place_))
                                 : KeyHelpOverlay(PlayingKeyHelp(place_));
  // The display shows the status as it stands (RefreshStatus comes first).
  const bool osd = osd_ && clock_ && (at.paused || now < osdUntil_);
  overlay_.osd = osd ? status_.text : std::string{};
  // Needing a total above 0 also protects the divisions below.
  overlay_.progress = !at.exploring && status_.total > 0 && (now < progressUntil_ || osd);
  overlay_.ticks.clear();
  overlay_.position = 0;
  if (overlay_.progress) {
    const double total = static_cast<double>(status_.total);
    // Positions and ticks are fractions of the total, so 15000 of 60000 ms is 0.25; the clamp
    // holds a position past the end at 1.
    overlay_.position = std::clamp(at.position / total, 0.0, 1.0);
    for (const SceneMark& s : survey.scenes) overlay_.ticks.push_back(static_cast<double>(s.startMs) / total);
  }
  return overlay_;
}

// True when the text or the whole millisecond has changed since the last call that returned true.
bool OnShow::RefreshStatus(const ShownMoment& at, const ScriptSurvey& survey, const std::string& screen) {
  const PlayerTime now = Now();
  if (!note_.empty() && now >= noteUntil_) note_.clear();
  // Compares the serial, not the text, so the same message sent again gets its full time once
  // more.
  if (exploreStatus.messageSerial != exploreSerial_) {
    exploreSerial_ = exploreStatus.messageSerial;
    exploreMessage_ = exploreStatus.message;
    exploreMessageUntil_ = now + kNoteSpan;
  }
  if (!exploreMessage_.empty() && now >= exploreMessageUntil_) exploreMessage_.clear();
  status_.scene = SceneAt(survey, at.position);
  // The scene number serves as an index here, so the survey has to number its scenes 1, 2, 3 in
  // list order.
  status_.title = !at.exploring && status_.scene > 0 ? survey.scenes[static_cast<size_t>(status_.scene - 1)].title : "";
  status_.t = static_cast<int64_t>(at.position);
  status_.paused = at.paused;
  status_.exploring = at.exploring;
  status_.speed = at.speed;
  // The status tells neighbouring pixels apart at any depth; the screen's readout keeps its format.
  ExploreLine line{exploreStatus.level, exploreStatus.precise.empty() ? exploreStatus.readout : exploreStatus.precise,
                   exploreMessage_};
  status_.text = StatusText(status_, screen, at.exploring ? &line : nullptr, note_);
  // The text changes about once a second; the page's machine-readable state wants every step.
  if (status_.text == statusText_ && status_.t == lastStatusT_) return false;
  statusText_ = status_.text;
  lastStatusT_ = status_.t;
  return true;
}

PlayerTime OnShow::NextWake(PlayerTime wake) const {
  const PlayerTime now = Now();
  // A note already past its time still counts, unlike the bar below: the wake then lies in the
  // past, and the next RefreshStatus clears the note.
  if (!note_.empty()) wake = std::min(wake, noteUntil_);
  // Shown while paused, the bar and the display have no time to go.
  if (overlay_.progress && progressUntil_ > now) wake = std::min(wake, progressUntil_);
  if (!overlay_.osd.empty() && !status_.paused && osdUntil_ > now) wake = std::min(wake, osdUntil_);
  if (!exploreMessage_.empty()) wake = std::min(wake, exploreMessageUntil_);
  return wake;
}
