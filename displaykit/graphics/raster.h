// Internal to the graphics library: writing pixels of the open screen.
//
// Usage: PutPixel(x, y, colour); RasterLine(x1, y1, x2, y2, colour);
// Both clip to the screen and mask the colour to the mode's colour count.
#pragma once

#include <cstdint>

void PutPixel(int x, int y, int16_t colour);
void RasterLine(int x1, int y1, int x2, int y2, int16_t colour);
