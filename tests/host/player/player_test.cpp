// The player core with a clock and a presenter of the test's own: pacing, pausing, seeking by
// replay behind the output gate, early stops, overdue screens, scripted keys and the survey.
// No test waits on the wall clock: the fake presenter moves the fake clock.
#include "host/player/player.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/outputs/output_gate.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recorder.h"
#include "host/process/exit_codes.h"
#include "host/player/key_help.h"
#include "host/player/player_commands.h"
#include "host/player/player_status.h"
#include "host/process/output_faults.h"
#include "host/run/key_script.h"
#include "support/gif_reading.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono;

struct TestEnded {
  int code;
};
[[noreturn]] void ThrowEnd(int code) { throw TestEnded{code}; }

class FakeClock : public PlayerClock {
 public:
  PlayerTime Now() const override { return now; }
  PlayerTime now = PlayerTime{} + hours(1);
};

// Shows nothing; each Wait either hands out the next scripted input (when it is due) or moves
// the clock to the deadline.
class FakePresenter : public Presenter {
 public:
  explicit FakePresenter(FakeClock& c) : clock(c) {}
  bool Available(std::string&) const override { return true; }
  bool Open(const PresenterSettings&, std::string&) override { return true; }
  void Show(const Picture& p, const Overlay& o) override {
    shows.push_back({p, o, clock.now});
  }
  void SetStatus(const PlayerStatus& s) override {
    statuses.push_back(s);
    statusTimes.push_back(clock.now);
  }
  void Wait(PlayerTime deadline, const PlayerClock&, std::vector<InputEvent>& input) override {
    waits.push_back(deadline);
    if (signalAt && (deadline == kNoDeadline || origin + *signalAt <= deadline)) {
      // A stop signal arrives during this wait, which it ends (as it ends a sleep or a poll).
      clock.now = std::max(clock.now, origin + *signalAt);
      signalAt.reset();
      RequestStop(130);
      return;
    }
    if (!script.empty() && (deadline == kNoDeadline || origin + script.front().at <= deadline)) {
      // Everything scripted for the same moment comes in one batch, as a paste would.
      const milliseconds at = script.front().at;
      clock.now = std::max(clock.now, origin + at);
      while (!script.empty() && script.front().at == at) {
        input.push_back(script.front().event);
        script.pop_front();
      }
      return;
    }
    if (deadline == kNoDeadline) throw TestEnded{-99};  // would sleep for ever
    clock.now = std::max(clock.now, deadline);
  }
  void ToggleFullscreen() override { ++fullscreenToggles; }
  void Close() override { ++closes; }

  struct Shown {
    Picture picture;
    Overlay overlay;
    PlayerTime at;
  };
  // Input at a time after the start (the run shows its first screen at once, at the origin).
  struct Scripted {
    milliseconds at;
    InputEvent event;
  };
  void Press(milliseconds at, KeyPress key) {
    InputEvent e;
    e.key = key;
    script.push_back({at, e});
  }
  FakeClock& clock;
  const PlayerTime origin = clock.now;
  std::vector<Shown> shows;
  std::vector<PlayerStatus> statuses;
  std::vector<PlayerTime> statusTimes;
  std::vector<PlayerTime> waits;
  std::deque<Scripted> script;
  std::optional<milliseconds> signalAt;  // when a stop signal comes, if one does
  int closes = 0;
  int fullscreenToggles = 0;
};

// What reaches the outputs: every call with its time, every advance, the exit.
class OutputLog : public MachineObserver {
 public:
  void OnCall(const Machine& m, const CallRecord& c) override { calls.push_back({m.timeMs, c.op}); }
  void OnAdvance(const Machine&, int64_t from, int32_t ms, AdvanceKind kind) override {
    advances.push_back({from, ms, kind});
  }
  void OnExit(const Machine& m, int code) override {
    exitTime = m.timeMs;
    exitCode = code;
  }
  std::vector<std::pair<int64_t, std::string>> calls;
  std::vector<LoggedAdvance> advances;
  int64_t exitTime = -1;
  int exitCode = -1;
};

// A stand-in script of three scenes: 1 at 0 (two pauses of 1000), 2 at 2000 (one of 2000), 3 at
// 4000 (cursor steps of 100, then a pause of 1000). It counts how often it was started.
int starts = 0;
int ThreeScenes() {
  ++starts;
  MarkScene(1, "One");
  DrawLine(0, 0, 10, 10);
  Pause(1000);
  DrawLine(0, 0, 20, 20);
  Pause(1000);
  MarkScene(2, "Two");
  DrawLine(0, 0, 30, 30);
  Pause(2000);
  MarkScene(3, "Three");
  for (int i = 0; i < 5; ++i) {
    DrawLine(0, static_cast<int16_t>(i), 40, 40);
    CursorDelay(100);
  }
  Pause(1000);
  return 0;
}
void ResetThreeScenes() {}

