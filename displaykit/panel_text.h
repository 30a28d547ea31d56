// Panel lines and labels: every text the programs show in graphics mode.
//
// Usage:
//   panelY = 80;
//   WritePanelText(0, panelY, "     LINTAR           ", 3, 3);  // panelY advances 44 (20 on CGA)
//   WritePanelText(2, TextRowY(24), "y=sin(x)", 0, 15);          // a label in the 8x8 font
//   WriteLabelText(2, TextRowY(24), typedFormula, 0, 15);        // the same, never cut
//
// A panel line is cut to its 22 characters. A label is written whole (a formula that a person
// typed may be longer than a panel line); the screen edge clips it. Both advance panelY alike.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kPanelLineLength = 22;

extern int16_t panelY;  // y of the next panel line

void ResetPanelText();
void WritePanelText(int16_t x, int16_t y, std::string_view text, int16_t font, int16_t colour);
void WriteLabelText(int16_t x, int16_t y, std::string_view text, int16_t font, int16_t colour);
