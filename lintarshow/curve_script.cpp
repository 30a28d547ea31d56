#include "lintarshow/curve_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "lintarshow/demo_state.h"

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
}

void InitCurveDemo() {
  adapterProfile.backgroundColour = 0;
  DetectAdapter();
  crosshairMode = false;
  colourMode = false;
  programHooks.colourMode = &colourMode;
}

int RunCurveDemo() {
  InitCurveDemo();
  ColourScene();

  TitleScene();
  ProductFamilyScene();

  Ending();
  return 0;
}

}  // namespace lintarshow
