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

namespace {

[[noreturn]] void Fault(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "gif_recorder_fuzz: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

struct Reader {
  const std::string* bytes;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const size_t left = r->bytes->size() - r->pos;
  const size_t take = std::min(left, static_cast<size_t>(n));
  std::memcpy(out, r->bytes->data() + r->pos, take);
  r->pos += take;
  return static_cast<int>(take);
}

// The pixel loops of the checks carry no coverage: that of the recorder is what guides the fuzzer,
// and tracing every pixel of a 640 x 480 canvas would only slow it.
#define PIXEL_LOOP __attribute__((no_sanitize("coverage")))

// Decodes the recording, checks every frame and returns what a decoder shows at the end.
PIXEL_LOOP std::vector<uint32_t> DecodeAndCheck(const std::string& bytes, int W, int H, int64_t timelineMs) {
  Reader reader{&bytes};
  int err = 0;
  GifFileType* gif = DGifOpen(&reader, &ReadFromMemory, &err);
  if (!gif) Fault("the recording does not open", err);
  if (DGifSlurp(gif) != GIF_OK) Fault("the recording does not decode", gif->Error);
  if (gif->SWidth != W || gif->SHeight != H) Fault("canvas size", gif->SWidth, gif->SHeight);
  if (gif->ImageCount < 1) Fault("no frames");
  std::vector<uint32_t> canvas(static_cast<size_t>(W) * H, 0);
  long long totalCs = 0;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& img = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    if (DGifSavedExtensionToGCB(gif, f, &gcb) != GIF_OK) Fault("a frame without timing", f);
    if (gcb.DisposalMode != DISPOSE_DO_NOT) Fault("a frame not left in place", f);
    if (gcb.DelayTime < 2) Fault("a frame shorter than 2 hundredths", f, gcb.DelayTime);
    totalCs += gcb.DelayTime;
    const GifImageDesc& d = img.ImageDesc;
    if (d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 || d.Left + d.Width > W || d.Top + d.Height > H) {
      Fault("a frame off the canvas", f);
    }
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) Fault("a frame without colours", f);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        if (index >= map->ColorCount) Fault("a colour outside the frame's table", f, index);
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(d.Top + y) * W + d.Left + x] =
            (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
  }
  DGifCloseFile(gif, &err);
  const long long expected = std::max<long long>(timelineMs, 20);
  if (std::llabs(totalCs * 10 - expected) > 10) Fault("the delays do not add up to the timeline", totalCs * 10, expected);
  return canvas;
}

// The final screen as the recording's last picture must show it.
PIXEL_LOOP std::vector<uint32_t> ExpectedCanvas(int W, int H) {
  Picture pic;
  CapturePicture(machine, pic);
  RgbImage rgb;
  ToRgb(pic, rgb);
  const std::vector<int32_t> cols = NearestAxis(rgb.width, W), rows = NearestAxis(rgb.height, H);
  std::vector<uint32_t> out(static_cast<size_t>(W) * H);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) out[static_cast<size_t>(Y) * W + X] = rgb.pixels[static_cast<size_t>(rows[Y]) * rgb.width + cols[X]];
  }
  return out;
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