const ProgramInfo kThreeScenes{"test", "three scenes", &ThreeScenes, &ResetThreeScenes, nullptr};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    starts = 0;
    settings.adapter = InstalledAdapter::Ega;
    settings.speed = 1.0;
    // The screenshot key writes into a folder of the test's own, never where the tests run.
    shots = std::filesystem::temp_directory_path() / ("player-shots-" + std::to_string(getpid()));
    std::filesystem::create_directories(shots);
    settings.screenshotDir = shots.string();
    ResetMachine();
    ResetOutputFaults();
    ClearStopRequest();
    SetExitFunction(&ThrowEnd);
    gate.Add(&outputs);
  }
  void TearDown() override {
    SetExitFunction(nullptr);
    ResetMachine();
    ResetOutputFaults();
    ClearStopRequest();  // a stop signal played in a test must not end the next one
    std::filesystem::remove_all(shots);
  }
  // Plays to the end; returns the exit code.
  int Play(Presenter* p) {
    // The stand-in draws without opening graphics; give it a screen first.
    RegisterLinkedDriver(LinkedDriver::EgaVga);
    Player player(kThreeScenes, settings, p, p ? &clock : nullptr);
    try {
      player.Play(gate);
    } catch (const TestEnded& e) {
      return e.code;
    }
    return -1;
  }
  int64_t ShownMs(size_t i, const FakePresenter& p) const {
    return duration_cast<milliseconds>(p.shows[i].at - p.shows[0].at).count();
  }
  Settings settings;
  std::filesystem::path shots;
  FakeClock clock;
  OutputGate gate;
  OutputLog outputs;
};

TEST_F(PlayerTest, TheSurveyFindsScenesLengthAndFinalScreen) {
  const ScriptSurvey s = SurveyScript(kThreeScenes, settings);
  ASSERT_EQ(s.scenes.size(), 3u);
  EXPECT_EQ(s.scenes[1].startMs, 2000);
  EXPECT_EQ(s.scenes[2].title, "Three");
  EXPECT_EQ(s.lengthMs, 5500);
  EXPECT_EQ(s.finalScreenMs, 4500);
  EXPECT_EQ(s.exitCode, 0);
}

TEST_F(PlayerTest, StartPointsResolveToSceneStartsOrTimes) {
  const ScriptSurvey s = SurveyScript(kThreeScenes, settings);
  struct Case {
    StartPoint start;
    bool ok;
    int64_t ms;
  };
  const Case cases[] = {
      {{2, 0, true}, true, 2000}, {{0, 4100, true}, true, 4100}, {{4, 0, true}, false, 0},
      {{0, 5500, true}, false, 0}, {{}, true, 0},
  };
  for (const Case& c : cases) {
    int64_t ms = -1;
    std::string error;
    EXPECT_EQ(ResolveStart(c.start, s, ms, error), c.ok) << c.start.scene << " " << c.start.ms;
    if (c.ok) {
      EXPECT_EQ(ms, c.ms);
    } else {
      EXPECT_NE(error.find("--start-at"), std::string::npos);
    }
  }
}

// Each screen is shown when its advance begins and waited out to an absolute deadline at the
// run's speed; the outputs see the whole timeline, and the final screen is held at the end.
TEST_F(PlayerTest, PacesEveryAdvanceAgainstTheClockAtItsSpeed) {
  settings.speed = 2.0;
  FakePresenter p(clock);
  EXPECT_EQ(Play(&p), 0);
  // Advances begin at 0, 1000, 2000, 4000 + 100 k (k < 5), 4500; the final hold at 5500.
  const std::vector<int64_t> virtualStarts = {0, 1000, 2000, 4000, 4100, 4200, 4300, 4400, 4500, 5500};
  ASSERT_EQ(p.shows.size(), virtualStarts.size());
  for (size_t i = 0; i < p.shows.size(); ++i) EXPECT_EQ(ShownMs(i, p), virtualStarts[i] / 2) << i;
  EXPECT_EQ(outputs.advances.size(), 9u);
  EXPECT_EQ(outputs.exitTime, 5500);
  EXPECT_EQ(p.closes, 1);
  EXPECT_EQ(starts, 2);  // the survey and the run
  EXPECT_EQ(p.statuses.back().text,
            "test \u00b7 EGA 80\u00d725 text \u00b7 scene 3/3 \u00b7 0:05/0:05 \u00b7 \u00d72 \u00b7 ended");
}

// The page shows its first screen before the survey: that screen comes up while the script has
// been started only once, the status then has no scenes and no total, and from the survey on
// everything is as in a run surveyed first: the same pictures at the same moments after the
// first screen, the same outputs, the same last status. At any speed, also when every screen is
// overdue (the first one is still shown first).
TEST_F(PlayerTest, TheSurveyCanComeAfterTheFirstScreen) {
  struct Case {
    double speed;
    milliseconds showCost;  // what each Show costs of the clock
  };
  struct TimedPresenter : FakePresenter {
    TimedPresenter(FakeClock& c, milliseconds cost) : FakePresenter(c), cost(cost) {}
    void Show(const Picture& pic, const Overlay& o) override {
      FakePresenter::Show(pic, o);
      startsAtShow.push_back(starts);
      clock.now += cost;
    }
    milliseconds cost;
    std::vector<int> startsAtShow;
  };
  // Each run with a gate and outputs of its own.
  auto run = [&](bool surveyLater, double speed, TimedPresenter& p, OutputLog& log) {
    SetUp();
    settings.speed = speed;
    OutputGate own;
    own.Add(&log);
    RegisterLinkedDriver(LinkedDriver::EgaVga);
    Player player(kThreeScenes, settings, &p, &clock);
    if (surveyLater) player.SurveyAfterFirstScreen();
    try {
      player.Play(own);
    } catch (const TestEnded& e) {
      return e.code;
    }
    return -1;
  };
  for (const Case c : {Case{1.0, milliseconds(0)}, Case{2.0, milliseconds(0)}, Case{10000, milliseconds(100)}}) {
    SCOPED_TRACE(c.speed);
    TimedPresenter first(clock, c.showCost);
    OutputLog surveyedFirst;
    EXPECT_EQ(run(false, c.speed, first, surveyedFirst), 0);
    TimedPresenter later(clock, c.showCost);
    OutputLog outputs;
    EXPECT_EQ(run(true, c.speed, later, outputs), 0);

    ASSERT_GE(later.shows.size(), 2u);
    EXPECT_EQ(later.startsAtShow.front(), 1);  // up before the survey
    EXPECT_EQ(starts, 3);                      // the first screen, the survey, the run
    ASSERT_FALSE(later.statuses.empty());
    EXPECT_FALSE(later.statuses.front().totalKnown);
    EXPECT_EQ(later.statuses.front().scenes, 0);
    EXPECT_EQ(later.statuses.front().text.find('/'), std::string::npos) << later.statuses.front().text;
    // The first screen is shown again once the survey is done; from there on as the other run.
    ASSERT_EQ(later.shows.size(), first.shows.size() + 1);
    EXPECT_EQ(later.shows[0].picture, later.shows[1].picture);
    for (size_t i = 0; i < first.shows.size(); ++i) {
      EXPECT_EQ(later.shows[i + 1].picture, first.shows[i].picture) << i;
      EXPECT_EQ(later.shows[i + 1].at - later.shows[1].at, first.shows[i].at - first.shows[0].at) << i;
    }
    EXPECT_TRUE(later.statuses.back().totalKnown);
    EXPECT_EQ(later.statuses.back().text, first.statuses.back().text);
    EXPECT_EQ(outputs.advances, surveyedFirst.advances);
    EXPECT_EQ(outputs.calls, surveyedFirst.calls);
    EXPECT_EQ(outputs.exitTime, surveyedFirst.exitTime);
  }
}

