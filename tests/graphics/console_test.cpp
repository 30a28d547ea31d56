/*
 * Checks the text console: where a line lands in the text cells, how the cursor moves and scrolls,
 * and how the same line is drawn as font pixels while a graphics screen is open. Each test starts
 * on a fresh machine with a call log attached, writes lines, and then compares the machine's
 * cells, its pixels or the lines that the log gathered. Cursor positions count from 1 with the
 * column first, while the cell array counts from 0 with the row first.
 */
#include "displaykit/graphics/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "displaykit/graphics/font_tables.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;

// A fresh machine whose console lines are observed (the host prints them; see the console printer).
class ConsoleFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshMachine();
    Observe();
  }
  // A fresh machine has no observers: attach the log again after opening a test screen.
  void Observe() { log_ = std::make_unique<CallLog>(); }
  // Joins the observed lines and adds the line ends itself, since the lines arrive without them.
  // Lines seen before the last Observe() are gone, because that call replaces the log.
  std::string Written() const {
    std::string s;
    for (const auto& line : log_->consoleLines) s += line + "\n";
    return s;
  }
  std::unique_ptr<CallLog> log_;
};

TEST_F(ConsoleFile, LowIntensityMarksTheTextCells) {
  WriteConsoleLine("plain");
  SetLowIntensity();
  WriteConsoleLine("SORRY, ABORTED DUE TO INSTABILITY.");
  SetNormalIntensity();
  WriteConsoleLine("again");
  EXPECT_EQ(Written(), "plain\nSORRY, ABORTED DUE TO INSTABILITY.\nagain\n");
  // The intensity is stored with each cell when it is written, so the later switch back to normal
  // leaves row 1 as it was.
  EXPECT_EQ(machine.text.cells[1][0].attr, kTextLowIntensity);
  EXPECT_EQ(machine.text.cells[2][0].attr, kTextNormal);
}

TEST_F(ConsoleFile, BytesReachTheObserversUnchanged) {
  // The literal is split before the b because a hex escape takes every hex digit that follows, and
  // b is one: joined up, it would read \xe9b.
  const std::string text = "a\x01\x7f\xe9" "b";
  WriteConsoleLine(text);
  EXPECT_EQ(Written(), text + "\n");
}

TEST_F(ConsoleFile, LineFillsTheTextScreenAndMovesTheCursorDown) {
  PlaceTextCursor(5, 3);
  WriteConsoleLine("HI");
  EXPECT_EQ(machine.text.cells[2][4].ch, 'H');
  EXPECT_EQ(machine.text.cells[2][5].ch, 'I');
  EXPECT_EQ(machine.console.column, 1);
  EXPECT_EQ(machine.console.row, 4);
  WriteConsoleLine(std::string(100, 'x'));  // cut at the screen's edge
  EXPECT_EQ(machine.text.cells[3][79].ch, 'x');
  // Columns run from 1 to 80 and rows from 1 to 25. The long line above moved the cursor from row
  // 4 to 5 only, so it did not wrap, and these three calls must leave it there.
  PlaceTextCursor(0, 3);  // out of range: ignored
  PlaceTextCursor(81, 3);
  PlaceTextCursor(1, 26);
  EXPECT_EQ(machine.console.row, 5);
}

TEST_F(ConsoleFile, LastRowScrolls) {
  PlaceTextCursor(1, 25);
  WriteConsoleLine("bottom");
  // Moving down from row 25 scrolls instead: the text goes up to cells[23], the last row is
  // blanked and the cursor stays on it.
  EXPECT_EQ(machine.console.row, 25);
  EXPECT_EQ(machine.text.cells[23][0].ch, 'b');
  EXPECT_EQ(machine.text.cells[24][0].ch, ' ');
}

TEST_F(ConsoleFile, LineIsDrawnOnTheGraphicsScreenAtTheCursorCell) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  Observe();
  PlaceTextCursor(2, 3);
  WriteConsoleLine("Ab");
  WriteConsoleLine("c");
  // Cells of 8 x 14 from (8, 28); the next line starts at column 1 of the following row.
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a font row is the leftmost pixel, so 0x80 >> x picks column x of the cell.
      const bool a = kBitmap14.rows['A'][y] & (0x80 >> x);
      const bool b = kBitmap14.rows['b'][y] & (0x80 >> x);
      const bool c = kBitmap14.rows['c'][y] & (0x80 >> x);
      ASSERT_EQ(PixelAt(8 + x, 28 + y), a ? 15 : 0);
      ASSERT_EQ(PixelAt(16 + x, 28 + y), b ? 15 : 0);
      ASSERT_EQ(PixelAt(x, 42 + y), c ? 15 : 0);
    }
  }
  EXPECT_EQ(Written(), "Ab\nc\n");
}

TEST_F(ConsoleFile, CgaCellsAreEightRowsOfTheEightPixelFace) {
  OpenTestScreen(InstalledAdapter::Cga, AdapterKind::Cga, 2);
  PlaceTextCursor(1, 2);
  // Low intensity does not change the pixels: lit ones are still expected as 3, the highest colour
  // of this mode.
  SetLowIntensity();
  WriteConsoleLine("Q");
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = kBitmap8.rows['Q'][y] & (0x80 >> x);
      ASSERT_EQ(PixelAt(x, 8 + y), on ? 3 : 0);
    }
  }
}

TEST_F(ConsoleFile, OpeningGraphicsHomesTheCursor) {
  PlaceTextCursor(10, 10);
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  EXPECT_EQ(machine.console.column, 1);
  EXPECT_EQ(machine.console.row, 1);
}

TEST_F(ConsoleFile, TextScreenModeTwoClosesGraphicsAndClears) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  // Set so that the check after SetTextScreen has something to find reset.
  SetLowIntensity();
  WriteConsoleLine("x");
  SetTextScreen(2);
  EXPECT_FALSE(machine.graphicsOpen);
  EXPECT_FALSE(machine.console.lowIntensity);
  EXPECT_EQ(machine.text.mode, 2);
  EXPECT_EQ(machine.text.cells[0][0].ch, ' ');
  EXPECT_EQ(machine.console.row, 1);
  WriteConsoleLine("y");  // graphics closed: text screen and output only
  EXPECT_EQ(machine.text.cells[0][0].ch, 'y');
  // Moves the cursor away from the corner, so that column 1 below can only come from ClearScreen.
  PlaceTextCursor(4, 4);
  ClearScreen();
  EXPECT_EQ(machine.text.cells[0][0].ch, ' ');
  EXPECT_EQ(machine.console.column, 1);
}

TEST_F(ConsoleFile, ConsoleLineIsTracedAndObserved) {
  CallLog& log = *log_;
  WriteConsoleLine("EGA/VGAWrong graphics adapter: program terminated.");
  ASSERT_EQ(log.Calls("ConsoleLine").size(), 1u);
  EXPECT_EQ(log.Calls("ConsoleLine")[0].text, "EGA/VGAWrong graphics adapter: program terminated.");
  ASSERT_EQ(log.consoleLines.size(), 1u);
}

}  // namespace
