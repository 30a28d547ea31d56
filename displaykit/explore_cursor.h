// The cursor driven by hand in explore mode: the place an arrow key or the pointer asks for, the
// step that takes the cursor there, and its readout reported to the host's status line.
//
// Usage (an explorer):
//   ShowCursorByHand(cursor, 0, 0);                 // on the screen just drawn, with its readout
//   int16_t x, y;
//   if (CursorTargetOf(event, cursor, x, y)) StepCursorByHand(cursor, x, y);
//
// Arrows ask for one pixel, Shift+arrows for ten; the pointer (moved or clicked) for the pixel it
// is over. Every place is kept on the screen as KeepCursorOnScreen says.
#pragma once

#include <cstdint>
#include <string>

#include "displaykit/cursor.h"
#include "displaykit/explore_input.h"

// Pixels an arrow moves the cursor, plain and with Shift.
inline constexpr int kArrowStep = 1;
inline constexpr int kShiftArrowStep = 10;

// The place the event asks the cursor to go to, on the screen; false for an event that does not
// move the cursor (any other key, or an arrow with Alt held).
bool CursorTargetOf(const ExploreEvent& event, const CursorMotion& motion, int16_t& x, int16_t& y);

// One step of the cursor to (x, y), as a glide makes it, and the new readout in the status. A
// place the cursor already has is no move: nothing is drawn and no time passes.
void StepCursorByHand(CursorMotion& motion, int16_t x, int16_t y);

// The cursor on a screen just drawn: started afresh at (x, y), kept on the screen (whose box size
// may differ from the last one's), its readout drawn and reported.
void ShowCursorByHand(CursorMotion& motion, int16_t x, int16_t y);

// The readout line as the screen shows it (the panel writer cuts a line after 22 characters).
std::string ShownReadout(const CursorMotion& motion);
