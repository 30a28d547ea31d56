// The text console of the emulated PC: the 80 x 25 text screen, the text cursor, line output,
// and the low-intensity attribute.
//
// Usage:
//   ClearScreen(); PlaceTextCursor(1, 1); WriteConsoleLine("SORRY"); SetLowIntensity();
//
// A console line goes into the text screen and, while graphics is open, onto the graphics screen
// at the text cursor's cell (8x8 cells on CGA, 8x14 on EGA and Hercules); observers are told of
// it, and the host's console printer puts it on standard output (host/outputs/console_printer.h).
#pragma once

#include <cstdint>
#include <string_view>

void ClearScreen();
void SetTextScreen(int16_t mode);  // 2 = 80 x 25 black-and-white text, cleared (closes graphics)
void PlaceTextCursor(int16_t column, int16_t row);  // counted from 1
void WriteConsoleLine(std::string_view text);
void SetLowIntensity();
void SetNormalIntensity();
