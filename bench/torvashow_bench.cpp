// Direction-field drawing: the whole slope field, and the four flow curves of the demonstration.
#include <benchmark/benchmark.h>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "torvashow/demo_state.h"
#include "torvashow/field_script.h"
#include "torvashow/field_window.h"
#include "torvashow/flow_tracer.h"
#include "torvashow/slope_field.h"

namespace {

InstalledAdapter AdapterOf(int64_t index) {
  switch (index) {
    case 1:
      return InstalledAdapter::Cga;
    case 2:
      return InstalledAdapter::Hercules;
    default:
      return InstalledAdapter::Ega;
  }
}

// Start-up as the script does it, then the high-resolution screen the field is drawn on.
void ReadyFieldScreen(InstalledAdapter adapter) {
  using namespace torvashow;
  ResetMachine();
  machine.installed = adapter;
  ResetFieldDemo();
  OpenDemonstrationWindow();
  colourMode = false;
  adapterProfile.screenMode = kHighResGraphicsMode;
  SetScreenMode();
}

void BM_DrawSlopeField(benchmark::State& state) {
  const InstalledAdapter adapter = AdapterOf(state.range(0));
  ReadyFieldScreen(adapter);
  for (auto _ : state) {
    torvashow::DrawSlopeField();
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(InstalledAdapterName(adapter)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawSlopeField)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The four points of the demonstration, given for the CGA high-resolution screen.
constexpr int16_t kDemoPoints[4][2] = {{300, 80}, {300, 130}, {214, 20}, {320, 100}};

void BM_TraceFlowCurveDemoPoints(benchmark::State& state) {
  const InstalledAdapter adapter = AdapterOf(state.range(0));
  ReadyFieldScreen(adapter);
  torvashow::DrawSlopeField();  // sets the escape band the tracing needs
  int16_t points[4][2];
  for (int i = 0; i < 4; ++i) {
    points[i][0] = kDemoPoints[i][0];
    points[i][1] = kDemoPoints[i][1];
    torvashow::ScaleToAdapter(points[i][0], points[i][1]);
  }
  for (auto _ : state) {
    for (const auto& p : points) torvashow::TraceFlowCurve(p[0], p[1]);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(InstalledAdapterName(adapter)));
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(BM_TraceFlowCurveDemoPoints)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
