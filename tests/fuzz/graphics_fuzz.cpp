// libFuzzer target of the emulated graphics library and text console: arbitrary sequences of
// calls with arbitrary 16-bit arguments and texts of any bytes. Nothing may crash or draw a
// sanitizer report, and a saved block must always come back exactly.
//
// Input: byte 0 chooses the installed adapter, byte 1 the registrations to reject; then each
// call is one opcode byte followed by its arguments (16-bit little-endian, texts as a length
// byte and that many bytes). A short input simply ends the sequence.
//
// Speed: the checks look only at what an input touched (the bounding box of its drawing, or the
// whole screen after text, whose extent is the library's to decide), read the framebuffer a row
// at a time, and reuse their buffers, so an execution costs about what its calls cost.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using Input = FuzzInput;

[[noreturn]] void Fault(const char* what, int a = 0, int b = 0, int c = 0, int d = 0) {
  std::fprintf(stderr, "graphics_fuzz: %s (%d, %d, %d, %d)\n", what, a, b, c, d);
  std::abort();
}

// Counts notifications, so the observer path runs with every call.
struct Counter : MachineObserver {
  long calls = 0;
  void OnCall(const Machine&, const CallRecord& c) override {
    if (c.argCount > 6 || c.retCount > 2) Fault("call record overfilled");
    ++calls;
  }
};

// The largest block a fuzz input may save (a whole VGA screen is 300 KB).
constexpr int32_t kMaxBlock = 1 << 19;

// The part of the screen an input may have drawn on since the screen was last cleared.
struct Touched {
  bool any = false;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, clipped to the screen
  void Clear() { *this = Touched{}; }
  void Add(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const Screen& s = machine.screen;
    if (!machine.graphicsOpen) return;
    const int64_t lx = std::max<int64_t>(std::min(ax, bx), 0), hx = std::min<int64_t>(std::max(ax, bx), s.width - 1);
    const int64_t ly = std::max<int64_t>(std::min(ay, by), 0), hy = std::min<int64_t>(std::max(ay, by), s.height - 1);
    if (lx > hx || ly > hy) return;
    if (!any) {
      any = true;
      x0 = static_cast<int>(lx), y0 = static_cast<int>(ly), x1 = static_cast<int>(hx), y1 = static_cast<int>(hy);
      return;
    }
    x0 = std::min(x0, static_cast<int>(lx)), y0 = std::min(y0, static_cast<int>(ly));
    x1 = std::max(x1, static_cast<int>(hx)), y1 = std::max(y1, static_cast<int>(hy));
  }
  void All() { Add(0, 0, machine.screen.width - 1, machine.screen.height - 1); }
};
Touched touched;

// The pixels of the screen inside a rectangle, off-screen pixels as 0, into `out` (reused).
void Region(int x1, int y1, int x2, int y2, std::vector<uint8_t>& out) {
  const size_t w = static_cast<size_t>(x2 - x1 + 1);
  out.assign(w * static_cast<size_t>(y2 - y1 + 1), 0);
  if (!machine.graphicsOpen) return;
  const Screen& s = machine.screen;
  const int c0 = std::max(x1, 0), c1 = std::min(x2, s.width - 1);
  const int r0 = std::max(y1, 0), r1 = std::min(y2, s.height - 1);
  if (c0 > c1) return;
  for (int y = r0; y <= r1; ++y) {
    std::memcpy(&out[static_cast<size_t>(y - y1) * w + static_cast<size_t>(c0 - x1)],
                &s.pixels[static_cast<size_t>(y) * s.width + c0], static_cast<size_t>(c1 - c0 + 1));
  }
}

// A saved block's buffer: memory kept from one execution to the next, of which exactly the
// bytes ImageBytes asked for are addressable (the rest is poisoned), so the sanitizer still sees
// any write past them without a fresh allocation for every block.
struct BlockBuffer {
  std::vector<uint8_t> storage = std::vector<uint8_t>(kMaxBlock);
  size_t size = 0;
  uint8_t* Take(int32_t bytes) {
    size = static_cast<size_t>(bytes);
    ASAN_UNPOISON_MEMORY_REGION(storage.data(), size);
    ASAN_POISON_MEMORY_REGION(storage.data() + size, storage.size() - size);
    return storage.data();
  }
  void Drop() { Take(0); }
  bool Empty() const { return size == 0; }
  bool operator==(const BlockBuffer& o) const {
    return size == o.size && std::memcmp(storage.data(), o.storage.data(), size) == 0;
  }
};
BlockBuffer blockBuffer, blockAgain, kept;
std::vector<uint8_t> regionBefore, regionAfter;