// The last status says where the run ended, even when no screen could be shown in time (every
// advance overdue at a great speed) and when the person quits: the page shows it as it stands.
TEST_F(PlayerTest, TheLastStatusSaysWhereTheRunEnded) {
  // Showing takes 100 ms of the clock: at 10000 times the speed every screen is over before it is up.
  struct SlowPresenter : FakePresenter {
    using FakePresenter::FakePresenter;
    void Show(const Picture& pic, const Overlay& o) override {
      FakePresenter::Show(pic, o);
      clock.now += milliseconds(100);
    }
  };
  {
    settings.speed = 10000;
    SlowPresenter p(clock);
    EXPECT_EQ(Play(&p), 0);
    ASSERT_FALSE(p.statuses.empty());
    const PlayerStatus& last = p.statuses.back();
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.t, 5500);
    EXPECT_EQ(last.scene, 3);
    EXPECT_EQ(last.title, "Three");
    EXPECT_EQ(last.speed, 10000);
    EXPECT_NE(last.text.find("scene 3/3 \u00b7 0:05/0:05"), std::string::npos) << last.text;
  }
  {
    SetUp();
    settings.speed = 1;
    FakePresenter p(clock);
    p.Press(milliseconds(2500), CharKey('q'));
    EXPECT_EQ(Play(&p), 0);
    const PlayerStatus& last = p.statuses.back();
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.t, 2500);
    EXPECT_EQ(last.scene, 2);
    EXPECT_EQ(last.title, "Two");
    EXPECT_NE(last.text.find("ended"), std::string::npos) << last.text;
  }
}

// The last status tells of the screen on show, which is not always where the outputs end: after a
// seek back the screen shows an earlier scene than the outputs have seen (they end at the
// furthest), and while the final screen is held after the script's end it tells of that screen,
// the script's end, not of how far into the hold the window was closed.
TEST_F(PlayerTest, TheLastStatusTellsOfTheScreenOnShow) {
  struct Case {
    const char* what;
    std::vector<std::pair<milliseconds, KeyPress>> keys;
    milliseconds closeAt;
    int64_t t;  // the last status
    int scene;
    const char* title;
    int64_t exitMs;  // where the outputs end
  };
  const Case cases[] = {
      // Left 50 ms into scene 3 goes back to scene 2's start (2000), shown from 4050 on; the
      // outputs had got to scene 3's first screen.
      {"a seek back, then closed", {{milliseconds(4050), KeyPress{Key::Left}}}, milliseconds(4350), 2300, 2, "Two", 4000},
      {"closed during the final hold", {}, milliseconds(5600), 5500, 3, "Three", 5500},
      // Home while the final screen is held: back to scene 1, shown from 5550 on.
      {"a seek back from the final hold, then closed", {{milliseconds(5550), KeyPress{Key::Home}}}, milliseconds(5700),
       150, 1, "One", 5500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    starts = 0;
    ResetMachine();
    ClearStopRequest();
    outputs = OutputLog{};
    gate = OutputGate{};
    gate.Add(&outputs);
    FakePresenter p(clock);
    for (const auto& [at, key] : c.keys) p.Press(at, key);
    InputEvent close;
    close.kind = InputEvent::Kind::Close;
    p.script.push_back({c.closeAt, close});
    EXPECT_EQ(Play(&p), 0);
    ASSERT_FALSE(p.statuses.empty());
    const PlayerStatus& last = p.statuses.back();
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.t, c.t);
    EXPECT_EQ(last.scene, c.scene);
    EXPECT_EQ(last.title, c.title);
    EXPECT_EQ(outputs.exitTime, c.exitMs);
    EXPECT_EQ(p.closes, 1);
  }
}

