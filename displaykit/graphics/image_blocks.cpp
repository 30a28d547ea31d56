// Saved blocks of the screen. Buffer layout: uint16 width - 1, uint16 height - 1 (a rectangle of
// 16-bit corners may be up to 65536 pixels wide or high), then width * height pixel indices row
// by row. Pixels of the rectangle that lie off the screen are saved as 0 and never written back,
// so a block round-trips exactly and nothing outside the framebuffer or the buffer is ever
// touched.
//
// A block holds at most kMaxBlockPixels pixels (many times any screen of the machine). A larger
// rectangle keeps its top-left corner, the anchor RestoreImage puts it back at, and its width,
// and is cut at the bottom. ImageBytes reports the size of the cut block, so SaveImage never
// writes past the ImageBytes a caller allocated.
#include <algorithm>
#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

constexpr int32_t kHeaderBytes = 4;
constexpr int64_t kMaxBlockPixels = int64_t{64} << 20;

struct Block {
  int32_t x, y;  // top-left corner
  int32_t w, h;  // 1..65536 each, w * h at most kMaxBlockPixels
};

Block BlockOf(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int32_t w = right - left + 1;
  const int32_t h = static_cast<int32_t>(std::min<int64_t>(bottom - top + 1, kMaxBlockPixels / w));
  return {left, top, w, h};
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

// One row of a saved block. The box cursor saves strips two pixels wide, a row at a time, where
// a library call per row would cost more than the copy.
void CopyRow(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n == 2) {
    std::memcpy(dst, src, 2);
  } else {
    std::memcpy(dst, src, n);
  }
}

// The visible rows of a block put back with an operation: the operation is chosen once per
// block, each row is a plain pass the compiler can vectorise, and the box cursor's strips two
// pixels wide cost no call per row.
template <typename Combine>
void CombineRows(uint8_t* dst, size_t dstStride, const uint8_t* src, size_t srcStride, int32_t rows, size_t n,
                 Combine combine) {
  for (int32_t row = 0; row < rows; ++row, dst += dstStride, src += srcStride) {
    for (size_t i = 0; i < n; ++i) dst[i] = combine(dst[i], src[i]);
  }
}

void CombineBlock(uint8_t* dst, size_t dstStride, const uint8_t* src, size_t srcStride, int32_t rows, size_t n,
                  uint8_t mask, int16_t op) {
  switch (op) {
    case 1:
      CombineRows(dst, dstStride, src, srcStride, rows, n,
                  [mask](uint8_t d, uint8_t p) { return static_cast<uint8_t>((d ^ p) & mask); });
      break;
    case 2:
      CombineRows(dst, dstStride, src, srcStride, rows, n,
                  [mask](uint8_t d, uint8_t p) { return static_cast<uint8_t>((d | p) & mask); });
      break;
    case 3:
      CombineRows(dst, dstStride, src, srcStride, rows, n,
                  [mask](uint8_t d, uint8_t p) { return static_cast<uint8_t>((d & p) & mask); });
      break;
    case 4:
      CombineRows(dst, dstStride, src, srcStride, rows, n,
                  [mask](uint8_t, uint8_t p) { return static_cast<uint8_t>(~p & mask); });
      break;
    default:
      CombineRows(dst, dstStride, src, srcStride, rows, n,
                  [mask](uint8_t, uint8_t p) { return static_cast<uint8_t>(p & mask); });
      break;
  }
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
    const uint16_t hw = static_cast<uint16_t>(b.w - 1), hh = static_cast<uint16_t>(b.h - 1);
    std::memcpy(out, &hw, 2);
    std::memcpy(out + 2, &hh, 2);
    uint8_t* data = out + kHeaderBytes;
    const size_t w = static_cast<size_t>(b.w);
    int32_t c0, c1, r0, r1;
    if (!VisiblePart(b.x, b.y, b.w, b.h, c0, c1, r0, r1)) {
      std::memset(data, 0, w * static_cast<size_t>(b.h));
    } else {
      // Only the off-screen parts are zeroed: a block far larger than the screen costs no more
      // than its rows above and below: each byte of the block is written once.
      const Screen& s = machine.screen;
      std::memset(data, 0, static_cast<size_t>(r0) * w);
      const size_t n = static_cast<size_t>(c1 - c0);
      for (int32_t row = r0; row < r1; ++row) {
        uint8_t* line = data + static_cast<size_t>(row) * w;
        const uint8_t* src = &s.pixels[static_cast<size_t>(b.y + row) * s.width + (b.x + c0)];
        if (c0 > 0) std::memset(line, 0, static_cast<size_t>(c0));
        CopyRow(line + c0, src, n);
        if (static_cast<size_t>(c1) < w) std::memset(line + c1, 0, w - static_cast<size_t>(c1));
      }
      std::memset(data + static_cast<size_t>(r1) * w, 0, static_cast<size_t>(b.h - r1) * w);
    }
  }
  TraceCall("SaveImage", {x1, y1, x2, y2});
}

void RestoreImage(int16_t x, int16_t y, const void* buffer, int16_t op) {
  if (buffer) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint16_t w1, h1;
    std::memcpy(&w1, in, 2);
    std::memcpy(&h1, in + 2, 2);
    const int32_t w = int32_t{w1} + 1, h = int32_t{h1} + 1;
    const uint8_t* data = in + kHeaderBytes;
    int32_t c0, c1, r0, r1;
    if (VisiblePart(x, y, w, h, c0, c1, r0, r1)) {
      Screen& s = machine.screen;
      const uint8_t mask = static_cast<uint8_t>(s.mode->colours - 1);
      const size_t n = static_cast<size_t>(c1 - c0);
      CombineBlock(&s.pixels[static_cast<size_t>(y + r0) * s.width + (x + c0)], static_cast<size_t>(s.width),
                   data + static_cast<size_t>(r0) * w + c0, static_cast<size_t>(w), r1 - r0, n, mask, op);
    }
  }
  TraceCall("RestoreImage", {x, y, op});
}
