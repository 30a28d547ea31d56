// Lines and rectangles: 1 pixel wide, both ends drawn, clipped to the screen.
#include "displaykit/graphics/raster.h"

#include <cstdlib>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

void PutPixel(int x, int y, int16_t colour) {
  Screen& s = machine.screen;
  if (!machine.graphicsOpen || x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.pixels[static_cast<size_t>(y) * s.width + x] = static_cast<uint8_t>(colour & (s.mode->colours - 1));
}

// The pixel set of a line is defined without regard to the screen: along the major axis every
// step i = 0..n sets one pixel, the minor coordinate being the start's plus round-half-up of
// i * minor / n. Clipping keeps exactly those pixels that fall on the screen.
void RasterLine(int x1, int y1, int x2, int y2, int16_t colour) {
  if (!machine.graphicsOpen) return;
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const int64_t n = dx >= dy ? dx : dy;
  const int64_t m = dx >= dy ? dy : dx;
  for (int64_t i = 0; i <= n; ++i) {
    const int64_t minor = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
    const int64_t x = x1 + sx * (dx >= dy ? i : minor);
    const int64_t y = y1 + sy * (dx >= dy ? minor : i);
    PutPixel(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!machine.graphicsOpen) machine.lastError = GraphicsErrorCode::NotOpen;
  RasterLine(x1, y1, x2, y2, machine.draw.colour);
  TraceCall("DrawLine", {x1, y1, x2, y2});
}

void DrawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!machine.graphicsOpen) machine.lastError = GraphicsErrorCode::NotOpen;
  const int16_t c = machine.draw.colour;
  RasterLine(x1, y1, x2, y1, c);
  RasterLine(x2, y1, x2, y2, c);
  RasterLine(x2, y2, x1, y2, c);
  RasterLine(x1, y2, x1, y1, c);
  TraceCall("DrawRectangle", {x1, y1, x2, y2});
}
