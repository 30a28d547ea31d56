/*
 * Turns an event into a cursor place and takes the cursor there in two calls: CursorTargetOf only
 * computes the place, StepCursorByHand draws. ShowCursorByHand comes first on each new screen,
 * because it sets the box size that the clamping in CursorTargetOf relies on. Both drawing calls
 * end by copying the new readout into exploreStatus.
 */
#include "displaykit/explore_cursor.h"

#include "displaykit/coordinate_readout.h"
#include "displaykit/panel_text.h"

namespace {

void ReportReadout(const CursorMotion& motion) {
  exploreStatus.readout = ShownReadout(motion);
  exploreStatus.precise = PreciseCoordinates(motion.cursorX, motion.cursorY);
}

}  // namespace

bool CursorTargetOf(const ExploreEvent& event, const CursorMotion& motion, int16_t& x, int16_t& y) {
  // A step past an edge is clamped, not refused: with maxX 639 the box is 127 wide and stops at
  // 513, so Shift+Right from 510 gives 513.
  int wantX = motion.cursorX;
  int wantY = motion.cursorY;
  if (event.kind == ExploreEvent::Kind::Key) {
    const KeyPress& k = event.key;
    if (k.alt) return false;
    const int step = k.shift ? kShiftArrowStep : kArrowStep;
    switch (k.key) {
      case Key::Left: wantX -= step; break;
      case Key::Right: wantX += step; break;
      case Key::Up: wantY -= step; break;
      case Key::Down: wantY += step; break;
      default: return false;
    }
  } else {
    wantX = event.x;
    wantY = event.y;
  }
  KeepCursorOnScreen(motion, wantX, wantY);
  x = static_cast<int16_t>(wantX);
  y = static_cast<int16_t>(wantY);
  return true;
}

void StepCursorByHand(CursorMotion& motion, int16_t x, int16_t y) {
  if (x == motion.cursorX && y == motion.cursorY) return;
  StepCursorTo(motion, x, y);
  ReportReadout(motion);
}

void ShowCursorByHand(CursorMotion& motion, int16_t x, int16_t y) {
  // The box size belongs to the screen: take it before keeping the box on that screen.
  BeginCursorMotion(motion);
  int placeX = x;
  int placeY = y;
  KeepCursorOnScreen(motion, placeX, placeY);
  motion.cursorX = static_cast<int16_t>(placeX);
  motion.cursorY = static_cast<int16_t>(placeY);
  // The readout first, as in every step by hand: the cursor saves it with the picture.
  ShowCursorCoords(motion);
  DrawCursor(motion);
  ReportReadout(motion);
}

std::string ShownReadout(const CursorMotion& motion) {
  // Two texts of 10 characters make 1 + 10 + 1 + 10 + 1 = 23, so the cut at 22 drops the closing
  // bracket.
  return ReadoutLine(motion.readoutTextX, motion.readoutTextY).substr(0, kPanelLineLength);
}
