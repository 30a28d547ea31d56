#include "lintarshow/curve_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"

#ifndef LINTARSHOW_COPYRIGHT_LINE
#define LINTARSHOW_COPYRIGHT_LINE "(C) Kelmor Software"
#endif
#ifndef LINTARSHOW_AUTHOR_LINE
#define LINTARSHOW_AUTHOR_LINE "Written by L. Marden"
#endif

namespace lintarshow {

bool colourMode = false;

namespace {

// A panel line at the current panelY.
void Line(int16_t x, const char* text, int16_t font, int16_t colour) {
  WritePanelText(x, panelY, text, font, colour);
}

void ColourScene() {
  colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
}

void TitleScene() {
  panelY = 50;
  Line(0, "   Kelmor  Software   ", 3, 3);
  Line(0, "    Tessolaverdine    ", 3, 3);
  Line(0, " ", 3, 3);
  Line(0, " ", 3, 3);
  Line(8, LINTARSHOW_COPYRIGHT_LINE, 0, 15);
  Line(8, LINTARSHOW_AUTHOR_LINE, 0, 15);
  Pause(4000);
}

void ProductFamilyScene() {
  SetScreenMode();
  panelY = 80;
  Line(0, "     LINTAR           ", 3, 3);
  Line(0, "        MOXEL         ", 3, adapterProfile.adapterKind == kHercules ? 1 : 2);
  Line(0, "            TORVA     ", 3, 1);
  Pause(4000);
}

void RectangularScene() {
  SetScreenMode();
  panelY = 0;
  Line(0, "WITH LINTAR YOU CAN   ", 3, 3);
  Line(0, "  GRAPH IN            ", 3, 3);
  Line(0, "     RECTANGULAR      ", 3, 3);
  Line(0, "     COORDINATES      ", 3, 3);
  Pause(500);
  Line(0, " ", 3, 3);
  Line(0, "    Y = SIN(X)        ", 3, 3);
  Line(0, "    Y = SIN(4*X)      ", 3, 3);
  Pause(2500);
  ShowRectangularScreen();
  Pause(4000);
}

void PolarScene() {
  ColourScene();
  panelY = 60;
  Line(0, "     OR GRAPH IN      ", 3, 3);
  Line(0, "  POLAR COORDINATES   ", 3, 3);
  Line(0, " ", 3, 3);
  Line(0, "R = SIN(6*T)          ", 3, 3);
  Pause(2500);
  ShowPolarScreen();
  Pause(4000);
}

// Leaves colourMode false and the high-resolution screen open; the next scene must switch back.
void ParametricScene() {
  ColourScene();
  panelY = 60;
  Line(0, "OR GRAPH IN           ", 3, 3);
  Line(0, "PARAMETRIC COORDINATES", 3, 3);
  Line(0, "", 3, 3);  // draws nothing, but moves the next line down
  Line(0, "X = COS(3*T)          ", 3, 3);
  Line(0, "Y = SIN(5*T)          ", 3, 3);
  Pause(2500);
  ShowParametricScreen();
  Pause(4000);
}

void Ending() {
  CloseGraphics();
  SetTextScreen(2);
}

}  // namespace

void ResetCurveDemo() {
  colourMode = false;
  ResetAdapterProfile();
  ResetPanelText();
  ResetCursor();
  ResetProgramHooks();
  ResetPlotState();
  ResetPlotArena();
}

void InitCurveDemo() {
  adapterProfile.backgroundColour = 0;
  DetectAdapter();
  crosshairMode = false;
  colourMode = false;
  programHooks.colourMode = &colourMode;
  programHooks.pixelToWorld = &ZoomFramePixelToWorld;
  // Last: the plot colours depend on the adapter just detected.
  InitPlotState();
}

int RunCurveDemo() {
  InitCurveDemo();
  ColourScene();

  TitleScene();
  ProductFamilyScene();
  RectangularScene();
  PolarScene();
  ParametricScene();

  Ending();
  return 0;
}

}  // namespace lintarshow
