// Seeking by replay, through the real player: a presenter of the benchmark's own presses End and
// Home (or Right and Left) in turn, and the time from the key to the next picture handed to the
// presenter is the seek. A seek back plays the script again from the start up to the target; a
// seek forward goes on unpaced up to it. The clock is fake, so nothing waits but the work itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "displaykit/graphics/runtime.h"
#include "host/outputs/output_gate.h"
#include "host/player/player.h"
#include "lintarshow/curve_script.h"
#include "torvashow/field_script.h"

namespace {

using namespace std::chrono;

struct Ended {};
[[noreturn]] void EndBench(int) { throw Ended{}; }

class FakeClock : public PlayerClock {
 public:
  PlayerTime Now() const override { return now; }
  PlayerTime now = PlayerTime{} + hours(1);
};

// Alternates two keys; after `seeks` of them presses q. Times each key to the picture after it.
class SeekingPresenter : public Presenter {
 public:
  SeekingPresenter(FakeClock& c, KeyPress a, KeyPress b, int seeks) : clock_(c), a_(a), b_(b), left_(seeks) {}
  bool Available(std::string&) const override { return true; }
  bool Open(const PresenterSettings&, std::string&) override { return true; }
  void Show(const Picture&, const Overlay&) override {
    if (timing_) {
      total += steady_clock::now() - pressed_;
      timing_ = false;
      ++timed;
    }
  }
  void SetStatus(const PlayerStatus&) override {}
  void Wait(PlayerTime deadline, const PlayerClock&, std::vector<InputEvent>& input) override {
    InputEvent e;
    if (left_ == 0) {
      e.key = CharKey('q');
    } else {
      e.key = (left_-- % 2) ? a_ : b_;
      timing_ = true;
      pressed_ = steady_clock::now();
    }
    input.push_back(e);
    if (deadline != kNoDeadline) clock_.now = std::max(clock_.now, deadline - milliseconds(1));
  }
  void Close() override {}

  steady_clock::duration total{};
  int timed = 0;

 private:
  FakeClock& clock_;
  KeyPress a_, b_;
  int left_;
  bool timing_ = false;
  steady_clock::time_point pressed_;
};

const ProgramInfo kPrograms[] = {
    {"lintarshow", "", &lintarshow::RunCurveDemo, &lintarshow::ResetCurveDemo},
    {"torvashow", "", &torvashow::RunFieldDemo, &torvashow::ResetFieldDemo},
};

// Arguments: program (0 lintarshow, 1 torvashow), keys (0: End and Home, the longest seeks;
// 1: Right and Left, one scene on and back), adapter (0 CGA, 1 EGA, 2 Hercules).
void BM_Seek(benchmark::State& state) {
  const ProgramInfo& info = kPrograms[state.range(0)];
  const bool ends = state.range(1) == 0;
  constexpr InstalledAdapter kAdapters[] = {InstalledAdapter::Cga, InstalledAdapter::Ega, InstalledAdapter::Hercules};
  Settings settings;
  settings.adapter = kAdapters[state.range(2)];
  SetExitFunction(&EndBench);
  constexpr int kSeeks = 20;
  for (auto _ : state) {
    FakeClock clock;
    SeekingPresenter p(clock, ends ? KeyPress{Key::End} : KeyPress{Key::Right},
                       ends ? KeyPress{Key::Home} : KeyPress{Key::Left}, kSeeks);
    OutputGate gate;
    Player player(info, settings, &p, &clock);
    try {
      player.Play(gate);
    } catch (const Ended&) {
    }
    state.SetIterationTime(duration<double>(p.total).count() / std::max(p.timed, 1));
  }
  SetExitFunction(nullptr);
  state.SetLabel(std::string(info.name) + (ends ? " end/home" : " next/previous") + " " +
                 std::string(InstalledAdapterName(settings.adapter)));
}
BENCHMARK(BM_Seek)->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
