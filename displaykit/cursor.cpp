#include "displaykit/cursor.h"

#include <algorithm>
#include <cstdlib>

#include "displaykit/adapter_profile.h"
#include "displaykit/coordinate_readout.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "displaykit/graphics/runtime.h"
#include "displaykit/program_hooks.h"

bool crosshairMode = false;
CursorBuffers cursorBuffers;

namespace {

// The box is always outlined in white; the crosshair uses whatever colour is current.
constexpr int16_t kBoxColour = 15;

// The crosshair's half sizes: 13 pixels across, 9 high, saved as a 13 x 9 block around its centre.
constexpr int16_t kArmX = 6;
constexpr int16_t kArmY = 4;

// The crosshair's block is saved (and put back) only where it lies clear of the left and top edges.
bool CrossBlockSaved(int16_t x, int16_t y) { return x >= kArmX && y >= kArmY; }

void* TakeImageBuffer(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return TakeHeap(static_cast<size_t>(ImageBytes(x1, y1, x2, y2)));
}

void DrawCursorAt(const CursorMotion& m) {
  if (crosshairMode) {
    DrawCrosshair(m.cursorX, m.cursorY);
  } else {
    DrawBox(m.cursorX, m.cursorY, m.boxWidth, m.boxHeight, kBoxColour);
  }
}

// A step moves by cursorStep along one axis, or wraps back to 0 when the box would come too
// close to the far edge; the cursor is put back before it moves and drawn again at the new place.
void StepAlong(CursorMotion& m, int16_t& position, int16_t extent, int16_t screenMax) {
  const bool wrap = position + extent > screenMax - m.cursorStep;
  EraseCursor(m.cursorX, m.cursorY, m.boxWidth, m.boxHeight);
  position = wrap ? int16_t{0} : static_cast<int16_t>(position + m.cursorStep);
  DrawCursorAt(m);
}

// One leg of the glide: count steps of one size, each followed by its readout and delay.
void Leg(CursorMotion& m, int count, int16_t step, bool down) {
  m.cursorStep = step;
  for (int i = 0; i < count; ++i) {
    if (down) {
      StepCursorDown(m);
    } else {
      StepCursorRight(m);
    }
    ShowCursorCoords(m);
    CursorDelay(machine.cursorDelayMs);
  }
}

}  // namespace

void ResetCursor() {
  crosshairMode = false;
  // The program never frees its buffers; only a test reset gives them back.
  std::free(cursorBuffers.topStrip);
  std::free(cursorBuffers.bottomStrip);
  std::free(cursorBuffers.leftStrip);
  std::free(cursorBuffers.rightStrip);
  std::free(cursorBuffers.crossBlock);
  cursorBuffers = CursorBuffers{};
}

void AllocCursorBuffers() {
  const int16_t maxX = adapterProfile.maxX;
  const int16_t maxY = adapterProfile.maxY;
  if (crosshairMode) {
    cursorBuffers.crossBlock = TakeImageBuffer(0, 0, 13, 9);
  } else {
    cursorBuffers.topStrip = TakeImageBuffer(0, 0, maxX, 1);
    cursorBuffers.bottomStrip = TakeImageBuffer(0, 0, maxX, 1);
    cursorBuffers.leftStrip = TakeImageBuffer(0, 0, 1, maxY);
    cursorBuffers.rightStrip = TakeImageBuffer(0, 0, 1, maxY);
  }
}

void DrawBox(int16_t x, int16_t y, int16_t w, int16_t h, int16_t colour) {
  const int16_t right = static_cast<int16_t>(x + w - 1);
  const int16_t bottom = static_cast<int16_t>(y + h - 1);
  SaveImage(x, y, right, static_cast<int16_t>(y + 1), cursorBuffers.topStrip);
  SaveImage(x, static_cast<int16_t>(y + h - 2), right, bottom, cursorBuffers.bottomStrip);
  SaveImage(x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1), static_cast<int16_t>(y + h - 2),
            cursorBuffers.leftStrip);
  SaveImage(static_cast<int16_t>(x + w - 2), static_cast<int16_t>(y + 1), right, bottom,
            cursorBuffers.rightStrip);
  SetDrawColour(colour);
  DrawRectangle(x, y, right, bottom);
}

