// What is on show besides the emulated picture: the list of keys, the progress bar, a note (a
// saved screenshot), the explorer's message and the status line. Each stays up for its time on
// the player's clock; the player wakes when one of them has to go (NextWake). Nothing here draws:
// the presenter draws the overlay itself, never into the emulated screen.
//
// Usage:
//   OnShow show(&clock, info.name, adapter);
//   show.Note("saved lintarshow-ega-21000ms.png");
//   const Overlay& o = show.RefreshOverlay(moment, survey);
//   if (show.RefreshStatus(moment, survey, screenTitle)) presenter->SetStatus(show.Status());
#pragma once

#include <cstdint>
#include <string>

#include "displaykit/explore_keys.h"
#include "host/player/key_help.h"
#include "host/player/script_survey.h"
#include "host/presenters/presenter.h"

// How long a note (a saved screenshot, an explorer's message) and the progress bar stay up.
inline constexpr int kNoteMs = 2000;

// Where the run stands, as the overlay and the status tell it.
struct ShownMoment {
  double position = 0;  // the virtual time on show
  bool paused = false;
  bool exploring = false;
  double speed = 1.0;
};

class OnShow {
 public:
  OnShow(const PlayerClock* clock, const char* program, const std::string& adapter);

  void ToggleHelp() { help_ = !help_; }
  // Whose keys the list shows (the program's explorer's in explore mode), in whose words.
  void Keys(const ExploreKeyTable* explorer, KeyHelpPlace place) {
    explorer_ = explorer;
    place_ = place;
  }
  // The on-screen display (the status over the picture): off with --no-osd.
  void UseOsd(bool on) { osd_ = on; }
  // A key or a move of the pointer: the on-screen display comes up for a while.
  void ShowOsd();
  // The screen's 8x8 texts the picture still shows, for the terminal.
  void Texts(std::vector<ScreenText> texts) { overlay_.texts = std::move(texts); }
  // The pointer moved: the progress bar comes up for a while.
  void ShowProgress();
  bool ProgressUp() const;
  void Note(const std::string& text);
  // The scenes and the length, once the survey knows them.
  void Survey(const ScriptSurvey& survey);
  // The scenes and the length are not known yet: the status says the time alone until Survey.
  void SurveyToCome();

  const Overlay& RefreshOverlay(const ShownMoment& at, const ScriptSurvey& survey);
  // The status for this moment; true when it changed (the text, or the time on show).
  bool RefreshStatus(const ShownMoment& at, const ScriptSurvey& survey, const std::string& screen);
  PlayerStatus& Status() { return status_; }
  const Overlay& CurrentOverlay() const { return overlay_; }
  // The earliest moment something on show has to go, if before `wake`.
  PlayerTime NextWake(PlayerTime wake) const;

 private:
  PlayerTime Now() const;

  const PlayerClock* clock_;
  Overlay overlay_;
  bool help_ = false;
  PlayerTime progressUntil_{};
  PlayerTime osdUntil_{};  // the on-screen display stays until then (and while paused)
  bool osd_ = true;
  const ExploreKeyTable* explorer_ = nullptr;
  KeyHelpPlace place_ = KeyHelpPlace::Desktop;
  std::string note_;
  PlayerTime noteUntil_{};
  int exploreSerial_ = 0;
  std::string exploreMessage_;
  PlayerTime exploreMessageUntil_{};
  PlayerStatus status_;
  std::string statusText_;
  int64_t lastStatusT_ = -1;
};

// The scene on show at ms (0 before the first mark).
int SceneAt(const ScriptSurvey& survey, double ms);