TEST_F(PlayerTest, PausingStopsTheClockOfTheRunAndAddsNothingToTheOutputs) {
  settings.osd = false;  // shows only for the screens (the display would come and go with the keys)
  FakePresenter p(clock);
  p.Press(milliseconds(300), CharKey(' '));   // paused at 300 ms
  p.Press(milliseconds(5300), CharKey(' '));  // 5 s later: on again
  EXPECT_EQ(Play(&p), 0);
  // The wait after the pause has no deadline; the next screen comes 700 ms after resuming.
  bool sawEndless = false;
  for (PlayerTime w : p.waits) sawEndless = sawEndless || w == kNoDeadline;
  EXPECT_TRUE(sawEndless);
  EXPECT_EQ(ShownMs(1, p), 300 + 5000 + 700);
  EXPECT_EQ(outputs.exitTime, 5500);
  EXPECT_EQ(outputs.advances.size(), 9u);
}

// The clock in the status moves while a pause is on show, a second at a time; faster than real
// time it wakes the player no more than once a real second.
TEST_F(PlayerTest, TheClockMovesDuringPausesAtMostOnceASecond) {
  for (const double speed : {1.0, 4.0}) {
    SCOPED_TRACE(speed);
    settings.speed = speed;
    ResetMachine();
    FakePresenter p(clock);
    EXPECT_EQ(Play(&p), 0);
    std::vector<std::string> clocks;  // each clock text, with when it first showed
    std::vector<PlayerTime> when;
    for (size_t i = 0; i < p.statuses.size(); ++i) {
      const std::string c = ClockText(p.statuses[i].t);
      if (clocks.empty() || clocks.back() != c) {
        clocks.push_back(c);
        when.push_back(p.statusTimes[i]);
      }
    }
    if (speed == 1.0) {
      // Scene 2 is one pause of 2 s (2000 to 4000): its middle second shows as it passes.
      EXPECT_EQ(clocks, (std::vector<std::string>{"0:00", "0:01", "0:02", "0:03", "0:04", "0:05"}));
      for (size_t k = 1; k < when.size(); ++k) {
        EXPECT_EQ(duration_cast<milliseconds>(when[k] - p.origin).count(), 1000 * static_cast<int64_t>(k)) << k;
      }
    } else {
      // 1.4 s of real time: the ten screens' own wakes and one tick of the clock, no more.
      EXPECT_LE(p.waits.size(), p.shows.size() + 1);
    }
  }
}

// The on-screen display: the status line over the picture for 2 s after a key, all the while the
// person has paused, never with --no-osd.
TEST_F(PlayerTest, TheOnScreenDisplayFollowsKeysAndPauses) {
  for (const bool osd : {true, false}) {
    SCOPED_TRACE(osd);
    settings.osd = osd;
    ResetMachine();
    FakePresenter p(clock);
    p.Press(milliseconds(300), CharKey('0'));    // a key that changes nothing else
    p.Press(milliseconds(2600), CharKey(' '));   // paused
    p.Press(milliseconds(6600), CharKey(' '));   // on again, 4 s later
    EXPECT_EQ(Play(&p), 0);
    // When the display came or went, with its first text.
    std::vector<std::pair<int64_t, std::string>> shown;
    bool pausedShown = false;
    for (const auto& s : p.shows) {
      const int64_t at = duration_cast<milliseconds>(s.at - p.origin).count();
      if (shown.empty() || shown.back().second.empty() != s.overlay.osd.empty()) shown.push_back({at, s.overlay.osd});
      if (at >= 2600 && at < 6600 && s.overlay.osd.find("paused") != std::string::npos) pausedShown = true;
    }
    if (!osd) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].second, "");
      continue;
    }
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].first, 300);
    EXPECT_EQ(shown[1].second, "test \u00b7 EGA 80\u00d725 text \u00b7 scene 1/3 \u00b7 0:00/0:05");
    EXPECT_EQ(shown[2], (std::pair<int64_t, std::string>{2300, ""})) << "gone 2 s after the key";
    EXPECT_EQ(shown[3].first, 2600);
    EXPECT_TRUE(pausedShown);
    EXPECT_EQ(shown[4], (std::pair<int64_t, std::string>{8600, ""})) << "2 s after the run went on";
  }
}

// Back to the start of scene 2 from inside scene 3: the script is played again from the start
// and shown from 2000 on; the outputs, which had got to 4000, see nothing twice.
TEST_F(PlayerTest, ASeekBackReplaysWithoutReachingTheOutputsAgain) {
  FakePresenter p(clock);
  p.Press(milliseconds(4000 + 50), KeyPress{Key::Left});  // 50 ms into scene 3
  EXPECT_EQ(Play(&p), 0);
  EXPECT_EQ(starts, 3);  // survey, first run, replay
  // Within its first second, Left goes to the previous scene's start.
  int64_t firstAfterSeek = -1;
  for (size_t i = 1; i < p.shows.size(); ++i) {
    if (p.shows[i].at > p.shows[0].at + milliseconds(4050)) {
      firstAfterSeek = static_cast<int64_t>(i);
      break;
    }
  }
  ASSERT_GT(firstAfterSeek, 0);
  // Every call reached the outputs exactly once, in order of time.
  int lines = 0;
  for (const auto& c : outputs.calls) lines += c.second == "DrawLine";
  EXPECT_EQ(lines, 8);
  for (size_t i = 1; i < outputs.calls.size(); ++i) EXPECT_LE(outputs.calls[i - 1].first, outputs.calls[i].first);
  EXPECT_EQ(outputs.advances.size(), 9u);
}

