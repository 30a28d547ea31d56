#include "torvashow/field_explorer.h"

#include <cstring>
#include <iterator>

#include "displaykit/explore_cursor.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/text_prompt.h"
#include "formula/formula_definition.h"
#include "formula/formula_message.h"
#include "torvashow/field_script.h"
#include "torvashow/field_window.h"
#include "torvashow/flow_tracer.h"
#include "torvashow/user_equation.h"

namespace torvashow {

FieldExplorer fieldExplorer;

void ResetFieldExplorer() {
  if (fieldExplorer.typedEquationShown) {
    ReleaseFormula(userEquation.slope);
    userEquation = fieldExplorer.handedOver;
  }
  fieldExplorer = FieldExplorer{};
}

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

TextPrompt& Prompt() { return fieldExplorer.prompt; }

void OpenEquationPrompt() {
  OpenTextPrompt(Prompt(), kFormulaMaxLength);
  SetExploreMessage("type dy/dx = F, then Enter (Escape: back)");
}

// The typed equation in place of the one on show, its field drawn on the window on show as the
// command line's is; or the error on the prompt, which stays open for the text to be mended.
void DrawTypedEquation() {
  FormulaDefinition d;
  FormulaError error;
  if (!CompileDefinition(Prompt().text, DefinitionKind::Equation, d, error)) {
    ShowPromptError(Prompt(), FormulaErrorText(error, static_cast<size_t>(PromptColumns())), error.position);
    return;
  }
  RememberPromptText(Prompt());
  CloseTextPrompt(Prompt());
  if (fieldExplorer.typedEquationShown) {
    ReleaseFormula(userEquation.slope);  // typed before: ours to give back
  } else {
    fieldExplorer.handedOver = userEquation;
    fieldExplorer.typedEquationShown = true;
  }
  userEquation.given = true;
  userEquation.slope = d.formulas[0];
  std::memcpy(userEquation.label, d.labels[0], sizeof userEquation.label);
  userEquation.xMin = fieldWindow.xMin;
  userEquation.xMax = fieldWindow.xMax;
  userEquation.yMin = fieldWindow.yMin;
  userEquation.yMax = fieldWindow.yMax;
  ClearCurves();
}

void HandlePromptKey(const KeyPress& k) {
  switch (PromptKey(Prompt(), k)) {
    case PromptAction::Enter:
      DrawTypedEquation();
      return;
    case PromptAction::Cancel:
      CancelTextPrompt(Prompt());
      // The prompt drew in its own colours; the curves and the crosshair want theirs back.
      SetDrawColour(kCurveColour);
      return;
    case PromptAction::Edited:
    case PromptAction::None:
      return;
  }
}

void TraceKey(const KeyPress&) { TraceThroughCrosshair(); }
void ClearKey(const KeyPress&) { ClearCurves(); }
void OpenEquationPromptKey(const KeyPress&) { OpenEquationPrompt(); }

constexpr ExploreKey kKeys[] = {
    {{{Key::Left}, {Key::Right}, {Key::Up}, {Key::Down}},
     "move the crosshair (Shift: ten pixels); the pointer moves it too",
     nullptr},
    {{{Key::Enter}}, "trace the flow curve through the crosshair (a click there does the same)", &TraceKey},
    {{CharKey('c')}, "clear the flow curves", &ClearKey},
    {{CharKey('e')}, "type an equation of your own", &OpenEquationPromptKey},
};

}  // namespace

const ExploreKeyTable kFieldExploreKeys{kKeys, std::size(kKeys)};

int RunFieldExplorer(bool fromScript) {
  ResetFieldExplorer();
  exploreStatus.active = true;
  exploreStatus.level = -1;
  if (!fromScript) StartUpFieldDemo();
  ShowFieldScreen();
  ShowCursorByHand(Crosshair(), 0, 0);

  ExploreEvent event;
  while (NextExploreEvent(event)) {
    if (Prompt().open) {
      if (event.kind == ExploreEvent::Kind::Key) HandlePromptKey(event.key);
      continue;
    }
    int16_t x = 0;
    int16_t y = 0;
    if (CursorTargetOf(event, Crosshair(), x, y)) StepCursorByHand(Crosshair(), x, y);
    if (event.kind == ExploreEvent::Kind::PointerClick) {
      TraceThroughCrosshair();
    } else if (event.kind == ExploreEvent::Kind::Key) {
      const ExploreKey* entry = FindExploreKey(kFieldExploreKeys, event.key);
      if (entry && entry->handle) entry->handle(event.key);
    }
  }
  CloseTextPrompt(Prompt());  // left open by the last key: shown as it stands
  exploreStatus.active = false;
  return 0;
}

}  // namespace torvashow
