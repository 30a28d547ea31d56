/*
 * Draws one line of text at the caller's x and y and moves the shared panelY on by the adapter's
 * line step. WritePanelText cuts the text and leaves the rest to WriteLabelText.
 */
#include "displaykit/panel_text.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"

int16_t panelY = 0;

void ResetPanelText() { panelY = 0; }

void WritePanelText(int16_t x, int16_t y, std::string_view text, int16_t font, int16_t colour) {
  WriteLabelText(x, y, text.substr(0, kPanelLineLength), font, colour);
}

void WriteLabelText(int16_t x, int16_t y, std::string_view line, int16_t font, int16_t colour) {
  int16_t size;
  if (adapterProfile.adapterKind != kCga) {
    size = 5;
    panelY = static_cast<int16_t>(panelY + 44);
  } else {
    size = 3;
    panelY = static_cast<int16_t>(panelY + 20);
  }
  // Font 0 is drawn at size 1, though panelY has already moved by the full step.
  if (font == 0) size = 1;
  SetDrawColour(colour);
  SetTextFont(font, 0, size);
  MovePen(x, y);
  DrawText(line);
}
