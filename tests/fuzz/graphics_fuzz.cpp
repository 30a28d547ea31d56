// libFuzzer target of the emulated graphics library and text console: arbitrary sequences of
// calls with arbitrary 16-bit arguments and texts of any bytes. Nothing may crash or draw a
// sanitizer report, and a saved block must always come back exactly.
//
// Input: byte 0 chooses the installed adapter, byte 1 the registrations to reject; then each
// call is one opcode byte followed by its arguments (16-bit little-endian, texts as a length
// byte and that many bytes). A short input simply ends the sequence.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool More() const { return pos < size; }
  uint8_t U8() { return pos < size ? data[pos++] : 0; }
  int16_t I16() {
    const uint16_t lo = U8(), hi = U8();
    return static_cast<int16_t>(lo | (hi << 8));
  }
  int32_t I32() {
    const uint32_t lo = static_cast<uint16_t>(I16()), hi = static_cast<uint16_t>(I16());
    return static_cast<int32_t>(lo | (hi << 16));
  }
  std::string_view Text() {
    size_t n = U8();
    if (n > size - pos) n = size - pos;
    std::string_view t(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return t;
  }
};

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

// The pixels of the screen inside a rectangle, off-screen pixels as 0.
std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.push_back(PixelAt(x, y));
  }
  return out;
}

void SaveAndRestore(Input& in) {
  const int16_t x1 = in.I16(), y1 = in.I16(), x2 = in.I16(), y2 = in.I16();
  const int32_t bytes = ImageBytes(x1, y1, x2, y2);
  if (bytes <= 0) Fault("ImageBytes not positive", x1, y1, x2, y2);
  if (bytes > kMaxBlock) return;
  const int lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1;
  const int ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
  if (static_cast<int64_t>(hx - lx + 1) * (hy - ly + 1) + 4 > bytes) Fault("ImageBytes too small", x1, y1, x2, y2);
  // Exactly the bytes ImageBytes asked for: the sanitizer sees any write past them.
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
  const std::vector<uint8_t> before = Region(lx, ly, hx, hy);
  SaveImage(x1, y1, x2, y2, buffer.data());
  // Scribble over the block, then put it back where it came from.
  SetDrawColour(in.I16());
  DrawLine(in.I16(), in.I16(), in.I16(), in.I16());
  DrawRectangle(static_cast<int16_t>(lx), static_cast<int16_t>(ly), static_cast<int16_t>(hx), static_cast<int16_t>(hy));
  RestoreImage(static_cast<int16_t>(lx), static_cast<int16_t>(ly), buffer.data(), 0);
  if (Region(lx, ly, hx, hy) != before) Fault("saved block did not restore exactly", x1, y1, x2, y2);
  // Saving the restored block again gives the same bytes.
  std::vector<uint8_t> again(static_cast<size_t>(bytes));
  SaveImage(x1, y1, x2, y2, again.data());
  if (again != buffer) Fault("second save differs", x1, y1, x2, y2);
  // And it may be put anywhere, with any operation, without touching memory outside the screen.
  RestoreImage(in.I16(), in.I16(), buffer.data(), in.I16());
}

void OneCall(Input& in, std::vector<uint8_t>& kept) {
  switch (in.U8() % 24) {
    case 0: {
      int16_t kind = in.I16(), mode = in.I16();
      OpenGraphics(kind, mode);
      break;
    }
    case 1: {  // one of the modes that exist, so most of these open
      static const int16_t kModes[][2] = {{0, 0}, {1, 2}, {1, 4}, {3, 1}, {4, 1}, {7, 0}, {9, 2}, {2, 5}};
      const auto& m = kModes[in.U8() % 8];
      int16_t kind = m[0], mode = m[1];
      OpenGraphics(kind, mode);
      break;
    }
    case 2: CloseGraphics(); break;
    case 3: GraphicsError(); break;
    case 4: SetDrawColour(in.I16()); break;
    case 5: SetBackgroundColour(in.I16()); BackgroundColour(); break;
    case 6: {
      const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
      DrawLine(a, b, c, d);
      break;
    }
    case 7: {
      const int16_t a = in.I16(), b = in.I16(), c = in.I16(), d = in.I16();
      DrawRectangle(a, b, c, d);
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
      kept.assign(static_cast<size_t>(bytes), 0);
      SaveImage(x1, y1, x2, y2, kept.data());
      break;
    }
    case 14: {
      const int16_t x = in.I16(), y = in.I16(), op = in.I16();
      if (!kept.empty()) RestoreImage(x, y, kept.data(), op);
      break;
    }
    case 15: Pause(in.I32()); break;
    case 16: AdvanceTimeline(in.I32(), in.U8() & 1 ? AdvanceKind::Pause : AdvanceKind::CursorDelay); break;
    case 17: ClearScreen(); break;
    case 18: SetTextScreen(in.I16()); break;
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

void CheckScreen() {
  const Screen& s = machine.screen;
  if (!machine.graphicsOpen) return;
  if (!s.mode) Fault("open screen without a mode");
  if (s.pixels.size() != static_cast<size_t>(s.width) * s.height) Fault("framebuffer size", s.width, s.height);
  for (uint8_t p : s.pixels) {
    if (p >= s.mode->colours) Fault("pixel beyond the mode's colours", p, s.mode->colours);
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
  std::vector<uint8_t> kept;
  for (int calls = 0; in.More() && calls < 128; ++calls) OneCall(in, kept);
  CheckScreen();
  if (observed) DetachObserver(&counter);
  return 0;
}
