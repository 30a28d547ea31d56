#include "lintarshow/curve_script.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "lintarshow/curve_explorer.h"
#include "lintarshow/demo_screens.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/enlargement.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"

#ifndef LINTARSHOW_COPYRIGHT_LINE
#define LINTARSHOW_COPYRIGHT_LINE "Copyright (C) 1988"
#endif
#ifndef LINTARSHOW_AUTHOR_LINE
#define LINTARSHOW_AUTHOR_LINE "Written by L. Marden"
#endif

namespace lintarshow {

bool colourMode = false;
ZoomBox zoomBox;
ScriptScreen scriptScreen;

void ResetZoomBox() {
  zoomBox = ZoomBox{};
}

void ResetScriptScreen() {
  scriptScreen = ScriptScreen{};
}

namespace {

// A panel line at the current panelY.
void Line(int16_t x, const char* text, int16_t font, int16_t colour) {
  WritePanelText(x, panelY, text, font, colour);
}

// A new, empty screen in the screenMode now in force: no plot is on show.
void NewScreen() {
  SetScreenMode();
  scriptScreen.plotOnShow = nullptr;
}

void ColourScene() {
  colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  NewScreen();
}

// A plot screen: the routine draws the frame that sceneFrame designates.
void PlotScreen(void (*show)()) {
  show();
  scriptScreen.plotOnShow = plotState.sceneFrame;
}

void TitleScene() {
  MarkScene(1, "Title");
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
  MarkScene(2, "The product family");
  NewScreen();
  panelY = 80;
  Line(0, "     LINTAR           ", 3, 3);
  Line(0, "        MOXEL         ", 3, adapterProfile.adapterKind == kHercules ? 1 : 2);
  Line(0, "            TORVA     ", 3, 1);
  Pause(4000);
}

void RectangularScene() {
  MarkScene(3, "Rectangular coordinates");
  NewScreen();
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
  PlotScreen(&ShowRectangularScreen);
  Pause(4000);
}

void PolarScene() {
  MarkScene(4, "Polar coordinates");
  ColourScene();
  panelY = 60;
  Line(0, "     OR GRAPH IN      ", 3, 3);
  Line(0, "  POLAR COORDINATES   ", 3, 3);
  Line(0, " ", 3, 3);
  Line(0, "R = SIN(6*T)          ", 3, 3);
  Pause(2500);
  PlotScreen(&ShowPolarScreen);
  Pause(4000);
}

// Leaves colourMode false and the high-resolution screen open; the next scene must switch back.
void ParametricScene() {
  MarkScene(5, "Parametric coordinates");
  ColourScene();
  panelY = 60;
  Line(0, "OR GRAPH IN           ", 3, 3);
  Line(0, "PARAMETRIC COORDINATES", 3, 3);
  Line(0, "", 3, 3);  // draws nothing, but moves the next line down
  Line(0, "X = COS(3*T)          ", 3, 3);
  Line(0, "Y = SIN(5*T)          ", 3, 3);
  Pause(2500);
  PlotScreen(&ShowParametricScreen);
  Pause(4000);
}

// Targets are given for the 320x200 colour screen; the correction, if any, comes after the
// rescaling. The cursor returns where it stopped, and the factor.
struct BoxCorrection {
  int16_t dx = 0;
  int16_t dy = 0;
};

void MoveBox(int16_t targetX, int16_t targetY, BoxCorrection ega = {}, BoxCorrection hercules = {}) {
  zoomBox.boxX = targetX;
  zoomBox.boxY = targetY;
  ScaleBoxToAdapter(zoomBox.boxX, zoomBox.boxY);
  const BoxCorrection* c = adapterProfile.adapterKind == kEga        ? &ega
                           : adapterProfile.adapterKind == kHercules ? &hercules
                                                                     : nullptr;
  if (c) {
    zoomBox.boxX = static_cast<int16_t>(zoomBox.boxX + c->dx);
    zoomBox.boxY = static_cast<int16_t>(zoomBox.boxY + c->dy);
  }
  MoveCursorTo(zoomBox.boxX, zoomBox.boxY, zoomBox.zoomFactor);
}

void Enlarge(PlotFrame*& frame) {
  EnlargeFrame(frame, zoomBox.boxX, zoomBox.boxY, zoomBox.zoomFactor);
  scriptScreen.plotOnShow = frame;
}

// The later enlargements of a region sample more coarsely.
void DoubleStep() {
  plotState.zoomFrame->paramStep = plotState.zoomFrame->paramStep * 2.0;
}

// The readout converts with zoomFrame, which until the enlargement is the frame the screen drew;
// afterwards sceneFrame designates the child and zoomFrame still the parent.
void SectionScene() {
  MarkScene(6, "Enlarging a section of a curve");
  ColourScene();  // the parametric scene left the high-resolution mode
  panelY = 60;
  Line(0, "OR ENLARGE A SECTION  ", 3, 3);
  Line(0, "OF A CURVE            ", 3, 3);
  Line(0, " ", 3, 3);
  Line(0, "R = 1 + 2*COS(T)      ", 3, 3);
  Pause(2500);
  PlotScreen(&ShowSectionScreen);
  Pause(1000);
  MoveBox(150, 80);
  Enlarge(plotState.sceneFrame);
  Pause(4000);
}

void CurvePairScene() {
  MarkScene(7, "Two curves, enlarged three times");
  colourMode = true;
  NewScreen();  // screenMode is still 4: the enlargement's redraw set it from colourMode
  panelY = 0;
  Line(0, "  YOU CAN EVEN GRAPH  ", 3, 3);
  Line(0, "    TWO CURVES AND    ", 3, 3);
  Line(0, "   ENLARGE A REGION   ", 3, 3);
  Line(0, "    SEVERAL TIMES     ", 3, 3);
  Line(0, " ", 3, 3);
  Pause(300);
  Line(0, "Y = SIN(X) + LOG(X)   ", 3, 3);
  Line(0, "Y = X/7               ", 3, 3);
  Pause(2000);
  // The enlargement left rebuilt piece lists in this record (curve 1's may be none), and the
  // screen writes curve 1's range without taking a piece: give it a fresh one first.
  plotState.sceneFrame->curves[1] = TakeCurvePiece();
  plotState.zoomFrame = plotState.sceneFrame;
  plotState.enlargedFrame = plotState.sceneFrame;
  PlotScreen(&ShowCurvePairScreen);
  Pause(1500);
  MoveBox(150, 80);
  Enlarge(plotState.zoomFrame);
  Pause(1500);
  MoveBox(120, 20);
  DoubleStep();
  Enlarge(plotState.zoomFrame);
  Pause(1500);
  MoveBox(60, 100, {}, {0, 15});
  DoubleStep();
  Enlarge(plotState.zoomFrame);
  Pause(2000);
}

void ReadOffScene() {
  MarkScene(8, "Reading off the coordinates");
  NewScreen();
  panelY = 40;
  Line(0, "  AND READ OFF THE    ", 3, 3);
  Line(0, "   COORDINATES OF     ", 3, 3);
  Line(0, " THEIR INTERSECTION   ", 3, 3);
  Pause(2000);
  NewScreen();
  DrawFrame(*plotState.zoomFrame);  // the third enlargement
  scriptScreen.plotOnShow = plotState.zoomFrame;
  zoomBox.boxX = 153;
  zoomBox.boxY = 100;
  ScaleBoxToAdapter(zoomBox.boxX, zoomBox.boxY);
  if (adapterProfile.adapterKind == kEga) {
    zoomBox.boxX = static_cast<int16_t>(zoomBox.boxX + 71);
    zoomBox.boxY = static_cast<int16_t>(zoomBox.boxY + 44);
  } else if (adapterProfile.adapterKind == kHercules) {
    zoomBox.boxX = static_cast<int16_t>(zoomBox.boxX + 24);
    zoomBox.boxY = static_cast<int16_t>(zoomBox.boxY - 12);
  }
  Pause(1200);
  MoveCursorTo(zoomBox.boxX, zoomBox.boxY, zoomBox.zoomFactor);
  WritePanelText(16, TextRowY(20), "COORDINATES OF ", 0, 15);
  WritePanelText(PenX(), PenY(), "UPPER LEFT", 0, 15);  // continues the line just written
  WritePanelText(16, TextRowY(21), "CORNER OF BOX:", 0, 15);
  Pause(5000);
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
  ResetZoomBox();
  ResetScriptScreen();
  ResetCurveExplorer();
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

void StartUpCurveDemo() {
  InitCurveDemo();
  ColourScene();
  AllocCursorBuffers();  // sized for the colour mode just opened
}

int RunCurveDemo() {
  StartUpCurveDemo();

  TitleScene();
  ProductFamilyScene();
  RectangularScene();
  PolarScene();
  ParametricScene();
  SectionScene();
  CurvePairScene();
  ReadOffScene();

  Ending();
  return 0;
}

}  // namespace lintarshow