TEST_F(PlayerTest, ASeekForwardGoesOnUnpacedAndTheOutputsMissNothing) {
  FakePresenter p(clock);
  p.Press(milliseconds(100), KeyPress{Key::Right});  // to scene 2 at 2000
  p.Press(milliseconds(200), KeyPress{Key::Right});  // to scene 3 at 4000
  EXPECT_EQ(Play(&p), 0);
  // Shown: 0, then scene 3's steps from 4000 (scene 2 was passed through while catching up).
  EXPECT_EQ(ShownMs(1, p), 100);
  EXPECT_EQ(ShownMs(2, p), 200);
  EXPECT_EQ(outputs.advances.size(), 9u);
  EXPECT_EQ(outputs.exitTime, 5500);
}

// Escape two seconds into a long pause ends the outputs there, not at the end of the pause.
TEST_F(PlayerTest, AnEarlyStopEndsTheOutputsWhereTheScreenStood) {
  FakePresenter p(clock);
  p.Press(milliseconds(2500), KeyPress{Key::Escape});
  EXPECT_EQ(Play(&p), 0);
  EXPECT_EQ(outputs.exitTime, 2500);
  EXPECT_EQ(outputs.exitCode, 0);
  EXPECT_EQ(p.closes, 1);
}

// A stop signal in the middle of a pause: the outputs end where the screen stood when it came,
// not where the pause began.
TEST_F(PlayerTest, AStopSignalEndsTheOutputsWhereTheScreenStood) {
  FakePresenter p(clock);
  p.signalAt = milliseconds(2500);
  EXPECT_EQ(Play(&p), 130);
  EXPECT_EQ(outputs.exitTime, 2500);
  EXPECT_EQ(outputs.exitCode, 130);
  EXPECT_EQ(p.closes, 1);
}

// A screen whose time is over before it could be shown is left out; the next one is shown.
TEST_F(PlayerTest, AnOverdueScreenIsLeftOut) {
  class Slow : public FakePresenter {
   public:
    using FakePresenter::FakePresenter;
    void Show(const Picture& pic, const Overlay& o) override {
      FakePresenter::Show(pic, o);
      if (shows.size() == 4) clock.now += milliseconds(250);  // showing 4000 took long
    }
  } p(clock);
  EXPECT_EQ(Play(&p), 0);
  // 4000 took until 4250 to show: 4100 was over by then and is left out, 4200 is shown late.
  std::vector<int64_t> at;
  for (size_t i = 0; i < p.shows.size(); ++i) at.push_back(ShownMs(i, p));
  EXPECT_EQ(at, (std::vector<int64_t>{0, 1000, 2000, 4000, 4250, 4300, 4400, 4500, 5500}));
}

// Headless, keys take no time: a wait holds them until the timeline gets there, and a key due
// within a pause is taken at that moment, as a window takes it.
TEST_F(PlayerTest, HeadlessKeysActWhereTheTimelineStands) {
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait:1500 s right q", settings.keys, error)) << error;
  const int code = Play(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(shots / "test-ega-1500ms.png"));
  // Right, at 1500 in scene 1, went to scene 2 at 2000; q ended the run there.
  EXPECT_EQ(outputs.exitTime, 2000);
}

// Memory that runs out in the presenter is a failed output with its line, and the outputs are
// finished where the screen stood, never an abort.
TEST_F(PlayerTest, MemoryRunningOutWhileShowingIsAFailedOutput) {
  class Starved : public FakePresenter {
   public:
    using FakePresenter::FakePresenter;
    void Show(const Picture& pic, const Overlay& o) override {
      FakePresenter::Show(pic, o);
      if (shows.size() == 3) throw std::bad_alloc();
    }
  } p(clock);
  EXPECT_EQ(Play(&p), kExitOutputFault);
  EXPECT_EQ(OutputFaultCount(), 1);
  EXPECT_EQ(outputs.exitTime, 2000);
  EXPECT_EQ(p.closes, 1);
}

// An explorer that opens a prompt on 'e' (every key is then its own) and closes it on Enter.
std::vector<KeyPress> explorerKeys;
int PromptingExplorer(bool) {
  explorerKeys.clear();
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  ExploreEvent e;
  while (NextExploreEvent(e)) {
    explorerKeys.push_back(e.key);
    if (IsChar(e.key, 'e')) exploreStatus.promptOpen = true;
    if (e.key.key == Key::Enter) exploreStatus.promptOpen = false;
  }
  return 0;
}

