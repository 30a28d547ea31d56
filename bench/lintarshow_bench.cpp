// Drawing cost of the curve plotter: DrawFrame of each demonstration screen, one region
// enlargement and the check explore mode makes before one, and the whole curve demonstration
// (all eight scenes), on each adapter. No observer is attached, so nothing waits and nothing
// is recorded: the figures are the program's own work.
#include <benchmark/benchmark.h>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/machine.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/enlargement.h"
#include "lintarshow/enlargement_limits.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_frame.h"

namespace {

using lintarshow::plotState;

void StartOn(InstalledAdapter adapter) {
  ResetMachine();
  machine.installed = adapter;
  lintarshow::ResetCurveDemo();
  lintarshow::InitCurveDemo();
  lintarshow::colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
}

constexpr InstalledAdapter kAdapters[] = {InstalledAdapter::Cga, InstalledAdapter::Ega,
                                          InstalledAdapter::Hercules};
constexpr void (*kScreens[])() = {&lintarshow::ShowRectangularScreen, &lintarshow::ShowPolarScreen,
                                  &lintarshow::ShowParametricScreen, &lintarshow::ShowSectionScreen,
                                  &lintarshow::ShowCurvePairScreen};
constexpr const char* kScreenNames[] = {"rectangular", "polar", "parametric", "section", "curve_pair"};

// Arguments: screen index, adapter index. The screen routine fills and fits the frame once; the
// loop redraws it (mode switch, border, axes and adaptive tracing).
void BM_DrawFrame(benchmark::State& state) {
  const auto screen = static_cast<size_t>(state.range(0));
  const InstalledAdapter adapter = kAdapters[state.range(1)];
  StartOn(adapter);
  kScreens[screen]();
  const lintarshow::PlotFrame& frame = *plotState.sceneFrame;
  for (auto _ : state) {
    lintarshow::DrawFrame(frame);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(kScreenNames[screen]) + "/" + std::string(InstalledAdapterName(adapter)));
}
BENCHMARK(BM_DrawFrame)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// Arguments: screen index (3 section, 4 curve pair), adapter index. The screen's frame is
// enlarged again and again at the script's first box: each pass releases the previous child,
// rebuilds the pieces at the parent's step and redraws the child at the finer step.
void BM_EnlargeFrame(benchmark::State& state) {
  const auto screen = static_cast<size_t>(state.range(0));
  const InstalledAdapter adapter = kAdapters[state.range(1)];
  StartOn(adapter);
  kScreens[screen]();
  lintarshow::PlotFrame* const parent = plotState.sceneFrame;
  int16_t boxX = 150;
  int16_t boxY = 80;
  lintarshow::ScaleBoxToAdapter(boxX, boxY);
  for (auto _ : state) {
    lintarshow::PlotFrame* frame = parent;
    lintarshow::EnlargeFrame(frame, boxX, boxY, 5.0);
    benchmark::DoNotOptimize(frame);
  }
  state.SetLabel(std::string(kScreenNames[screen]) + "/" + std::string(InstalledAdapterName(adapter)));
}
BENCHMARK(BM_EnlargeFrame)->ArgsProduct({{3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// Arguments as for BM_EnlargeFrame. What explore mode asks before each Enter: whether the reals
// resolve the child's window and whether the arena has room for its records, which scans the
// parent's pieces as the enlargement itself then does, taking and drawing nothing.
void BM_CheckEnlargement(benchmark::State& state) {
  const auto screen = static_cast<size_t>(state.range(0));
  const InstalledAdapter adapter = kAdapters[state.range(1)];
  StartOn(adapter);
  kScreens[screen]();
  const lintarshow::PlotFrame& parent = *plotState.sceneFrame;
  int16_t boxX = 150;
  int16_t boxY = 80;
  lintarshow::ScaleBoxToAdapter(boxX, boxY);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lintarshow::CheckEnlargement(parent, boxX, boxY, 5.0));
  }
  state.SetLabel(std::string(kScreenNames[screen]) + "/" + std::string(InstalledAdapterName(adapter)));
}
BENCHMARK(BM_CheckEnlargement)->ArgsProduct({{3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The whole demonstration from start-up to the ending, with fresh records each time.
void BM_RunCurveDemo(benchmark::State& state) {
  const InstalledAdapter adapter = kAdapters[state.range(0)];
  for (auto _ : state) {
    ResetMachine();
    machine.installed = adapter;
    lintarshow::ResetCurveDemo();
    benchmark::DoNotOptimize(lintarshow::RunCurveDemo());
  }
  state.SetLabel(std::string(InstalledAdapterName(adapter)));
}
BENCHMARK(BM_RunCurveDemo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
