// Line drawing cost: a line is paid for by the pixels it sets on the screen, not by its length.
#include <benchmark/benchmark.h>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

void OpenEga() {
  ResetMachine();
  machine.installed = InstalledAdapter::Ega;
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  int16_t kind = 3, mode = 1;
  OpenGraphics(kind, mode);
}

void BM_LineOnScreen(benchmark::State& state) {
  OpenEga();
  for (auto _ : state) DrawLine(0, 0, 639, 349);
}
BENCHMARK(BM_LineOnScreen);

void BM_LineAcrossFromFarOff(benchmark::State& state) {
  OpenEga();
  for (auto _ : state) DrawLine(-32768, -32000, 32767, 32100);
}
BENCHMARK(BM_LineAcrossFromFarOff);

void BM_LineWhollyOffScreen(benchmark::State& state) {
  OpenEga();
  for (auto _ : state) DrawLine(-32768, 32767, 32767, 1000);
}
BENCHMARK(BM_LineWhollyOffScreen);

void BM_PanelLineStroked(benchmark::State& state) {
  OpenEga();
  RegisterLinkedFont();
  SetTextFont(3, 0, 5);
  for (auto _ : state) {
    MovePen(0, 50);
    DrawText("  YOU CAN EVEN GRAPH  ");
  }
}
BENCHMARK(BM_PanelLineStroked);

}  // namespace
