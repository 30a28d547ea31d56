// The player core: plays a program's script (or its explore mode) on the emulated machine,
// paced in real time against a clock when a presenter shows it, and lets a person pause, seek,
// change speed, take screenshots and take the controls.
//
// Usage:
//   OutputGate gate;  gate.Add(&trace); ...
//   Player player(info, settings, presenter, clock);   // presenter null: headless, nothing waits
//   player.Play(gate);                                 // never returns: ends through EndProgram
//
//   ScriptSurvey survey = SurveyScript(info, settings);  // --list-scenes
//
// Replay is the seek. A run is a pure function of the options and the keys, and takes a few
// milliseconds when nothing waits, so showing time T means: a fresh machine and fresh program
// records, the script played again with nothing shown or paced until T, then shown and paced
// from there. The script hands control to the host only where the timeline advances (a pause or a
// cursor step), so that is where a replay no longer wanted (a seek back, or the person taking
// the controls) is left: the player throws from inside the advance and catches around the
// script, unwinding the script's frames. That keeps the program code as it is (it has nothing to
// clean up: its records live on the emulated heap, which the program's reset gives back), needs
// no second stack or thread, and works the same in the browser, where waiting is a sleep of the
// WebAssembly stack. A seek forward simply goes on without pacing until T.
//
// The outputs sit behind the output gate (host/outputs/output_gate.h), so they follow the script's own
// timeline whatever the person does; an early stop ends them where the screen stood.
//
// Keys given with --keys are taken as if typed: headless each at the virtual moment it is due (a
// wait:MS waits on the timeline), with a presenter one cursor step of real time apart (at the
// run's speed).
//
// The folder (host/player/): this player, in parts a reader can hold: the play loop, the
// timeline and the end (player.cpp), input and commands (player_input.cpp), the hand-over to
// explore mode (explore_handover.cpp); pacing against the clock (pacing.h); the feed of
// scripted keys (key_feed.h); what is on show besides the picture (on_show.h); the survey of the
// script and the start point (script_survey.h); its commands and which key means which
// (player_commands.h); the keys as the help lists them (key_help.h); the status line
// (player_status.h); the fresh machine of every replay (machine_setup.h). It reaches the
// presenters through their contract and the outputs through the gate, never the command line,
// so the page (web/) links it as it is.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "displaykit/graphics/observer.h"
#include "host/outputs/output_gate.h"
#include "host/picture/picture_scaling.h"
#include "host/player/key_feed.h"
#include "host/player/on_show.h"
#include "host/player/pacing.h"
#include "host/player/player_commands.h"
#include "host/player/screen_text_log.h"
#include "host/player/script_survey.h"
#include "host/presenters/presenter.h"
#include "host/run/program_info.h"
#include "host/run/settings.h"

// How long the final screen stays up after the script's end (virtual ms, at the run's speed).
inline constexpr int kFinalHoldMs = 150;
// The progress bar's height, as a share of the picture's height, counted from its bottom.
inline constexpr double kProgressBarShare = 0.06;
// The slowest and fastest the speed keys go (a --speed beyond them stays where it is).
inline constexpr double kSlowestSpeed = 0.125;
inline constexpr double kFastestSpeed = 64.0;

// What led to the explore mode on show, so that it can be made again (the page's link to a moment):
// where the script was left (when it was) and every key and pointer step handed to the explorer
// since, in order, as --keys steps (a run of pointer moves as its last).
struct ExploreRecord {
  bool fromScript = false;  // the person took the controls from the script...
  int64_t leftAtMs = 0;     // ...at this moment of its timeline
  std::vector<KeyStep> steps;
};

class Player : public MachineObserver {
 public:
  Player(const ProgramInfo& info, const Settings& settings, Presenter* presenter, const PlayerClock* clock);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // A survey the host made already (to check --start-at): the player plays the script silently
  // only when it has none.
  void UseSurvey(const ScriptSurvey& survey);
  // Shows the first screen before the survey (the page, whose first picture should not wait for
  // a silent run of the whole script): once it is up and the presenter has had a turn, the
  // survey runs and the script is replayed to that screen, which stays as it was. Until then the
  // status has no scenes and no total. Only for a plain run: a start point, keys or --loop need
  // the survey first, and get it first.
  void SurveyAfterFirstScreen() { surveyLater_ = true; }
  bool Surveyed() const { return surveyed_; }
  const ScriptSurvey& Survey() const { return survey_; }

  // Plays to the end (and again with --loop) and ends the program; never returns.
  [[noreturn]] void Play(OutputGate& gate);

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;

  // Gives the presenter's output back (before the outputs finish; idempotent).
  void ClosePresenter();

  // The explorer's wait for input, and its moments in long work (through exploreHooks).
  bool ExploreWait();
  void ExploreBusy();

  bool Exploring() const { return exploring_; }
  const ExploreRecord& Explored() const { return explored_; }

 private:
  struct Interval {
    int64_t from;  // where the screen on show began
    int64_t end;   // where it ends
  };

  // player.cpp: the play loop, the timeline, the end.
  void ResetForReplay();
  // Runs the script or the explorer; memory that runs out in it is a failed output.
  template <typename Run>
  int Guarded(Run run);
  void HoldFinal();
  [[noreturn]] void SurveyNow(Interval span);
  void Headless(int64_t from, int32_t ms);
  void Present(const Machine& m, Interval span, double startAt, bool paced);
  void Anchor(double virtualMs);
  PlayerTime NextWake(PlayerTime deadline) const;
  void RefreshStatus();
  void RefreshOverlay();
  ShownMoment Moment() const;
  int ReportUntypedKeys(int code);
  [[noreturn]] void OutOfMemory();
  [[noreturn]] void EndAt(int code);

  // player_input.cpp: input and the commands it means.
  void TakeDueKeys(std::vector<InputEvent>& input);
  void Handle(const InputEvent& e, Interval span);
  void Command(PlayerCommand c, Interval span);
  void SeekTo(int64_t target, Interval span);
  void Screenshot();

  // explore_handover.cpp: the explorer takes the controls.
  int RunExplorer(bool fromScript);
  void PushExplore(const InputEvent& e);
  bool WaitingForExplorer() const { return exploring_ && handedToExplorer_; }

  const ProgramInfo& info_;
  const Settings& settings_;
  Presenter* presenter_;
  const PlayerClock* clock_;
  OutputGate* gate_ = nullptr;

  ScriptSurvey survey_;
  bool surveyed_ = false;
  bool surveyLater_ = false;    // asked for: survey after the first screen...
  bool surveyPending_ = false;  // ...and this run does so: the first screen is still to come
  int64_t startMs_ = 0;

  Pacing pacing_;
  double position_ = 0;   // the virtual time on show
  double maxShown_ = 0;   // the furthest the screen has been on show
  int64_t target_ = -1;   // a seek: nothing is shown until the advance that holds it
  bool shownSinceAnchor_ = false;

  std::deque<InputEvent> pending_;  // input not yet handled (it came after a seek, or the explorer is busy)
  bool handedToExplorer_ = false;   // the explorer has an event it has not yet taken
  KeyFeed keys_;                    // --keys
  PlayerTime nextBusyLook_{};       // long work looks for a quit again from then on

  ScreenTextLog textLog_;  // where the 8x8 texts were drawn, for the terminal's characters
  Picture picture_;
  OnShow onShow_;
  bool exploring_ = false;
  ExploreRecord explored_;
  int64_t takenAtMs_ = 0;
  bool holding_ = false;  // the final screen's moment after the script's end
  bool quit_ = false;
  bool presenterOpen_ = true;
};
