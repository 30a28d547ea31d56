#include "torvashow/field_explorer.h"

#include "displaykit/explore_cursor.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "torvashow/field_script.h"
#include "torvashow/flow_tracer.h"

namespace torvashow {

FieldExplorer fieldExplorer;

void ResetFieldExplorer() { fieldExplorer = FieldExplorer{}; }

namespace {

// The flow curves are drawn in this colour, the one the readout leaves set after every step.
constexpr int16_t kCurveColour = 15;

CursorMotion& Crosshair() { return fieldExplorer.crosshair; }

// The crosshair is saved with what lay under it before the curve existed: it is put back first,
// so that its next step does not wipe the curve there, and drawn again over the curve. Both are
// white, so the screen shows what the script's crosshair under its curve shows.
void TraceThroughCrosshair() {
  CursorMotion& m = Crosshair();
  EraseCursor(m.cursorX, m.cursorY, m.boxWidth, m.boxHeight);
  TraceFlowCurve(m.cursorX, m.cursorY);
  DrawCursor(m);
}

void ClearCurves() {
  ShowFieldScreen();
  SetDrawColour(kCurveColour);  // the crosshair drawn next, as after any step, not in the field's colour
  ShowCursorByHand(Crosshair(), Crosshair().cursorX, Crosshair().cursorY);
}

}  // namespace

int RunFieldExplorer(bool fromScript) {
  fieldExplorer = FieldExplorer{};
  exploreStatus.active = true;
  exploreStatus.level = -1;
  if (!fromScript) StartUpFieldDemo();
  ShowFieldScreen();
  ShowCursorByHand(Crosshair(), 0, 0);

  ExploreEvent event;
  while (NextExploreEvent(event)) {
    int16_t x = 0;
    int16_t y = 0;
    if (CursorTargetOf(event, Crosshair(), x, y)) StepCursorByHand(Crosshair(), x, y);
    if (event.kind == ExploreEvent::Kind::PointerClick) {
      TraceThroughCrosshair();
    } else if (event.kind == ExploreEvent::Kind::Key && !event.key.alt) {
      if (event.key.key == Key::Enter) TraceThroughCrosshair();
      if (IsChar(event.key, 'c')) ClearCurves();
    }
  }
  exploreStatus.active = false;
  return 0;
}

}  // namespace torvashow