void DrawCrosshair(int16_t x, int16_t y) {
  const int16_t maxX = adapterProfile.maxX;
  const int16_t maxY = adapterProfile.maxY;
  if (CrossBlockSaved(x, y)) {
    SaveImage(static_cast<int16_t>(x - kArmX), static_cast<int16_t>(y - kArmY),
              static_cast<int16_t>(x + kArmX), static_cast<int16_t>(y + kArmY), cursorBuffers.crossBlock);
  }
  // Arms are cut at the screen edges; one that would start on the left or top edge itself, or
  // beyond it, is left out.
  const int16_t left = static_cast<int16_t>(std::max(x - kArmX, 0));
  const int16_t right = static_cast<int16_t>(std::min(x + kArmX, static_cast<int>(maxX)));
  if (left > 0) DrawLine(left, y, right, y);
  const int16_t top = static_cast<int16_t>(std::max(y - kArmY, 0));
  const int16_t bottom = static_cast<int16_t>(std::min(y + kArmY, static_cast<int>(maxY)));
  if (top > 0) DrawLine(x, top, x, bottom);
}

void EraseCursor(int16_t x, int16_t y, int16_t w, int16_t h) {
  if (crosshairMode) {
    if (CrossBlockSaved(x, y)) {
      RestoreImage(static_cast<int16_t>(x - kArmX), static_cast<int16_t>(y - kArmY), cursorBuffers.crossBlock, 0);
    }
    return;
  }
  RestoreImage(x, y, cursorBuffers.topStrip, 0);
  RestoreImage(x, static_cast<int16_t>(y + h - 2), cursorBuffers.bottomStrip, 0);
  RestoreImage(x, static_cast<int16_t>(y + 1), cursorBuffers.leftStrip, 0);
  RestoreImage(static_cast<int16_t>(x + w - 2), static_cast<int16_t>(y + 1), cursorBuffers.rightStrip, 0);
}

void StepCursorRight(CursorMotion& motion) {
  StepAlong(motion, motion.cursorX, motion.boxWidth, adapterProfile.maxX);
}

void StepCursorDown(CursorMotion& motion) {
  StepAlong(motion, motion.cursorY, motion.boxHeight, adapterProfile.maxY);
}

void BeginCursorMotion(CursorMotion& motion) {
  motion = CursorMotion{};
  motion.eraseColour = BackgroundColour();
  const bool narrowColourScreen = adapterProfile.adapterKind == kCga && ProgramColourMode();
  motion.boxWidth = static_cast<int16_t>((narrowColourScreen ? adapterProfile.colourMaxX : adapterProfile.maxX) / 5);
  motion.boxHeight = static_cast<int16_t>(adapterProfile.maxY / 5);
}

void DrawCursor(const CursorMotion& motion) { DrawCursorAt(motion); }

void StepCursorTo(CursorMotion& motion, int16_t x, int16_t y) {
  // The readout changes while the cursor is off the screen, so that what the cursor saves is
  // always what is there without it: a cursor over the readout then puts back the readout shown
  // when it came, never the one before, and leaves no stale digits behind.
  EraseCursor(motion.cursorX, motion.cursorY, motion.boxWidth, motion.boxHeight);
  motion.cursorX = x;
  motion.cursorY = y;
  ShowCursorCoords(motion);
  DrawCursorAt(motion);
  CursorDelay(machine.cursorDelayMs);
}

void KeepCursorOnScreen(const CursorMotion& motion, int& x, int& y) {
  // The box's far edges are at x + w - 1 and y + h - 1; the crosshair's centre may go anywhere on
  // the screen (its arms are cut at the edges).
  const int maxX = crosshairMode ? adapterProfile.maxX : adapterProfile.maxX - motion.boxWidth + 1;
  const int maxY = crosshairMode ? adapterProfile.maxY : adapterProfile.maxY - motion.boxHeight + 1;
  x = std::clamp(x, 0, std::max(maxX, 0));
  y = std::clamp(y, 0, std::max(maxY, 0));
}

void MoveCursorTo(int16_t& x, int16_t& y, double& factor) {
  CursorMotion motion;
  BeginCursorMotion(motion);
  factor = kBoxZoomFactor;
  DrawCursor(motion);

  // 16-bit division truncates toward zero: a negative target gives no steps on its axis.
  Leg(motion, x / 10, 10, false);
  Leg(motion, x % 10, 1, false);
  Leg(motion, y / 5, 5, true);
  Leg(motion, y % 5, 1, true);

  x = motion.cursorX;
  y = motion.cursorY;
}
