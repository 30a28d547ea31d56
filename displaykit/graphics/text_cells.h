// Internal to the graphics library: console characters drawn on the graphics screen.
//
// Usage: DrawTextCell(column, row, 'A', kTextNormal);   // column, row counted from 1
// The cell is 8 pixels wide and as high as the open mode's cellHeight (8 on CGA, 14 on EGA
// and Hercules), with its top-left at ((column - 1) * 8, (row - 1) * cellHeight); it shows the
// matching bitmap face (8x8 or 8x14; taller cells centre the 8x14 face). It is drawn opaque: the
// letter in the mode's highest colour (for low intensity, grey (7) where the mode has 16 colours;
// the other modes have no dimmer colour and keep the highest), the rest of the cell in colour 0.
// Parts of the cell off the screen are clipped.
#pragma once

#include <cstdint>

void DrawTextCell(int column, int row, uint8_t ch, uint8_t attr);
