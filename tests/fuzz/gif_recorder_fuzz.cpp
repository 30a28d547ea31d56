// libFuzzer target of the GIF recording (the recorder and its GIF encoder): any sequence of screens (modes opened and closed, lines
// in any colour, background changes, console text) and of advances of the timeline (pauses and
// cursor steps of any length, many of them shorter than a frame), recorded into memory. The file
// must always decode, every frame be left in place with a delay of at least 2 hundredths and lie
// on the canvas, the delays add up to the timeline within 10 ms, and the last picture a decoder
// shows be the final screen, scaled by the recording's nearest-pixel rule. The recorder must never
// fail, and nothing may draw a sanitizer report.
//
// Input: byte 0 the installed adapter (which fixes the canvas), byte 1 the scale (2 when it is 1
// modulo 8, else 1); then each step is one opcode byte and its arguments.
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recorder.h"
#include "host/picture/picture_scaling.h"
#include "host/process/byte_sink.h"
#include "host/process/output_faults.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/gif_reading.h"

namespace {

[[noreturn]] void Fault(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "gif_recorder_fuzz: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

// Decodes the recording (tests/support/gif_reading.h), checks every frame and returns what a
// decoder shows at the end.
std::vector<uint32_t> DecodeAndCheck(const std::string& bytes, int W, int H, int64_t timelineMs) {
  GifReading gif;
  std::string error;
  if (!ReadGif(bytes, gif, error)) Fault(error.c_str());
  if (gif.width != W || gif.height != H) Fault("canvas size", gif.width, gif.height);
  if (gif.frames.empty()) Fault("no frames");
  long long totalCs = 0;
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    const GifFrame& f = gif.frames[i];
    const long n = static_cast<long>(i);
    if (!f.timed) Fault("a frame without timing", n);
    if (f.disposal != DISPOSE_DO_NOT) Fault("a frame not left in place", n);
    if (f.delay < 2) Fault("a frame shorter than 2 hundredths", n, f.delay);
    totalCs += f.delay;
    if (!f.onCanvas) Fault("a frame off the canvas", n);
    if (!f.hasColours) Fault("a frame without colours", n);
    if (f.outsideColour >= 0) Fault("a colour outside the frame's table", n, f.outsideColour);
  }
  const long long expected = std::max<long long>(timelineMs, 20);
  if (std::llabs(totalCs * 10 - expected) > 10) Fault("the delays do not add up to the timeline", totalCs * 10, expected);
  return gif.frames.back().canvas;
}

// The final screen as the recording's last picture must show it.
std::vector<uint32_t> ExpectedCanvas(int W, int H) {
  Picture pic;
  CapturePicture(machine, pic);
  RgbImage rgb, out;
  ToRgb(pic, rgb);
  ScaleNearest(rgb, W, H, out);
  return out.pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  ResetMachine();
  ResetOutputFaults();
  ClearStopRequest();
  const auto adapter = static_cast<InstalledAdapter>(in.U8() % 7);
  machine.installed = adapter;
  const int scale = in.U8() % 8 == 1 ? 2 : 1;  // the larger canvas now and then: it is four times the work
  RegisterLinkedDriver(LinkedDriver::Cga);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  RegisterLinkedDriver(LinkedDriver::Herc);
  RegisterLinkedFont();

  MemorySink sink;
  const PictureSize canvas = GifCanvasSize(adapter, scale);
  Recorder recorder;
  recorder.Start(std::make_unique<GifEncoder>(&sink, canvas.w, canvas.h), kGifMinFrame, 1.0);
  bool shown = false;  // whether the timeline ever advanced

  auto advance = [&](int32_t ms, AdvanceKind kind) {
    if (ms <= 0) return;  // the timeline tells nobody of an advance that takes no time
    shown = true;
    recorder.OnAdvance(machine, machine.timeMs, ms, kind);
    machine.timeMs += ms;
  };
  for (int steps = 0; in.More() && steps < 32; ++steps) {
    switch (in.U8() % 8) {
      case 0: {  // the modes the library knows
        static const int16_t kModes[][2] = {{1, 2}, {1, 4}, {3, 1}, {4, 1}, {7, 0}, {9, 2}, {2, 5}, {0, 0}};
        const auto& m = kModes[in.U8() % 8];
        int16_t kind = m[0], mode = m[1];
        OpenGraphics(kind, mode);
        break;
      }
      case 1: CloseGraphics(); break;
      case 2: {
        SetDrawColour(in.I16());
        const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
        DrawLine(a, b, c, d);
        break;
      }
      case 3: SetBackgroundColour(in.I16()); break;
      case 4: WriteConsoleLine(in.Text()); break;
      case 5: advance(in.U8() % 41, in.U8() & 1 ? AdvanceKind::Pause : AdvanceKind::CursorDelay); break;
      case 6: advance(in.U16() % 10000, AdvanceKind::Pause); break;
      case 7: {
        const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
        DrawRectangle(a, b, c, d);
        break;
      }
    }
  }
  recorder.OnExit(machine, 0);
  if (!recorder.Failure().empty()) Fault(recorder.Failure().c_str());
  if (OutputFaultCount() != 0 || StopRequested()) Fault("an output fault was noted");

  // A run that showed nothing leaves no recording at all.
  if (!shown) {
    if (recorder.Finished() || !sink.bytes.empty()) Fault("a recording of a run that showed nothing");
    return 0;
  }
  if (!recorder.Finished()) Fault("the recording was not finished");
  const int W = canvas.w, H = canvas.h;
  const std::vector<uint32_t> last = DecodeAndCheck(sink.bytes, W, H, machine.timeMs);
  const std::vector<uint32_t> expected = ExpectedCanvas(W, H);
  if (last != expected) {
    const size_t i = static_cast<size_t>(std::mismatch(last.begin(), last.end(), expected.begin()).first - last.begin());
    Fault("the last picture is not the final screen", static_cast<long>(i % W), static_cast<long>(i / W));
  }
  return 0;
}
