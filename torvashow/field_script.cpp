// Placeholder script until the field demonstration lands: starts and ends cleanly.
#include "torvashow/field_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "torvashow/demo_state.h"

namespace torvashow {

bool colourMode = false;

void ResetFieldDemo() {
  colourMode = false;
  ResetAdapterProfile();
  ResetPanelText();
  ResetCursor();
  ResetProgramHooks();
}

int RunFieldDemo() {
  ClearScreen();
  DetectAdapter();
  CloseGraphics();
  SetTextScreen(2);
  return 0;
}

}  // namespace torvashow
