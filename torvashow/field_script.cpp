// The direction-field demonstration, played once from start to end: opening panels, the field of
// flow lines, the panels about choosing a point, the flow curves through the points the crosshair
// glides to, the closing panels and the ending.
#include "torvashow/field_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "torvashow/demo_state.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_explorer.h"
#include "torvashow/field_window.h"
#include "torvashow/flow_tracer.h"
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
CurvePoint curvePoint;

void ResetCurvePoint() { curvePoint = CurvePoint{}; }

namespace {

// A panel line in the stroked font at the current panelY, which it advances.
void PanelLine(const char* text) { WritePanelText(1, panelY, text, kStrokeFont, 3); }

// A new, empty screen in the screenMode now in force.
void NewScreen() { SetScreenMode(); }

void OpeningPanels() {
  MarkScene(1, "Visualizing differential equations");
  panelY = 80;
  PanelLine("      With Torva      ");
  PanelLine("   You Can Visualize  ");
  PanelLine("DIFFERENTIAL EQUATIONS");
  Pause(2500);

  MarkScene(2, "Drawing flow lines");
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
  MarkScene(3, "The field of flow lines");
  ShowFieldScreen();
  Pause(4000);

  // The high-resolution mode stays: on CGA these panels are on the 640 x 200 screen.
  MarkScene(4, "Choosing a point");
  colourMode = true;
  NewScreen();
  panelY = 80;
  PanelLine("   You can choose     ");
  PanelLine("       a point        ");
  Pause(2500);

  MarkScene(5, "Drawing a flow curve through it");
  colourMode = true;
  NewScreen();
  panelY = 80;
  PanelLine(" and draw             ");
  PanelLine("   a flow curve       ");
  PanelLine("     through it.      ");
  Pause(3000);
}

// Glides the crosshair to the point, then (after an optional pause) traces the flow curve through it.
void GlideAndTrace(int16_t x, int16_t y, int32_t pauseBeforeTrace) {
  curvePoint.pointX = x;
  curvePoint.pointY = y;
  ScaleToAdapter(curvePoint.pointX, curvePoint.pointY);
  MoveCursorTo(curvePoint.pointX, curvePoint.pointY, curvePoint.zoomFactor);
  if (pauseBeforeTrace > 0) Pause(pauseBeforeTrace);
  TraceFlowCurve(curvePoint.pointX, curvePoint.pointY);
}

// Three flow curves over the field, the panel about curves without the field and the crosshair's
// coordinates, and the last curve on an empty bordered screen with the equation as its label.
void CurveScenes() {
  MarkScene(6, "Flow curves over the field");
  ShowFieldScreen();
  GlideAndTrace(300, 80, 1000);
  Pause(3000);
  GlideAndTrace(300, 130, 0);
  GlideAndTrace(214, 20, 0);
  Pause(4000);

  MarkScene(7, "Curves without the field");
  colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  NewScreen();
  panelY = 60;
  PanelLine("You can find curves   ");
  PanelLine("  without drawing     ");
  PanelLine("    the flow.         ");
  Pause(2000);
  PanelLine("You can read off      ");
  PanelLine("  coordinates of      ");
  PanelLine("     crosshairs.      ");
  Pause(3000);

  MarkScene(8, "A flow curve through a point");
  colourMode = false;
  adapterProfile.screenMode = kHighResGraphicsMode;
  NewScreen();
  curvePoint.pointX = 320;
  curvePoint.pointY = 100;
  ScaleToAdapter(curvePoint.pointX, curvePoint.pointY);
  DrawRectangle(0, 0, adapterProfile.maxX, adapterProfile.maxY);
  MoveCursorTo(curvePoint.pointX, curvePoint.pointY, curvePoint.zoomFactor);
  WritePanelText(2, TextRowY(23), "dy/dx = sin(x+y)", kBitmapFont, 15);
  TraceFlowCurve(curvePoint.pointX, curvePoint.pointY);
  Pause(4000);
}

void ClosingPanels() {
  MarkScene(9, "The maker");
  colourMode = true;
  NewScreen();  // screenMode is still the high-resolution mode
  panelY = 80;
  PanelLine("   KELMOR SOFTWARE    ");
  PanelLine("    TESSOLAVERDINE    ");
  Pause(4000);

  MarkScene(10, "Easy to use, educational, scientific");
  NewScreen();
  panelY = 80;
  PanelLine("    Easy to use       ");
  Pause(200);
  PanelLine("     Educational      ");
  Pause(200);
  PanelLine("      Scientific      ");
  Pause(3000);

  MarkScene(11, "How to reach the maker");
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

void StartUpFieldDemo() {
  ClearScreen();
  OpenDemonstrationWindow();
  colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  NewScreen();
  // The buffers are sized in the graphics mode in force, so they wait for the first screen.
  AllocCursorBuffers();
}

void ShowFieldScreen() {
  colourMode = false;
  adapterProfile.screenMode = kHighResGraphicsMode;
  NewScreen();
  DrawSlopeField();
}

void OpenDemonstrationWindow() {
  // The bounds come first: InitFieldWindow derives the scales from them.
  fieldWindow.xMin = -3.0;
  fieldWindow.xMax = 3.0;
  fieldWindow.yMin = -3.0;
  fieldWindow.yMax = 3.0;
  InitFieldWindow();
}

void ResetFieldDemo() {
  colourMode = false;
  ResetFieldWindow();
  ResetFehlbergTable();
  ResetAdapterProfile();
  ResetPanelText();
  ResetCursor();
  ResetProgramHooks();
  ResetCurvePoint();
  ResetFieldExplorer();
}

int RunFieldDemo() {
  StartUpFieldDemo();
  OpeningPanels();
  FieldScenes();
  CurveScenes();
  ClosingPanels();
  Ending();
  return 0;
}

}  // namespace torvashow
