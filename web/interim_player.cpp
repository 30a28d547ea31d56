/*
 * Plays a program's script on a presenter at real-time pace and obeys the player's keys.
 * InterimPlay first runs the script with SceneSurvey attached to learn where the scenes start and
 * how long it lasts, then runs it again with a Pacer attached. Pacer works inside OnAdvance, which
 * holds the script back until the step's time is up or a key ends it. Going back throws SeekBack
 * out through the script, and InterimPlay starts a new run that stays silent up to the wanted
 * time.
 */
#include "web/interim_player.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "web/page_programs.h"

namespace {

struct Mark {
  int number;
  int64_t startMs;
};

// Collects the scene marks of a silent run.
struct SceneSurvey : MachineObserver {
  std::vector<Mark> marks;
  void OnScene(const Machine& m, int number, std::string_view) override { marks.push_back({number, m.timeMs}); }
};

// Thrown from the timeline to abandon a run that shows the wrong time; the run starts again.
struct SeekBack {
  int64_t toMs;
};

std::string Clock(int64_t ms) {
  int64_t s = ms / 1000;
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// What outlives a restart: InterimPlay copies it out of the Pacer that threw and hands it to the
// next, so pause and speed stay as they were.
struct View {
  int64_t showFrom = 0;
  bool paused = false;
  double speed = 1.0;
};

class Pacer : public MachineObserver {
 public:
  Pacer(Presenter& p, const std::vector<Mark>& marks, int64_t total, const char* program, InstalledAdapter adapter,
        View view)
      : p_(p), marks_(marks), total_(total), view_(view) {
    status_.program = program;
    status_.adapter = std::string(InstalledAdapterName(adapter));
    status_.scenes = static_cast<int>(marks.size());
    status_.total = total;
  }

  const View& view() const { return view_; }

  void OnScene(const Machine&, int number, std::string_view) override { scene_ = number; }

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind) override {
    // A step that ends by showFrom passes undrawn and without a wait: with showFrom 12000, a step
    // of 100 ms from 11900 is passed over, one of 200 ms is shown. The test on total_ keeps steps
    // that begin at or after the script's end from being passed over.
    if (from + ms <= view_.showFrom && from < total_) return;
    CapturePicture(m, picture_);
    p_.Show(picture_, CurrentOverlay());
    if (!anchored_) Anchor(from);
    for (;;) {
      Report(from);
      const PlayerTime deadline = anchor_ + Real(from + ms);
      std::vector<InputEvent> input;
      p_.Wait(view_.paused ? kNoDeadline : deadline, clock_, input);
      for (const InputEvent& e : input) {
        if (e.kind == InputEvent::Kind::Key && Command(e.key, from)) return;
      }
      if (StopRequested()) return;
      if (!view_.paused && clock_.Now() >= deadline) return;
    }
  }

  void OnExit(const Machine& m, int) override {
    CapturePicture(m, picture_);
    p_.Show(picture_, Overlay{});
  }

  void Finish(int code) {
    status_.ended = true;
    status_.exitCode = code;
    Report(total_);
  }

 private:
  // True when the screen on show is to be left at once (a skip forward or a stop).
  bool Command(const KeyPress& k, int64_t from) {
    if (IsChar(k, ' ')) {
      view_.paused = !view_.paused;
      // Anchoring at the step's start gives the step its full length again after a pause, however
      // long the pause was.
      Anchor(from);
    } else if (k.key == Key::Right || k.key == Key::PageDown || IsChar(k, 'n')) {
      auto next = std::find_if(marks_.begin(), marks_.end(), [&](const Mark& mk) { return mk.startMs > from; });
      return SkipTo(next == marks_.end() ? total_ : next->startMs);
    } else if (k.key == Key::End) {
      return SkipTo(total_);
    } else if (k.key == Key::Left || k.key == Key::PageUp || IsChar(k, 'p')) {
      // The marks are in time order, so the last one at or before from starts this scene; within
      // its first second the one before is taken. With marks at 0, 5000 and 9000, from 9400 goes
      // to 5000 and from 10500 to 9000.
      int64_t to = 0;
      for (size_t i = 0; i < marks_.size() && marks_[i].startMs <= from; ++i) {
        const bool early = from - marks_[i].startMs < 1000 && i > 0;
        to = early ? marks_[i - 1].startMs : marks_[i].startMs;
      }
      view_.showFrom = to;
      throw SeekBack{to};
    } else if (k.key == Key::Home) {
      view_.showFrom = 0;
      throw SeekBack{0};
    } else if (IsChar(k, '+') || IsChar(k, '=') || IsChar(k, '-') || IsChar(k, '0')) {
      view_.speed = IsChar(k, '0') ? 1.0 : std::clamp(view_.speed * (IsChar(k, '-') ? 0.5 : 2.0), 0.125, 64.0);
      // Real depends on the speed, so the old anchor would put the deadline at the wrong moment.
      Anchor(from);
    } else if (IsChar(k, 'f') || k.key == Key::F11) {
      p_.ToggleFullscreen();
    } else if (IsChar(k, 'h') || IsChar(k, '?') || k.key == Key::F1) {
      help_ = !help_;
      p_.Show(picture_, CurrentOverlay());
    } else if (IsChar(k, 'q') || k.key == Key::Escape) {
      RequestStop(0);
      return true;
    }
    return false;
  }
  Overlay CurrentOverlay() const {
    Overlay o;
    if (help_) {
      o.help = {"Space        pause, play",         "Right PgDn n next scene",
                "Left PgUp p  back a scene",         "Home End     beginning, end",
                "+ - 0        faster, slower, normal", "f            fullscreen",
                "h            this list",            "q Esc        stop"};
    }
    return o;
  }
  bool SkipTo(int64_t ms) {
    view_.showFrom = ms;
    // With the old anchor, a skip from 2000 to 9000 at speed 1 would hold the next picture about 7
    // s too long.
    anchored_ = false;
    return true;
  }
  PlayerTime::duration Real(int64_t ms) const {
    return std::chrono::duration_cast<PlayerTime::duration>(
        std::chrono::duration<double, std::milli>(static_cast<double>(ms) / view_.speed));
  }
  // Sets the real moment at which script time 0 would have fallen at the present speed. Deadlines
  // count from it and not from the previous wait, so small delays do not add up. At speed 2 with
  // from 12000 it lies 6 s back, and a step of 500 ms ends 250 ms from now.
  void Anchor(int64_t from) {
    anchor_ = clock_.Now() - Real(from);
    anchored_ = true;
  }
  void Report(int64_t t) {
    status_.t = t;
    status_.scene = scene_;
    status_.paused = view_.paused;
    status_.speed = view_.speed;
    std::string speed;
    if (view_.speed != 1.0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, " · ×%g", view_.speed);
      speed = buf;
    }
    status_.text = status_.program + " · " + status_.adapter + " · scene " + std::to_string(scene_) + "/" +
                   std::to_string(status_.scenes) + " · " + Clock(t) + "/" + Clock(total_) +
                   (view_.paused ? " · paused" : "") + speed;
    p_.SetStatus(status_);
  }

