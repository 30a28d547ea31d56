// The gliding cursor on EGA: one whole MoveCursorTo per iteration (save-under, draw, readout and
// the cursor delay, which without observers only moves the virtual clock).
#include <benchmark/benchmark.h>

#include "displaykit/adapter_profile.h"
#include "displaykit/coordinate_readout.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"

namespace {

bool benchColourMode = false;

void FieldWindowPixelToWorld(int16_t column, int16_t row, double& x, double& y) {
  x = -3.0 + column / (639 / 6.0);
  y = 3.0 - row / (349 / 6.0);
}

void OpenEgaScene(bool crosshair) {
  ResetMachine();
  machine.installed = InstalledAdapter::Ega;
  ResetAdapterProfile();
  ResetCursor();
  ResetPanelText();
  ResetProgramHooks();
  DetectAdapter();
  programHooks.colourMode = &benchColourMode;
  programHooks.pixelToWorld = FieldWindowPixelToWorld;
  crosshairMode = crosshair;
  benchColourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
  AllocCursorBuffers();
  benchColourMode = false;
  adapterProfile.screenMode = kHighResGraphicsMode;
  SetScreenMode();
}

// One glide from the top-left corner to (x, y) per iteration, counted in cursor steps.
void Glide(benchmark::State& state, bool crosshair, int16_t targetX, int16_t targetY, double steps) {
  OpenEgaScene(crosshair);
  for (auto _ : state) {
    int16_t x = targetX, y = targetY;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);
    benchmark::DoNotOptimize(x);
  }
  state.counters["steps/s"] =
      benchmark::Counter(steps * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ResetCursor();
}

// Box to (300, 80): 46 steps, each saving and restoring four edge strips.
void BM_BoxGlideEga(benchmark::State& state) { Glide(state, false, 300, 80, 46.0); }
BENCHMARK(BM_BoxGlideEga);

// Crosshair to (300, 140): 58 steps with a 13 x 9 block each.
void BM_CrosshairGlideEga(benchmark::State& state) { Glide(state, true, 300, 140, 58.0); }
BENCHMARK(BM_CrosshairGlideEga);

// One readout alone: erase, convert, format, draw.
void BM_ShowCursorCoordsEga(benchmark::State& state) {
  OpenEgaScene(true);
  CursorMotion motion;
  motion.cursorX = 300;
  motion.cursorY = 140;
  for (auto _ : state) {
    ShowCursorCoords(motion);
    benchmark::DoNotOptimize(motion.readoutTextX.data());
  }
  ResetCursor();
}
BENCHMARK(BM_ShowCursorCoordsEga);

}  // namespace
