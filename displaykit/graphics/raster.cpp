// Lines and rectangles: 1 pixel wide, both ends drawn, clipped to the screen.
#include "displaykit/graphics/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

// Quotients rounded towards minus and plus infinity (b > 0).
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
int64_t CeilDiv(int64_t a, int64_t b) { return a / b + (a % b != 0 && a > 0 ? 1 : 0); }

// The values of t for which start + step * t lies in [0, limit - 1] (step is +1 or -1).
void OnScreenRange(int64_t start, int step, int64_t limit, int64_t& lo, int64_t& hi) {
  if (step > 0) {
    lo = -start;
    hi = limit - 1 - start;
  } else {
    lo = start - (limit - 1);
    hi = start;
  }
}

}  // namespace

void PutPixel(int x, int y, int16_t colour) {
  Screen& s = machine.screen;
  if (!machine.graphicsOpen || x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.pixels[static_cast<size_t>(y) * s.width + x] = static_cast<uint8_t>(colour & (s.mode->colours - 1));
}

// The pixel set of a line is defined without regard to the screen: along the major axis (x when
// |dx| >= |dy|) every step i = 0..n sets one pixel, the minor coordinate being the start's plus
// minor(i) = round-half-up of i * m / n = floor((2 i m + n) / (2 n)), with n and m the major and
// minor extents. Clipping keeps exactly those pixels that fall on the screen. The major
// coordinate is linear in i and minor(i) is non-decreasing, so the steps on the screen form one
// range whose ends follow from the inequalities directly; only those steps are visited.
void RasterLine(int x1, int y1, int x2, int y2, int16_t colour) {
  if (!machine.graphicsOpen) return;
  const Screen& s = machine.screen;
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t n = xMajor ? dx : dy;
  const int64_t m = xMajor ? dy : dx;

  int64_t iLo = 0, iHi = n, lo, hi;
  if (xMajor) {
    OnScreenRange(x1, sx, s.width, lo, hi);
  } else {
    OnScreenRange(y1, sy, s.height, lo, hi);
  }
  iLo = std::max(iLo, lo);
  iHi = std::min(iHi, hi);

  int64_t minorLo, minorHi;  // the minor(i) values that put the pixel on the screen
  if (xMajor) {
    OnScreenRange(y1, sy, s.height, minorLo, minorHi);
  } else {
    OnScreenRange(x1, sx, s.width, minorLo, minorHi);
  }
  if (m == 0) {
    if (minorLo > 0 || minorHi < 0) return;
  } else {
    // minor(i) >= minorLo  <=>  2 i m + n >= 2 n minorLo
    iLo = std::max(iLo, CeilDiv(2 * n * minorLo - n, 2 * m));
    // minor(i) <= minorHi  <=>  2 i m + n <= 2 n (minorHi + 1) - 1
    iHi = std::min(iHi, FloorDiv(2 * n * (minorHi + 1) - n - 1, 2 * m));
  }

  if (iLo > iHi) return;
  // Every step in [iLo, iHi] lies on the screen, so the pixels are written directly. minor(i) is
  // carried from step to step: the numerator 2 i m + n grows by 2 m <= 2 n, so the quotient by
  // 2 n grows by at most one.
  const uint8_t value = static_cast<uint8_t>(colour & (s.mode->colours - 1));
  const int64_t twoN = 2 * n;
  int64_t minor = n == 0 ? 0 : (2 * iLo * m + n) / twoN;
  int64_t rest = n == 0 ? 0 : (2 * iLo * m + n) - minor * twoN;
  const int64_t majorStride = xMajor ? sx : static_cast<int64_t>(sy) * s.width;
  const int64_t minorStride = xMajor ? static_cast<int64_t>(sy) * s.width : sx;
  int64_t at = (y1 + sy * (xMajor ? minor : iLo)) * static_cast<int64_t>(s.width) + (x1 + sx * (xMajor ? iLo : minor));
  uint8_t* pixels = machine.screen.pixels.data();
  if (m == 0 && xMajor) {  // a horizontal run (frames, grids, the box's edges): one fill
    const int64_t count = iHi - iLo + 1;
    std::memset(pixels + (sx > 0 ? at : at - (count - 1)), value, static_cast<size_t>(count));
    return;
  }
  for (int64_t i = iLo;; ++i) {
    pixels[at] = value;
    if (i == iHi) break;
    at += majorStride;
    rest += 2 * m;
    if (rest >= twoN) {
      rest -= twoN;
      at += minorStride;
    }
  }
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!machine.graphicsOpen) machine.lastError = GraphicsErrorCode::NotOpen;
  RasterLine(x1, y1, x2, y2, machine.draw.colour);
  TraceCall("DrawLine", {x1, y1, x2, y2});
}

// The outline of the rectangle with both corners included, any corner order; each pixel is set
// once. A rectangle one pixel high or wide is a line, one with equal corners a single pixel.
void DrawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!machine.graphicsOpen) machine.lastError = GraphicsErrorCode::NotOpen;
  const int16_t c = machine.draw.colour;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  RasterLine(left, top, right, top, c);
  if (bottom != top) RasterLine(left, bottom, right, bottom, c);
  if (bottom - top >= 2) {
    RasterLine(left, top + 1, left, bottom - 1, c);
    if (right != left) RasterLine(right, top + 1, right, bottom - 1, c);
  }
  TraceCall("DrawRectangle", {x1, y1, x2, y2});
}