  Presenter& p_;
  const std::vector<Mark>& marks_;
  int64_t total_;
  View view_;
  int scene_ = 0;
  bool help_ = false;
  bool anchored_ = false;
  PlayerTime anchor_{};
  SteadyPlayerClock clock_;
  Picture picture_;
  PlayerStatus status_;
};

}  // namespace

int InterimPlay(const ProgramInfo& info, const Settings& settings, bool startPaused, Presenter& presenter) {
  SetExitFunction(&ThrowRunEnded);
  ClearStopRequest();
  SceneSurvey survey;
  int64_t total = 0;
  PreparePageMachine(settings);
  info.reset();
  AttachObserver(&survey);
  try {
    EndProgram(info.script());
  } catch (const PageRunEnded&) {
    total = machine.timeMs;
  }

  View view;
  view.paused = startPaused;
  view.speed = settings.speed;
  const StartPoint& start = settings.startAt;
  if (start.given) {
    const int scenes = static_cast<int>(survey.marks.size());
    view.showFrom = start.scene > 0 ? survey.marks[std::min(start.scene, scenes) - 1].startMs : start.ms;
  }
  // One pass is one run from a freshly prepared machine; SeekBack leads to another pass,
  // PageRunEnded returns the exit code.
  for (;;) {
    Pacer pacer(presenter, survey.marks, total, info.name, settings.adapter, view);
    PreparePageMachine(settings);
    info.reset();
    AttachObserver(&pacer);
    try {
      EndProgram(info.script());
    } catch (const PageRunEnded& e) {
      pacer.Finish(e.code);
      ClearStopRequest();
      return e.code;
    } catch (const SeekBack& seek) {
      view = pacer.view();
      view.showFrom = seek.toMs;
    }
  }
}