void SaveAndRestore(Input& in) {
  const int16_t x1 = in.I16(), y1 = in.I16(), x2 = in.I16(), y2 = in.I16();
  const int32_t bytes = ImageBytes(x1, y1, x2, y2);
  if (bytes <= 0) Fault("ImageBytes not positive", x1, y1, x2, y2);
  if (bytes > kMaxBlock) return;
  const int lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1;
  const int ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
  if (static_cast<int64_t>(hx - lx + 1) * (hy - ly + 1) + 4 > bytes) Fault("ImageBytes too small", x1, y1, x2, y2);
  uint8_t* buffer = blockBuffer.Take(bytes);
  Region(lx, ly, hx, hy, regionBefore);
  SaveImage(x1, y1, x2, y2, buffer);
  // Scribble over the block, then put it back where it came from.
  SetDrawColour(in.I16());
  const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
  DrawLine(a, b, c, d);
  touched.Add(a, b, c, d);
  DrawRectangle(static_cast<int16_t>(lx), static_cast<int16_t>(ly), static_cast<int16_t>(hx), static_cast<int16_t>(hy));
  touched.Add(lx, ly, hx, hy);
  RestoreImage(static_cast<int16_t>(lx), static_cast<int16_t>(ly), buffer, 0);
  Region(lx, ly, hx, hy, regionAfter);
  if (regionAfter != regionBefore) Fault("saved block did not restore exactly", x1, y1, x2, y2);
  // Saving the restored block again gives the same bytes.
  SaveImage(x1, y1, x2, y2, blockAgain.Take(bytes));
  if (!(blockAgain == blockBuffer)) Fault("second save differs", x1, y1, x2, y2);
  // And it may be put anywhere, with any operation, without touching memory outside the screen.
  const int16_t px = in.I16(), py = in.I16(), op = in.I16();
  RestoreImage(px, py, buffer, op);
  touched.Add(px, py, int64_t{px} + (hx - lx), int64_t{py} + (hy - ly));
}

void OneCall(Input& in) {
  switch (in.U8() % 24) {
    case 0: {
      int16_t kind = in.I16(), mode = in.I16();
      OpenGraphics(kind, mode);
      touched.Clear();  // a fresh screen, or none
      break;
    }
    case 1: {  // one of the modes that exist, so most of these open
      static const int16_t kModes[][2] = {{0, 0}, {1, 2}, {1, 4}, {3, 1}, {4, 1}, {7, 0}, {9, 2}, {2, 5}};
      const auto& m = kModes[in.U8() % 8];
      int16_t kind = m[0], mode = m[1];
      OpenGraphics(kind, mode);
      touched.Clear();
      break;
    }
    case 2:
      CloseGraphics();
      touched.Clear();
      break;
    case 3: GraphicsError(); break;
    case 4: SetDrawColour(in.I16()); break;
    case 5: SetBackgroundColour(in.I16()); BackgroundColour(); break;
    case 6: {
      const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
      DrawLine(a, b, c, d);
      touched.Add(a, b, c, d);
      break;
    }
    case 7: {
      const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
      DrawRectangle(a, b, c, d);
      touched.Add(a, b, c, d);
      break;
    }
    case 8: {
      const int16_t x = in.I16(), y = in.I16();
      MovePen(x, y);
      if (PenX() != x || PenY() != y) Fault("pen not where it was moved", x, y);
      break;
    }
    case 9: {
      const int16_t font = in.I16(), direction = in.I16(), size = in.I16();
      SetTextFont(font, direction, size);
      break;
    }
    case 10: {  // a font that exists, in a size the programs use, so text is really drawn
      static const int16_t kSizes[] = {1, 3, 4, 5};
      SetTextFont(in.U8() & 1 ? kStrokeFont : kBitmapFont, 0, kSizes[in.U8() % 4]);
      break;
    }
    case 11: {
      const std::string_view text = in.Text();
      const int16_t width = TextWidth(text);
      const int16_t x = PenX();
      DrawText(text);
      touched.All();  // where the glyphs land is the library's to decide
      // The pen is held within 16 bits: it stops at the edge of the range rather than wrapping.
      const int32_t expected = std::clamp(int32_t{x} + width, int32_t{-32768}, int32_t{32767});
      if (PenX() != expected) Fault("DrawText advanced other than TextWidth", x, width, PenX());
      break;
    }
    case 12: SaveAndRestore(in); break;
    case 13: {  // keep a block, to put back later in whatever mode is open then
      const int16_t x1 = in.I16(), y1 = in.I16(), x2 = in.I16(), y2 = in.I16();
      const int32_t bytes = ImageBytes(x1, y1, x2, y2);
      if (bytes <= 0 || bytes > kMaxBlock) break;
      SaveImage(x1, y1, x2, y2, kept.Take(bytes));
      break;
    }
    case 14: {
      const int16_t x = in.I16(), y = in.I16(), op = in.I16();
      if (kept.Empty()) break;
      RestoreImage(x, y, kept.storage.data(), op);
      uint16_t w1, h1;
      std::memcpy(&w1, kept.storage.data(), 2);
      std::memcpy(&h1, kept.storage.data() + 2, 2);
      touched.Add(x, y, int64_t{x} + w1, int64_t{y} + h1);
      break;
    }
    case 15: Pause(in.I32()); break;
    case 16: AdvanceTimeline(in.I32(), in.U8() & 1 ? AdvanceKind::Pause : AdvanceKind::CursorDelay); break;
    case 17: ClearScreen(); break;
    case 18:
      SetTextScreen(in.I16());
      touched.Clear();
      break;
    case 19: {
      const int16_t column = in.I16(), row = in.I16();
      PlaceTextCursor(column, row);
      break;
    }
    case 20: WriteConsoleLine(in.Text()); break;
    case 21: (in.U8() & 1) ? SetLowIntensity() : SetNormalIntensity(); break;
    case 22: {
      const uint8_t which = in.U8() % 4;
      if (which == 3) {
        RegisterLinkedFont();
      } else {
        RegisterLinkedDriver(static_cast<LinkedDriver>(which));
      }
      break;
    }
    case 23: {
      const int16_t x = in.I16(), y = in.I16();
      if (!machine.graphicsOpen && PixelAt(x, y) != 0) Fault("pixel read with graphics closed");
      break;
    }
  }
}

