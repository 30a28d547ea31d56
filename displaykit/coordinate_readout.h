// The running "(x,y)" readout of the cursor's world coordinates, in the lower-left corner.
//
// Usage (inside MoveCursorTo, after every step):
//   ShowCursorCoords(motion);   // erases the old readout, converts and draws the new one
//
// The conversion is the program's own: programHooks.pixelToWorld. Each number is written in
// fixed point with 4 decimals and cut to its first 10 characters; a value that rounds to zero
// shows no minus sign. The line goes at (1, TextRowY(24)) in the 8x8 font, colour 15.
#pragma once

#include <string>

#include "displaykit/cursor.h"

// Erase-and-redraw of the readout for the cursor position in motion; updates its two texts.
// Without a registered conversion it does nothing.
void ShowCursorCoords(CursorMotion& motion);

// The readout line for two number texts: "(" x "," y ")".
std::string ReadoutLine(const std::string& textX, const std::string& textY);

// The world point of pixel (x, y) for a person reading the status rather than the screen: as many
// decimals as tell it from its right and lower neighbours (at least the readout's 4, at most 16),
// "(6.288712,-0.015703)". "" without a registered conversion.
std::string PreciseCoordinates(int16_t x, int16_t y);
