// The cost of looking at the screen: the window's sharp scaling (whole picture, and the part a
// cursor step changes), and the recorder's work per step of a cursor glide.
#include <benchmark/benchmark.h>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recorder.h"
#include "host/picture/picture_scaling.h"
#include "host/process/byte_sink.h"

namespace {

void OpenEga() {
  ResetMachine();
  machine.installed = InstalledAdapter::Ega;
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  int16_t kind = AdapterKind::Ega, mode = 1;
  OpenGraphics(kind, mode);
  for (int16_t i = 0; i < 640; i += 7) DrawLine(i, 0, static_cast<int16_t>(639 - i), 349);
}

// The EGA screen into a 1280x960 window: what a change of mode or window size costs.
void BM_SharpScaleWholeScreen(benchmark::State& state) {
  OpenEga();
  Picture pic;
  CapturePicture(machine, pic);
  RgbImage rgb, out;
  ToRgb(pic, rgb);
  SharpScaler scaler;
  scaler.Prepare(pic.width, pic.height, 1280, 960);
  for (auto _ : state) {
    scaler.Scale(rgb, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_SharpScaleWholeScreen)->Unit(benchmark::kMillisecond);

// One cursor step seen by the window: capture, find the change, scale only that part.
void BM_WindowCursorStep(benchmark::State& state) {
  OpenEga();
  Picture shown, now;
  CapturePicture(machine, shown);
  RgbImage rgb, out;
  ToRgb(shown, rgb);
  SharpScaler scaler;
  scaler.Prepare(shown.width, shown.height, 1280, 960);
  scaler.Scale(rgb, out);
  int16_t x = 0;
  for (auto _ : state) {
    SetDrawColour(static_cast<int16_t>(x & 15));
    DrawRectangle(x, 100, static_cast<int16_t>(x + 40), 130);
    x = static_cast<int16_t>((x + 5) % 590);
    CapturePicture(machine, now);
    ToRgb(now, rgb);
    scaler.ScaleRect(rgb, scaler.AffectedRect(ChangedRect(shown, now)), out);
    std::swap(shown, now);
  }
}
BENCHMARK(BM_WindowCursorStep)->Unit(benchmark::kMicrosecond);

// The recorder during a glide of 15 ms steps, each moving a box, into memory.
void BM_RecorderCursorStep(benchmark::State& state) {
  OpenEga();
  MemorySink sink;
  Recorder recorder;
  recorder.Start(std::make_unique<GifEncoder>(&sink, 640, 480), kGifMinFrame, 1.0);
  AttachObserver(&recorder);
  int16_t x = 0;
  for (auto _ : state) {
    SetDrawColour(static_cast<int16_t>(x & 15));
    DrawRectangle(x, 100, static_cast<int16_t>(x + 40), 130);
    x = static_cast<int16_t>((x + 5) % 590);
    AdvanceTimeline(15, AdvanceKind::CursorDelay);
  }
  NotifyExit(0);
  DetachObserver(&recorder);
  state.counters["bytes_per_step"] = benchmark::Counter(static_cast<double>(sink.bytes.size()) / state.iterations());
}
BENCHMARK(BM_RecorderCursorStep)->Unit(benchmark::kMicrosecond);

}  // namespace
