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
// Keys given with --keys are taken as if typed: headless at once (a wait:MS waits on the
// timeline), with a presenter one cursor step of real time apart (at the run's speed).
//
// The folder (host/player/): this player; its commands and which key means which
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
#include "host/player/player_commands.h"
#include "host/player/screen_text_log.h"
#include "host/presenters/presenter.h"
#include "host/run/program_info.h"
#include "host/run/settings.h"

struct SceneMark {
  int number = 0;
  int64_t startMs = 0;
  std::string title;
};

// What a silent run of the whole script finds: its scenes, its length and how it ends.
struct ScriptSurvey {
  std::vector<SceneMark> scenes;
  int64_t lengthMs = 0;       // the virtual time at which the script ends
  int64_t finalScreenMs = 0;  // where the last advance of the timeline begins: the final screen
  int exitCode = 0;           // the code it ends with
};

// Plays the whole script once with nothing attached and nothing waiting; the machine and the
// program's records are left as the script left them (the player resets them before it plays).
ScriptSurvey SurveyScript(const ProgramInfo& info, const Settings& settings);

// The virtual time where --start-at points, or an error line when it points nowhere.
bool ResolveStart(const StartPoint& start, const ScriptSurvey& survey, int64_t& ms, std::string& error);

// How long a note (a saved screenshot, an explorer's message) and the progress bar stay up.
inline constexpr int kNoteMs = 2000;
// How long the final screen stays up after the script's end (virtual ms, at the run's speed).
inline constexpr int kFinalHoldMs = 150;
// The progress bar's height, as a share of the picture's height, counted from its bottom.
inline constexpr double kProgressBarShare = 0.06;
// The slowest and fastest the speed keys go (a --speed beyond them stays where it is).
inline constexpr double kSlowestSpeed = 0.125;
inline constexpr double kFastestSpeed = 64.0;

class Player : public MachineObserver {
 public:
  Player(const ProgramInfo& info, const Settings& settings, Presenter* presenter, const PlayerClock* clock);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // A survey the host made already (to check --start-at): the player plays the script silently
  // only when it has none.
  void UseSurvey(const ScriptSurvey& survey);

  // Plays to the end (and again with --loop) and ends the program; never returns.
  [[noreturn]] void Play(OutputGate& gate);


  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;

  // Gives the presenter's output back (before the outputs finish; idempotent).
  void ClosePresenter();

  // The explorer's wait for input (through exploreHooks).
  bool ExploreWait();

 private:
  struct Interval {
    int64_t from;  // where the screen on show began
    int64_t end;   // where it ends
  };

  void ResetForReplay();
  int RunExplorer(bool fromScript);
  void HoldFinal();
  void Headless(int64_t from, int32_t ms);
  void Present(const Machine& m, Interval span, double startAt, bool paced);
  void Handle(const InputEvent& e, Interval span);
  void Command(PlayerCommand c, Interval span);
  void SeekTo(int64_t target, Interval span);
  [[noreturn]] void EndAt(int code);
  [[noreturn]] void OutOfMemory();
  void Anchor(double virtualMs);
  double VirtualAt(PlayerTime t) const;
  PlayerTime DeadlineFor(double virtualMs) const;
  // When the clock in the status next turns while the run plays (it moves during pauses too).
  PlayerTime NextClockTick() const;
  void ChangeSpeed(double speed);
  void TakeDueKeys(std::vector<InputEvent>& input);
  PlayerTime NextWake(PlayerTime deadline) const;
  void RefreshStatus();
  void RefreshOverlay();
  int SceneAt(double ms) const;
  void PushExplore(const InputEvent& e);
  void Note(const std::string& text);

  const ProgramInfo& info_;
  const Settings& settings_;
  Presenter* presenter_;
  const PlayerClock* clock_;
  OutputGate* gate_ = nullptr;

  ScriptSurvey survey_;
  bool surveyed_ = false;
  int64_t startMs_ = 0;

  // Pacing: virtual anchorVirtual_ was on show at real anchorReal_.
  double speed_ = 1.0;
  bool paused_ = false;
  bool anchored_ = false;
  PlayerTime anchorReal_{};
  double anchorVirtual_ = 0;
  double position_ = 0;   // the virtual time on show
  double maxShown_ = 0;   // the furthest the screen has been on show
  int64_t target_ = -1;   // a seek: nothing is shown until the advance that holds it
  bool shownSinceAnchor_ = false;

  std::deque<InputEvent> pending_;  // input not yet handled (it came after a seek, or the explorer is busy)
  bool handedToExplorer_ = false;   // the explorer has an event it has not yet taken
  bool WaitingForExplorer() const { return exploring_ && handedToExplorer_; }

  // Keys from --keys.
  size_t nextKey_ = 0;
  PlayerTime keyDue_{};
  bool keyClockStarted_ = false;
  int64_t keyDueVirtual_ = 0;

  // What is on show.
  ScreenTextLog textLog_;  // where the 8x8 texts were drawn, for the terminal's characters
  Picture picture_;
  Overlay overlay_;
  bool help_ = false;
  PlayerTime progressUntil_{};
  PlayerTime osdUntil_{};  // the on-screen display stays until then (and while paused)
  std::string note_;
  PlayerTime noteUntil_{};
  int exploreSerial_ = 0;
  std::string exploreMessage_;
  PlayerTime exploreMessageUntil_{};
  bool exploring_ = false;
  bool holding_ = false;  // the final screen's moment after the script's end
  bool quit_ = false;
  PlayerStatus status_;
  std::string statusText_;
  int64_t lastStatusT_ = -1;
  bool presenterOpen_ = true;
};
