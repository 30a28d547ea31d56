// Internal to the graphics library: console characters drawn on the graphics screen.
//
// Usage: DrawTextCell(column, row, 'A', kTextNormal);   // column, row counted from 1
// The cell is 8 pixels wide and as high as the open mode's cellHeight (8 on CGA, 14 on EGA
// and Hercules); it is drawn opaque: the letter in the mode's highest colour (grey for low
// intensity where the mode has one), the rest of the cell in colour 0.
#pragma once

#include <cstdint>

void DrawTextCell(int column, int row, uint8_t ch, uint8_t attr);
