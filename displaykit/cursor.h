// The movable cursor over a drawing: a box (lintarshow) or a crosshair (torvashow). It glides
// from the top-left corner to a target, the coordinate readout following every step, and it
// saves what lies under it before it is drawn and puts that back before it moves (save-under).
//
// Usage:
//   crosshairMode = true;                      // chosen once at start-up
//   adapterProfile.screenMode = 4; SetScreenMode();
//   AllocCursorBuffers();                      // once, right after the first screen
//   int16_t x = 300, y = 80; double factor = 0;
//   MoveCursorTo(x, y, factor);                // x, y: where it stopped; factor: 5.0
//
//   CursorMotion hand;                         // a cursor moved by hand instead
//   BeginCursorMotion(hand); DrawCursor(hand); // at (0, 0) on the screen as it stands
//   StepCursorTo(hand, 10, 0);                 // one step: cursor, readout, delay
//
// The crosshair saves its block only where x > 5 and y > 3. Along row 0, where every glide
// starts, its horizontal arm is drawn but never put back, so a glide leaves a line there (and,
// by the same rule, an arm drawn at y 1..3 or x 0..5 stays on the screen).
#pragma once

#include <cstdint>
#include <string>

extern bool crosshairMode;  // false = box, true = crosshair

// Save buffers, taken from the heap once by AllocCursorBuffers and kept to the end of the run.
// Only the chosen kind's buffers are allocated; the others stay null.
struct CursorBuffers {
  void* topStrip = nullptr;     // box: 2 rows of the full screen width
  void* bottomStrip = nullptr;
  void* leftStrip = nullptr;    // box: 2 columns of the full screen height
  void* rightStrip = nullptr;
  void* crossBlock = nullptr;   // crosshair: a 14 x 10 block
};

extern CursorBuffers cursorBuffers;

// The longest number text of the readout.
inline constexpr int kReadoutTextLength = 10;

// The state of one MoveCursorTo call, which its step routines and the readout work on.
struct CursorMotion {
  int16_t cursorX = 0;      // the box's top-left corner, or the crosshair's centre
  int16_t cursorY = 0;
  int16_t cursorStep = 0;   // pixels per step of the current leg
  int16_t boxWidth = 0;     // the box size; the crosshair uses it only in the wrap test
  int16_t boxHeight = 0;
  std::string readoutTextX;  // the two number texts now shown (at most 10 characters each)
  std::string readoutTextY;
  int16_t eraseColour = 0;  // the background colour read when the call began
};

// Back to the start state. Frees the buffers too, so that tests can allocate afresh.
void ResetCursor();

// Takes the buffers of the current kind, sized with ImageBytes for maxX and maxY in the mode in
// force now. Running out of heap ends the program through the run time's out-of-memory stop.
void AllocCursorBuffers();

// Saves the four 2-pixel edge strips of the w x h rectangle at (x, y), then outlines it in colour.
void DrawBox(int16_t x, int16_t y, int16_t w, int16_t h, int16_t colour);
// Saves the block around (x, y) where it can, then draws the 13 x 9 crosshair in the current
// drawing colour; arms near the left and top edges are left out, near the right and bottom cut.
void DrawCrosshair(int16_t x, int16_t y);
// Puts back what the last DrawBox or DrawCrosshair at that place saved.
void EraseCursor(int16_t x, int16_t y, int16_t w, int16_t h);

// The box is a fifth of the screen in each direction: enlarging its region by this factor fills
// the screen.
inline constexpr double kBoxZoomFactor = 5.0;

// Glides the cursor from (0, 0) to the target in steps of 10 and 1 to the right, then 5 and 1
// down, with a readout and one CursorDelay after every step. Returns the stop position in x, y
// (a wrap at the right or bottom edge may send it back towards 0) and kBoxZoomFactor in factor.
// The cursor and its readout stay drawn.
void MoveCursorTo(int16_t& x, int16_t& y, double& factor);

// One step of MoveCursorTo on its state (only MoveCursorTo calls them).
void StepCursorRight(CursorMotion& motion);
void StepCursorDown(CursorMotion& motion);

// A motion afresh on the screen as it stands now: at (0, 0), no readout shown yet, the background
// colour read now, the box size of this screen. Draws nothing. Every glide starts this way; a
// cursor driven by hand starts so on each new screen.
void BeginCursorMotion(CursorMotion& motion);

// Draws the cursor at the motion's place, saving what lies under it first.
void DrawCursor(const CursorMotion& motion);

// One step to any place, with what a glide step does: the cursor put back, its readout redrawn for
// (x, y), the cursor drawn there, one CursorDelay. Unlike a glide step, the readout is redrawn
// before the cursor is drawn: a cursor that may be taken anywhere also meets the readout, and
// must not save the digits that the readout is about to change.
void StepCursorTo(CursorMotion& motion, int16_t x, int16_t y);

// Moves a wished-for position onto the screen: the whole box stays on it, or the crosshair's
// centre does.
void KeepCursorOnScreen(const CursorMotion& motion, int& x, int& y);