// The bits, OR-ed over a row, that lie beyond the mode's colour count (a power of two); any
// such bit is a pixel out of range. Not instrumented: this is the harness's own check, run over
// every touched row, and the coverage of a loop over pixels would only slow the fuzzer.
__attribute__((no_sanitize("coverage", "address"))) uint8_t BitsBeyond(const uint8_t* row, size_t n, int colours) {
  uint8_t all = 0;
  for (size_t i = 0; i < n; ++i) all = static_cast<uint8_t>(all | row[i]);
  return static_cast<uint8_t>(all & ~(colours - 1));
}

void CheckScreen() {
  const Screen& s = machine.screen;
  if (!machine.graphicsOpen) return;
  if (!s.mode) Fault("open screen without a mode");
  if (s.pixels.size() != static_cast<size_t>(s.width) * s.height) Fault("framebuffer size", s.width, s.height);
  if (s.mode->colours <= 0 || (s.mode->colours & (s.mode->colours - 1)) != 0) Fault("colour count", s.mode->colours);
  if (touched.any) {
    for (int y = touched.y0; y <= touched.y1; ++y) {
      const uint8_t* row = &s.pixels[static_cast<size_t>(y) * s.width + touched.x0];
      const uint8_t beyond = BitsBeyond(row, static_cast<size_t>(touched.x1 - touched.x0 + 1), s.mode->colours);
      if (beyond) Fault("pixel beyond the mode's colours", beyond, s.mode->colours, y);
    }
  }
  if (machine.console.column < 1 || machine.console.column > kTextColumns || machine.console.row < 1 ||
      machine.console.row > kTextRows) {
    Fault("text cursor off the text screen", machine.console.column, machine.console.row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  ResetMachine();
  touched.Clear();
  kept.Drop();
  machine.installed = static_cast<InstalledAdapter>(in.U8() % 7);
  const uint8_t rejects = in.U8();
  for (int i = 0; i < static_cast<int>(Registration::Count); ++i) machine.rejects[i] = (rejects >> i) & 1;
  RegisterLinkedDriver(LinkedDriver::Cga);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  RegisterLinkedDriver(LinkedDriver::Herc);
  RegisterLinkedFont();
  Counter counter;
  const bool observed = rejects & 0x80;
  if (observed) AttachObserver(&counter);
  for (int calls = 0; in.More() && calls < 128; ++calls) OneCall(in);
  CheckScreen();
  if (observed) DetachObserver(&counter);
  return 0;
}
