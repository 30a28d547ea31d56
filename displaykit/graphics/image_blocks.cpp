// Saved blocks of the screen. Buffer layout: int16 width, int16 height, then width * height
// pixel indices row by row. Pixels of the rectangle that lie off the screen are saved as 0 and
// never written back, so a block round-trips exactly and nothing outside the framebuffer or the
// buffer is ever touched.
//
// The 16-bit header limits a block to 32767 x 32767 pixels. A rectangle wider or higher than
// that (its corners more than 32766 apart) keeps its top-left corner, the anchor RestoreImage
// puts it back at, and is cut at its right or bottom edge. ImageBytes reports the size of the
// cut block, so SaveImage never writes past the ImageBytes a caller allocated.
#include <algorithm>
#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

constexpr int32_t kHeaderBytes = 4;
constexpr int32_t kMaxBlockSide = 32767;

struct Block {
  int32_t x, y;  // top-left corner
  int32_t w, h;  // at most kMaxBlockSide each
};

Block BlockOf(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  return {left, top, std::min(right - left + 1, kMaxBlockSide), std::min(bottom - top + 1, kMaxBlockSide)};
}

int64_t BlockBytes(const Block& b) { return kHeaderBytes + static_cast<int64_t>(b.w) * b.h; }

// The columns [c0, c1) and rows [r0, r1) of a w x h block at (x, y) that lie on the open screen.
bool VisiblePart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t& c0, int32_t& c1, int32_t& r0,
                 int32_t& r1) {
  if (!machine.graphicsOpen) return false;
  const Screen& s = machine.screen;
  c0 = std::max(0, -x);
  c1 = std::min(w, s.width - x);
  r0 = std::max(0, -y);
  r1 = std::min(h, s.height - y);
  return c0 < c1 && r0 < r1;
}

}  // namespace

int32_t ImageBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t result = static_cast<int32_t>(BlockBytes(BlockOf(x1, y1, x2, y2)));
  TraceCall("ImageBytes", {x1, y1, x2, y2}, {result});
  return result;
}

void SaveImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  if (buffer) {
    const Block b = BlockOf(x1, y1, x2, y2);
    auto* out = static_cast<uint8_t*>(buffer);
    const int16_t hw = static_cast<int16_t>(b.w), hh = static_cast<int16_t>(b.h);
    std::memcpy(out, &hw, 2);
    std::memcpy(out + 2, &hh, 2);
    uint8_t* data = out + kHeaderBytes;
    std::memset(data, 0, static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
    int32_t c0, c1, r0, r1;
    if (VisiblePart(b.x, b.y, b.w, b.h, c0, c1, r0, r1)) {
      const Screen& s = machine.screen;
      for (int32_t row = r0; row < r1; ++row) {
        const uint8_t* src = &s.pixels[static_cast<size_t>(b.y + row) * s.width + (b.x + c0)];
        std::memcpy(data + static_cast<size_t>(row) * b.w + c0, src, static_cast<size_t>(c1 - c0));
      }
    }
  }
  TraceCall("SaveImage", {x1, y1, x2, y2});
}

void RestoreImage(int16_t x, int16_t y, const void* buffer, int16_t op) {
  if (buffer) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    int16_t w, h;
    std::memcpy(&w, in, 2);
    std::memcpy(&h, in + 2, 2);
    const uint8_t* data = in + kHeaderBytes;
    int32_t c0, c1, r0, r1;
    if (w > 0 && h > 0 && VisiblePart(x, y, w, h, c0, c1, r0, r1)) {
      Screen& s = machine.screen;
      const uint8_t mask = static_cast<uint8_t>(s.mode->colours - 1);
      for (int32_t row = r0; row < r1; ++row) {
        const uint8_t* p = data + static_cast<size_t>(row) * w + c0;
        uint8_t* dst = &s.pixels[static_cast<size_t>(y + row) * s.width + (x + c0)];
        for (int32_t col = c0; col < c1; ++col, ++p, ++dst) {
          switch (op) {
            case 1: *dst = static_cast<uint8_t>((*dst ^ *p) & mask); break;
            case 2: *dst = static_cast<uint8_t>((*dst | *p) & mask); break;
            case 3: *dst = static_cast<uint8_t>((*dst & *p) & mask); break;
            case 4: *dst = static_cast<uint8_t>(~*p & mask); break;
            default: *dst = static_cast<uint8_t>(*p & mask); break;
          }
        }
      }
    }
  }
  TraceCall("RestoreImage", {x, y, op});
}
