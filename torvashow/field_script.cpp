// The direction-field demonstration, played once from start to end: opening panels, the field of
// flow lines, the panels about choosing a point, the closing panels and the ending.
#include "torvashow/field_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "torvashow/demo_state.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"
#include "torvashow/slope_field.h"

#ifndef TORVASHOW_CONTACT_LINE_1
#define TORVASHOW_CONTACT_LINE_1 "14 Orchard Lane"
#endif
#ifndef TORVASHOW_CONTACT_LINE_2
#define TORVASHOW_CONTACT_LINE_2 "Fairfield, OH 45014"
#endif
#ifndef TORVASHOW_CONTACT_LINE_3
#define TORVASHOW_CONTACT_LINE_3 "Tel. (555) 010-0199"
#endif
#ifndef TORVASHOW_CONTACT_LINE_4
#define TORVASHOW_CONTACT_LINE_4 "Ask for a free trial"
#endif

namespace torvashow {

bool colourMode = false;

namespace {

// A panel line in the stroked font at the current panelY, which it advances.
void PanelLine(const char* text) { WritePanelText(1, panelY, text, kStrokeFont, 3); }

// A new, empty screen in the screenMode now in force.
void NewScreen() { SetScreenMode(); }

void StartUp() {
  ClearScreen();
  fieldWindow.xMin = -3.0;
  fieldWindow.xMax = 3.0;
  fieldWindow.yMin = -3.0;
  fieldWindow.yMax = 3.0;
  InitFieldWindow();
  colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  NewScreen();
  // The crosshair's save buffer is allocated here, once the crosshair cursor is in the display kit.
}

void OpeningPanels() {
  panelY = 80;
  PanelLine("      With Torva      ");
  PanelLine("   You Can Visualize  ");
  PanelLine("DIFFERENTIAL EQUATIONS");
  Pause(2500);

  NewScreen();
  panelY = 80;
  PanelLine("     YOU CAN DRAW     ");
  PanelLine("      FLOW LINES      ");
  Pause(1000);
  PanelLine(" ");
  PanelLine("   dy/dx = sin(x+y)   ");
  Pause(2500);
}

void FieldScenes() {
  colourMode = false;
  adapterProfile.screenMode = kHighResGraphicsMode;
  NewScreen();
  DrawSlopeField();
  Pause(4000);

  // The high-resolution mode stays: on CGA these panels are on the 640 x 200 screen.
  colourMode = true;
  NewScreen();
  panelY = 80;
  PanelLine("   You can choose     ");
  PanelLine("       a point        ");
  Pause(2500);

  colourMode = true;
  NewScreen();
  panelY = 80;
  PanelLine(" and draw             ");
  PanelLine("   a flow curve       ");
  PanelLine("     through it.      ");
  Pause(3000);
}

// ---------------------------------------------------------------------------------------------
// The curve scenes go here, between the field scenes and the closing panels: the flow curves
// through the points the crosshair glides to, the panel about reading off the crosshair's
// coordinates, and the last curve on a bordered screen. They need the crosshair cursor, which
// the display kit does not have yet; until then the script goes straight on to the closing panels.
// ---------------------------------------------------------------------------------------------

void ClosingPanels() {
  colourMode = true;
  NewScreen();  // screenMode is still the high-resolution mode
  panelY = 80;
  PanelLine("   KELMOR SOFTWARE    ");
  PanelLine("    TESSOLAVERDINE    ");
  Pause(4000);

  NewScreen();
  panelY = 80;
  PanelLine("    Easy to use       ");
  Pause(200);
  PanelLine("     Educational      ");
  Pause(200);
  PanelLine("      Scientific      ");
  Pause(3000);

  NewScreen();
  WritePanelText(2, TextRowY(10), "Kelmor Software", kBitmapFont, 15);
  WritePanelText(2, TextRowY(12), TORVASHOW_CONTACT_LINE_1, kBitmapFont, 15);
  WritePanelText(2, TextRowY(14), TORVASHOW_CONTACT_LINE_2, kBitmapFont, 15);
  WritePanelText(2, TextRowY(16), TORVASHOW_CONTACT_LINE_3, kBitmapFont, 15);
  WritePanelText(2, TextRowY(18), TORVASHOW_CONTACT_LINE_4, kBitmapFont, 15);
  Pause(8000);
}

void Ending() {
  CloseGraphics();
  SetTextScreen(2);
}

}  // namespace

void ResetFieldDemo() {
  colourMode = false;
  ResetFieldWindow();
  ResetFehlbergTable();
  ResetAdapterProfile();
  ResetPanelText();
  ResetCursor();
  ResetProgramHooks();
}

int RunFieldDemo() {
  StartUp();
  OpeningPanels();
  FieldScenes();
  ClosingPanels();
  Ending();
  return 0;
}

}  // namespace torvashow