// Keys that arrive together (a paste) mean what they mean once the explorer has taken the ones
// before them: after 'e' opens its prompt, 's' and 'q' are typed into it, not a screenshot and a
// quit; after Enter closes it, 'q' quits.
TEST_F(PlayerTest, KeysArrivingTogetherWaitForTheExplorer) {
  const ProgramInfo explorer{"test", "explorer", &ThreeScenes, &ResetThreeScenes, &PromptingExplorer};
  settings.explore = true;
  FakePresenter p(clock);
  for (char c : std::string("esq")) p.Press(milliseconds(10), CharKey(c));
  p.Press(milliseconds(10), KeyPress{Key::Enter});
  p.Press(milliseconds(20), CharKey('q'));
  Player player(explorer, settings, &p, &clock);
  int code = -1;
  try {
    player.Play(gate);
  } catch (const TestEnded& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(explorerKeys, (std::vector<KeyPress>{CharKey('e'), CharKey('s'), CharKey('q'), KeyPress{Key::Enter}}));
  EXPECT_TRUE(std::filesystem::is_empty(shots)) << "the 's' typed into the prompt took a screenshot";
}

// Explore mode taken from the script keeps what leads back to it: the moment the script was left
// and the keys the explorer was given (not the player's own: a screenshot, a quit).
TEST_F(PlayerTest, ExploreModeRecordsWhereItWasTakenAndItsKeys) {
  const ProgramInfo explorer{"test", "explorer", &ThreeScenes, &ResetThreeScenes, &PromptingExplorer};
  FakePresenter p(clock);
  p.Press(milliseconds(2500), CharKey('x'));
  p.Press(milliseconds(2600), KeyPress{Key::Right, 0, true});
  p.Press(milliseconds(2700), CharKey('e'));
  p.Press(milliseconds(2800), CharKey('q'));  // typed into the prompt
  p.Press(milliseconds(2900), KeyPress{Key::Enter});
  p.Press(milliseconds(3000), CharKey('h'));  // the player's help: not the explorer's
  p.Press(milliseconds(3100), CharKey('q'));
  Player player(explorer, settings, &p, &clock);
  try {
    player.Play(gate);
  } catch (const TestEnded&) {
  }
  EXPECT_TRUE(player.Explored().fromScript);
  EXPECT_EQ(player.Explored().leftAtMs, 2500);
  EXPECT_EQ(player.Explored().steps,
            (std::vector<KeyStep>{KeyStep{KeyPress{Key::Right, 0, true}}, KeyStep{CharKey('e')},
                                  KeyStep{CharKey('q')}, KeyStep{KeyPress{Key::Enter}}}));
}

TEST_F(PlayerTest, OutputsStartAtTheStartPoint) {
  settings.startAt = {0, 2500, true};
  FakePresenter p(clock);
  EXPECT_EQ(Play(&p), 0);
  ASSERT_FALSE(outputs.advances.empty());
  EXPECT_EQ(outputs.advances[0].from, 2500);
  EXPECT_EQ(outputs.advances[0].ms, 1500);
  EXPECT_EQ(outputs.advances[0].kind, AdvanceKind::Resumed);
  for (const auto& c : outputs.calls) EXPECT_GE(c.first, 2500) << c.second;
  EXPECT_EQ(ShownMs(1, p), 1500);  // 2500 on show first, then scene 3 at 4000
}

// ---- random key scripts against the gate's promise -------------------------------------------

// What the outputs must always see, whatever keys come: times that never go back, one Exit, last,
// at no earlier time than anything before it.
class GatePromise : public MachineObserver {
 public:
  void OnCall(const Machine& m, const CallRecord&) override { See(m.timeMs, "a call"); }
  void OnScreenChanged(const Machine& m) override { See(m.timeMs, "a screen change"); }
  void OnAdvance(const Machine&, int64_t from, int32_t, AdvanceKind) override { See(from, "an advance"); }
  void OnScene(const Machine& m, int, std::string_view) override { See(m.timeMs, "a scene"); }
  void OnExit(const Machine& m, int) override {
    See(m.timeMs, "the exit");
    ++exits;
    exitMs = m.timeMs;
  }
  void See(int64_t t, const char* what) {
    if (exits > 0 && broken.empty()) broken = std::string(what) + " after the exit";
    if (t < latest && broken.empty()) broken = std::string(what) + " at " + std::to_string(t) + " after " + std::to_string(latest);
    latest = std::max(latest, t);
  }
  int64_t latest = -1;
  int64_t exitMs = -1;
  int exits = 0;
  std::string broken;
};

// Scenes of uneven lengths, long pauses and cursor glides: room for keys to land anywhere.
int UnevenScenes() {
  for (int scene = 1; scene <= 5; ++scene) {
    MarkScene(scene, "Scene");
    DrawLine(0, 0, static_cast<int16_t>(scene * 10), 10);
    Pause(300 * scene + 200);
    for (int i = 0; i < 3 + scene; ++i) {
      DrawLine(0, static_cast<int16_t>(i), 40, static_cast<int16_t>(scene));
      CursorDelay(60);
    }
    Pause(1500);
  }
  return 0;
}
void ResetUnevenScenes() {}
const ProgramInfo kUnevenScenes{"test", "uneven scenes", &UnevenScenes, &ResetUnevenScenes, nullptr};

// A random key script (as --keys reads it) from a seed: moves, seeks, speed changes, pauses,
// waits of up to 4 s, and now and then a quit.
std::string RandomKeys(uint32_t seed) {
  uint32_t x = seed * 2654435761u + 12345u;
  auto next = [&](uint32_t n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x % n;
  };
  static const char* const kWords[] = {"right", "left", "home", "end", "n", "p", "pagedown", "pageup", "space",
                                       "plus", "minus", "0", "h", "q", "escape"};
  std::string text;
  const uint32_t count = 1 + next(8);
  for (uint32_t i = 0; i < count; ++i) {
    if (!text.empty()) text += ' ';
    const uint32_t pick = next(24);
    if (pick < 9) {
      text += "wait:" + std::to_string(next(4000));
    } else {
      const uint32_t word = next(std::size(kWords));
      // A quit is rare, so most scripts get to their end.
      text += (word >= 13 && next(3) != 0) ? "right" : kWords[word];
    }
  }
  return text;
}

class PlayerKeyFuzz : public PlayerTest {
 protected:
  // Plays the stand-in with the keys, into the gate's promise and a real GIF recording; returns
  // what broke the promise ("" when it held).
  std::string PlayKeys(const std::string& keys, int64_t startMs, bool windowed) {
    starts = 0;
    ResetMachine();
    ClearStopRequest();
    OutputGate gate;
    GatePromise promise;
    MemorySink gif;
    Recorder recorder;
    recorder.Start(std::make_unique<GifEncoder>(&gif, 64, 48), kGifMinFrame, 1.0);  // small: only the times count
    gate.Add(&promise);
    gate.Add(&recorder);
    Settings s = settings;
    s.startAt = startMs > 0 ? StartPoint{0, startMs, true} : StartPoint{};
    std::vector<KeyStep> steps;
    std::string error;
    if (!ParseKeyScript(keys, steps, error)) return "the script does not parse: " + error;
    FakeClock fakeClock;
    FakePresenter p(fakeClock);
    if (windowed) {
      // The same words typed by a person, at times of their own; a wait is a gap between keys.
      int64_t at = 0;
      for (const KeyStep& step : steps) {
        at += step.IsWait() ? step.waitMs : 40;
        if (!step.IsWait()) p.Press(milliseconds(at), step.key);
      }
      p.Press(milliseconds(at + 60000), CharKey('q'));  // a pause left on ends here
    } else {
      s.keys = steps;
    }
    RegisterLinkedDriver(LinkedDriver::EgaVga);
    int code = -1;
    {
      Player player(kUnevenScenes, s, windowed ? &p : nullptr, windowed ? &fakeClock : nullptr);
      try {
        player.Play(gate);
      } catch (const TestEnded& e) {
        code = e.code;
      }
    }
    if (code != 0 && code != kExitBadUsage) return "exit code " + std::to_string(code);
    if (!promise.broken.empty()) return promise.broken;
    if (promise.exits != 1) return std::to_string(promise.exits) + " exits";
    // The recording lasts from the start to the Exit (a GIF counts in hundredths).
    const int64_t length = std::max<int64_t>(promise.exitMs - std::max<int64_t>(startMs, 0), 20);
    GifReading reading;
    std::string gifError;
    if (!ReadGif(gif.bytes, reading, gifError)) return "the recording cannot be read: " + gifError;
    const int64_t recorded = static_cast<int64_t>(reading.TotalDelay()) * 10;
    if (std::llabs(recorded - length) > 10) {
      return "the recording lasts " + std::to_string(recorded) + " ms, the outputs " + std::to_string(length);
    }
    return "";
  }
};

// Random key scripts, headless and against the fake presenter, from random start points: the
// gate's promise holds for each (bounded: a few hundred short runs, no wall-clock waits).
TEST_F(PlayerKeyFuzz, RandomKeyScriptsKeepTheGatesPromise) {
  const int64_t kStarts[] = {0, 0, 2500, 4180, 9000};
  for (uint32_t seed = 0; seed < 200; ++seed) {
    const std::string keys = RandomKeys(seed);
    const int64_t start = kStarts[seed % std::size(kStarts)];
    for (bool windowed : {false, true}) {
      const std::string broken = PlayKeys(keys, start, windowed);
      EXPECT_EQ(broken, "") << (windowed ? "windowed" : "headless") << " --start-at " << start << "ms --keys \""
                            << keys << "\"";
    }
  }
}

// Keys after a seek back come where the seek landed; a key due after the script's end is
// reported (exit 2), not dropped.
TEST_F(PlayerTest, HeadlessKeysAfterASeekBackAndAfterTheEnd) {
  struct Case {
    const char* keys;
    int code;
    int64_t exitMs;
    const char* screenshot;  // "" for none
  } cases[] = {
      {"wait:4500 home s", 0, 5500, "test-ega-0ms.png"},
      {"wait:4700 s", 0, 5500, "test-ega-4700ms.png"},   // within the last pause
      {"end wait:1 s", 0, 5500, "test-ega-4501ms.png"},
      {"right home q", 0, 2000, ""},                     // the outputs had got to 2000
      {"wait:6000 s", kExitBadUsage, 5500, ""},           // after the end: not typed
  };
  for (const Case& c : cases) {
    ResetMachine();  // nothing of the run before stays attached
    ResetOutputFaults();
    ClearStopRequest();
    outputs = OutputLog{};
    gate = OutputGate{};
    gate.Add(&outputs);
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.keys, settings.keys, error)) << error;
    EXPECT_EQ(Play(nullptr), c.code) << c.keys;
    EXPECT_EQ(outputs.exitTime, c.exitMs) << c.keys;
    if (*c.screenshot) {
      EXPECT_TRUE(std::filesystem::exists(shots / c.screenshot)) << c.keys;
    }
    for (const auto& f : std::filesystem::directory_iterator(shots)) std::filesystem::remove(f.path());
  }
}

