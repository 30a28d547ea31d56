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
#pragma once

namespace lintarshow {

void ShowRectangularScreen();
void ShowPolarScreen();
void ShowParametricScreen();
void ShowSectionScreen();
void ShowCurvePairScreen();

// The labels of the screen whose curves are in force (each screen has a curve family of its own),
// written as that screen writes them over its frame. Nothing for another family.
void WriteScreenLabels();

}  // namespace lintarshow
