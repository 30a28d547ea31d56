// The five plots of the demonstration. Each fills the frame that plotState.sceneFrame designates
// with one family of built-in curves, fits it, draws it and writes the formula labels on top.
//
// Usage (graphics started, sceneFrame designating a frame whose curves[1] designates a piece):
//   ShowRectangularScreen();   // y = sin x and y = sin 4x
//   ShowPolarScreen();         // r = sin 6t, window widened by half horizontally
//   ShowParametricScreen();    // x = cos 3t, y = sin 5t on the high-resolution screen
//   ShowSectionScreen();       // r = 1 + 2 cos t
//   ShowCurvePairScreen();     // y = x/7 and y = ln x + sin x
//   DrawFrame(*plotState.sceneFrame); WriteScreenLabels();   // the same picture again
//
// A two-curve screen takes a fresh piece for curve 2 on every call; curve 1's piece is reused.
// After the call the frame is fitted (level 1) with paramStep at the drawing step, and colourMode
// keeps the screen's value.
//
// Every screen is one ScreenSetup played by ShowScreen; the screen of the person's own curves
// (formula_screen.h) is a built-in kind's setup with the person's curves, range, steps and labels.
// Labels are written whole, in the 8x8 font and colour 15.
#pragma once

#include <cstdint>

namespace lintarshow {

struct ScreenLabel {
  int16_t x;
  int16_t textRow;
  const char* text;
};

// What distinguishes one screen from another. The steps are the nearest reals to the decimals.
struct ScreenSetup {
  int16_t curveCount;
  int16_t curveFamily;
  bool colour;         // colour graphics; otherwise the 640-column high-resolution screen
  double rangingStep;  // paramStep while fitting
  double drawingStep;  // paramStep for drawing and for a later enlargement
  double tStart;
  double tEnd;
  bool widenWindow;  // widen the fitted window by half about its centre, horizontally
  ScreenLabel labels[2];
  int labelCount;
};

// The setups of the three kinds of coordinates (rectangular, polar, parametric).
extern const ScreenSetup kRectangularScreen;
extern const ScreenSetup kPolarScreen;
extern const ScreenSetup kParametricScreen;

// Fills, fits and draws sceneFrame with the setup's curves, then writes its labels in order.
void ShowScreen(const ScreenSetup& setup);

void ShowRectangularScreen();
void ShowPolarScreen();
void ShowParametricScreen();
void ShowSectionScreen();
void ShowCurvePairScreen();

// The labels of the screen whose curves are in force (each screen has a curve family of its own),
// written as that screen writes them over its frame. Nothing for another family.
void WriteScreenLabels();

}  // namespace lintarshow