// The faults such scripts found, kept as cases: a quit after a seek back, keys after a seek
// back, a key due within the last pause.
TEST_F(PlayerKeyFuzz, KnownScriptsKeepTheGatesPromise) {
  for (const char* keys : {"right home q", "wait:3000 right home q", "end home wait:10 q", "wait:10000 end", "end wait:1 q"}) {
    for (bool windowed : {false, true}) {
      EXPECT_EQ(PlayKeys(keys, 0, windowed), "") << (windowed ? "windowed" : "headless") << " --keys \"" << keys << "\"";
    }
  }
}

// An explorer that keeps every key it is given, until the run ends.
std::vector<KeyPress> keptKeys;
int KeepingExplorer(bool) {
  keptKeys.clear();
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  ExploreEvent e;
  while (NextExploreEvent(e)) keptKeys.push_back(e.key);
  return 0;
}

// Every key the help lists does what the help says: each entry of the player's table, each of
// its keys, pressed 3.5 s into the run (1.5 s into scene 2), while playing and (for the keys
// the player keeps there) in explore mode, with the window closed 300 ms later. Every command has
// its check here, so a key added to the table without one fails; a key the player does not keep
// in explore mode reaches the explorer.
TEST_F(PlayerTest, EveryListedKeyDoesWhatItsHelpSays) {
  const ProgramInfo program{"test", "three scenes", &ThreeScenes, &ResetThreeScenes, &KeepingExplorer};
  struct Run {
    FakePresenter& p;
    bool exploring;
    int code;
    std::filesystem::path dir;
  };
  using Check = std::function<void(const Run&)>;
  const auto last = [](const Run& r) { return r.p.statuses.back(); };
  struct Case {
    PlayerCommand command;
    Check check;
    KeyPress before = {};  // a key pressed 100 ms earlier, where the check needs one
  };
  const Case cases[] = {
      {PlayerCommand::TogglePause, [&](const Run& r) { EXPECT_TRUE(last(r).paused); }},
      {PlayerCommand::NextScene, [&](const Run& r) { EXPECT_EQ(last(r).scene, 3); }},
      {PlayerCommand::PreviousScene,
       [&](const Run& r) {
         EXPECT_EQ(last(r).scene, 2);
         EXPECT_LT(last(r).t, 3500) << "back to the scene's start";
       }},
      {PlayerCommand::FromBeginning, [&](const Run& r) { EXPECT_EQ(last(r).scene, 1); }},
      {PlayerCommand::FinalScreen, [&](const Run& r) { EXPECT_GE(last(r).t, 4500); }},
      {PlayerCommand::Faster, [&](const Run& r) { EXPECT_EQ(last(r).speed, 2.0); }},
      {PlayerCommand::Slower, [&](const Run& r) { EXPECT_EQ(last(r).speed, 0.5); }},
      {PlayerCommand::NormalSpeed, [&](const Run& r) { EXPECT_EQ(last(r).speed, 1.0); }, CharKey('+')},
      {PlayerCommand::TakeControls, [&](const Run& r) { EXPECT_TRUE(last(r).exploring); }},
      {PlayerCommand::Screenshot,
       [&](const Run& r) {
         size_t pictures = 0;
         for (const auto& f : std::filesystem::directory_iterator(r.dir)) pictures += f.path().extension() == ".png";
         EXPECT_EQ(pictures, 1u) << "one PNG in the screenshot folder";
       }},
      {PlayerCommand::ToggleFullscreen, [&](const Run& r) { EXPECT_EQ(r.p.fullscreenToggles, 1); }},
      {PlayerCommand::ToggleHelp,
       [&](const Run& r) {
         const auto lines = KeyHelpOverlay(r.exploring ? ExploringKeyHelp(nullptr, KeyHelpPlace::Desktop)
                                                       : PlayingKeyHelp(KeyHelpPlace::Desktop));
         ASSERT_FALSE(r.p.shows.empty());
         EXPECT_EQ(r.p.shows.back().overlay.help, lines) << "these keys shown";
       }},
      {PlayerCommand::Quit,
       [&](const Run& r) {
         EXPECT_EQ(r.code, 0);
         EXPECT_EQ(r.p.script.size(), 1u) << "ended before the window was closed";
       }},
  };
  size_t checked = 0;
  for (const PlayerKey& entry : kPlayerKeys) {
    const KeyHelpLine help{KeyListLabel(entry.keys, kMaxKeysPerEntry), entry.action};
    SCOPED_TRACE(help.keys + "  " + help.action);
    const Case* c = nullptr;
    for (const Case& k : cases) {
      if (k.command == entry.command) c = &k;
    }
    ASSERT_NE(c, nullptr) << "a listed key without its check";
    ++checked;
    for (const bool exploring : {false, true}) {
      SCOPED_TRACE(exploring ? "exploring" : "playing");
      for (const KeyPress& key : entry.keys) {
        if (key.key == Key::None) continue;
        SCOPED_TRACE(KeyLabel(key));
        EXPECT_EQ(CommandForKey(key, exploring),
                  exploring && !entry.exploring ? PlayerCommand::None : entry.command);
        const auto dir = std::filesystem::temp_directory_path() / ("player-help-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        settings.screenshotDir = dir.string();
        ResetMachine();
        ClearStopRequest();
        ResetExploreInput();
        keptKeys.clear();
        settings.explore = exploring;
        FakePresenter p(clock);
        if (c->before.key != Key::None) p.Press(milliseconds(3400), c->before);
        p.Press(milliseconds(3500), key);
        InputEvent close;
        close.kind = InputEvent::Kind::Close;
        p.script.push_back({milliseconds(3800), close});
        RegisterLinkedDriver(LinkedDriver::EgaVga);
        Player player(program, settings, &p, &clock);
        OutputGate runGate;
        int code = -1;
        try {
          player.Play(runGate);
        } catch (const TestEnded& e) {
          code = e.code;
        }
        if (exploring && !entry.exploring) {
          std::vector<KeyPress> given;
          if (c->before.key != Key::None) given.push_back(c->before);
          given.push_back(key);
          EXPECT_EQ(keptKeys, given) << "the explorer's key";
        } else {
          c->check(Run{p, exploring, code, dir});
        }
        std::filesystem::remove_all(dir);
      }
    }
  }
  EXPECT_EQ(checked, std::size(cases)) << "a check for a command the help does not list";
}

}  // namespace
