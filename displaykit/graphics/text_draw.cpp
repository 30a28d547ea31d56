// Text in the graphics modes. (Placeholder metrics until the fonts are generated.)
#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/text_cells.h"

void SetTextFont(int16_t font, int16_t direction, int16_t size) {
  machine.draw.font = font;
  machine.draw.direction = direction;
  machine.draw.size = size;
  TraceCall("SetTextFont", {font, direction, size});
}

int16_t TextWidth(std::string_view text) { return static_cast<int16_t>(8 * text.size()); }

void DrawText(std::string_view text) {
  machine.draw.penX = static_cast<int16_t>(machine.draw.penX + TextWidth(text));
  TraceTextCall("DrawText", {}, text, 0);
}

void DrawTextCell(int column, int row, uint8_t ch, uint8_t attr) {
  (void)column;
  (void)row;
  (void)ch;
  (void)attr;
}
