#include "web/interim_player.h"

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

std::string Clock(int64_t ms) {
  int64_t s = ms / 1000;
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

class Pacer : public MachineObserver {
 public:
  Pacer(Presenter& p, const Settings& s, const std::vector<Mark>& marks, int64_t total, const char* program,
        bool paused)
      : p_(p), s_(s), marks_(marks), total_(total), paused_(paused) {
    status_.program = program;
    status_.adapter = std::string(InstalledAdapterName(s.adapter));
    status_.scenes = static_cast<int>(marks.size());
    status_.total = total;
    status_.speed = s.speed;
    if (s.startAt.given) showFrom_ = s.startAt.scene > 0 && s.startAt.scene <= static_cast<int>(marks.size())
                                         ? marks[s.startAt.scene - 1].startMs
                                         : s.startAt.ms;
  }

  void OnScene(const Machine&, int number, std::string_view) override { scene_ = number; }

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind) override {
    if (from + ms <= showFrom_ && from < total_) return;
    CapturePicture(m, picture_);
    p_.Show(picture_, Overlay{});
    if (!anchored_) Anchor(from);
    for (;;) {
      Report(from);
      const PlayerTime deadline = anchor_ + Real(from + ms);
      std::vector<InputEvent> input;
      p_.Wait(paused_ ? kNoDeadline : deadline, clock_, input);
      for (const InputEvent& e : input) {
        if (e.kind != InputEvent::Kind::Key) continue;
        if (IsChar(e.key, ' ')) {
          paused_ = !paused_;
          Anchor(from);
        } else if (e.key.key == Key::Right) {
          for (const Mark& mark : marks_) {
            if (mark.startMs > from) {
              showFrom_ = mark.startMs;
              anchored_ = false;
              return;
            }
          }
        }
      }
      if (StopRequested()) return;
      if (!paused_ && clock_.Now() >= deadline) return;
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
  PlayerTime::duration Real(int64_t ms) const {
    return std::chrono::duration_cast<PlayerTime::duration>(std::chrono::duration<double, std::milli>(ms / s_.speed));
  }
  void Anchor(int64_t from) {
    anchor_ = clock_.Now() - Real(from);
    anchored_ = true;
  }
  void Report(int64_t t) {
    status_.t = t;
    status_.scene = scene_;
    status_.paused = paused_;
    status_.text = status_.program + " · " + status_.adapter + " · scene " + std::to_string(scene_) + "/" +
                   std::to_string(status_.scenes) + " · " + Clock(t) + "/" + Clock(total_) +
                   (paused_ ? " · paused" : "");
    p_.SetStatus(status_);
  }

  Presenter& p_;
  const Settings& s_;
  const std::vector<Mark>& marks_;
  int64_t total_;
  bool paused_;
  int64_t showFrom_ = 0;
  int scene_ = 0;
  bool anchored_ = false;
  PlayerTime anchor_{};
  SteadyPlayerClock clock_;
  Picture picture_;
  PlayerStatus status_;
};

}  // namespace

int InterimPlay(const ProgramInfo& info, const Settings& settings, bool startPaused, Presenter& presenter) {
  SetExitFunction(&ThrowRunEnded);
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

  Pacer pacer(presenter, settings, survey.marks, total, info.name, startPaused);
  PreparePageMachine(settings);
  info.reset();
  AttachObserver(&pacer);
  int code = 0;
  try {
    EndProgram(info.script());
  } catch (const PageRunEnded& e) {
    code = e.code;
  }
  pacer.Finish(code);
  return code;
}
