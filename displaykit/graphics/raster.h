// Internal to the graphics library: writing pixels of the open screen.
//
// Usage: PutPixel(x, y, colour); RasterLine(x1, y1, x2, y2, colour);
// Both clip to the screen and mask the colour to the mode's colour count. RasterLine takes
// coordinates well beyond 16 bits (up to +-2^28; intermediates are 64-bit) and its cost grows
// with the pixels it sets on the screen, not with the line's length.
#pragma once

#include <cstdint>

void PutPixel(int x, int y, int16_t colour);
void RasterLine(int x1, int y1, int x2, int y2, int16_t colour);
