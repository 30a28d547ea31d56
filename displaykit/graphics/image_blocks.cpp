// Saved blocks of the screen. Buffer layout: uint16 width - 1, uint16 height - 1 (a rectangle
// of 16-bit corners may be up to 65536 pixels wide), then width * height pixel indices row by
// row. Pixels of the rectangle that lie off the screen are saved as 0 and never written back,
// so any rectangle round-trips exactly and nothing outside the framebuffer or the buffer is ever
// touched.
#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {
constexpr int32_t kHeaderBytes = 4;

void Normalise(int16_t& a, int16_t& b) {
  if (a > b) {
    int16_t t = a;
    a = b;
    b = t;
  }
}
}  // namespace

int32_t ImageBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Normalise(x1, x2);
  Normalise(y1, y2);
  const int32_t w = static_cast<int32_t>(x2) - x1 + 1;
  const int32_t h = static_cast<int32_t>(y2) - y1 + 1;
  const int64_t bytes = kHeaderBytes + static_cast<int64_t>(w) * h;
  // Blocks are limited to what a 16-bit size can describe, like the library's own buffers.
  const int32_t result = bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
  TraceCall("ImageBytes", {x1, y1, x2, y2}, {result});
  return result;
}

void SaveImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  const int32_t ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
  Normalise(x1, x2);
  Normalise(y1, y2);
  const int32_t w = static_cast<int32_t>(x2) - x1 + 1;
  const int32_t h = static_cast<int32_t>(y2) - y1 + 1;
  if (buffer) {
    auto* out = static_cast<uint8_t*>(buffer);
    const uint16_t hw = static_cast<uint16_t>(w - 1), hh = static_cast<uint16_t>(h - 1);
    std::memcpy(out, &hw, 2);
    std::memcpy(out + 2, &hh, 2);
    uint8_t* p = out + kHeaderBytes;
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t col = 0; col < w; ++col) *p++ = PixelAt(x1 + col, y1 + row);
    }
  }
  TraceCall("SaveImage", {ax1, ay1, ax2, ay2});
}

void RestoreImage(int16_t x, int16_t y, const void* buffer, int16_t op) {
  Screen& s = machine.screen;
  if (buffer && machine.graphicsOpen) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint16_t w1, h1;
    std::memcpy(&w1, in, 2);
    std::memcpy(&h1, in + 2, 2);
    const int32_t w = int32_t{w1} + 1, h = int32_t{h1} + 1;
    const uint8_t* p = in + kHeaderBytes;
    const uint8_t mask = static_cast<uint8_t>(s.mode->colours - 1);
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t col = 0; col < w; ++col, ++p) {
        const int32_t px = x + col, py = y + row;
        if (px < 0 || py < 0 || px >= s.width || py >= s.height) continue;
        uint8_t& dst = s.pixels[static_cast<size_t>(py) * s.width + px];
        switch (op) {
          case 1: dst = static_cast<uint8_t>((dst ^ *p) & mask); break;
          case 2: dst = static_cast<uint8_t>((dst | *p) & mask); break;
          case 3: dst = static_cast<uint8_t>((dst & *p) & mask); break;
          case 4: dst = static_cast<uint8_t>(~*p & mask); break;
          default: dst = static_cast<uint8_t>(*p & mask); break;
        }
      }
    }
  }
  TraceCall("RestoreImage", {x, y, op});
}
