// The text console: text screen, cursor, line output, attribute.
#include "displaykit/graphics/console.h"

#include <cstring>

#include "displaykit/graphics/call_trace.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/text_cells.h"

namespace {

// Runs the text console on the shared machine record: it changes cells, cursor and intensity, then
// tells the observers. A line is written from the cursor with the intensity in force, and the
// cursor then goes to the start of the next row, scrolling at the bottom. Clearing homes the
// cursor but keeps the intensity; only setting the text screen resets that too.
void ClearText() {
  for (auto& row : machine.text.cells) {
    for (auto& cell : row) cell = TextCell{};
  }
  machine.console.column = 1;
  machine.console.row = 1;
}

void ScrollText() {
  // Source and destination overlap by 23 rows, so this must be memmove, not memcpy.
  std::memmove(&machine.text.cells[0], &machine.text.cells[1], sizeof(TextCell) * kTextColumns * (kTextRows - 1));
  for (auto& cell : machine.text.cells[kTextRows - 1]) cell = TextCell{};
}

}  // namespace

void ClearScreen() {
  ClearText();
  TraceCall("ClearScreen", {});
  NotifyScreenChanged();
}

void SetTextScreen(int16_t mode) {
  machine.graphicsOpen = false;
  machine.screen = Screen{};
  machine.text.mode = mode;
  machine.console.lowIntensity = false;
  ClearText();
  TraceCall("SetTextScreen", {mode});
  NotifyScreenChanged();
}

void PlaceTextCursor(int16_t column, int16_t row) {
  // An out-of-range position leaves the cursor where it was but is still traced. WriteConsoleLine
  // relies on this range when it indexes the cells.
  if (column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows) {
    machine.console.column = column;
    machine.console.row = row;
  }
  TraceCall("PlaceTextCursor", {column, row});
}

void WriteConsoleLine(std::string_view text) {
  const uint8_t attr = machine.console.lowIntensity ? kTextLowIntensity : kTextNormal;
  int column = machine.console.column;
  const int row = machine.console.row;
  for (unsigned char c : text) {
    // Text past column 80 is dropped, not wrapped; observers still get the whole line.
    if (column > kTextColumns) break;
    machine.text.cells[row - 1][column - 1] = TextCell{c, attr};
    if (machine.graphicsOpen) DrawTextCell(column, row, c, attr);
    ++column;
  }
  machine.console.column = 1;
  if (machine.console.row < kTextRows) {
    ++machine.console.row;
  } else {
    ScrollText();
  }
  TraceTextCall("ConsoleLine", {}, text, 0);
  NotifyConsoleLine(text, machine.console.lowIntensity);
}

void SetLowIntensity() {
  machine.console.lowIntensity = true;
  TraceCall("SetLowIntensity", {});
}

void SetNormalIntensity() {
  machine.console.lowIntensity = false;
  TraceCall("SetNormalIntensity", {});
}
