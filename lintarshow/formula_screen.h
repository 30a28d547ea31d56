// The screen of the person's own curves: drawn as the built-in screen of their kind draws its
// curves (the same colour mode, plot width, fitting and, for polar curves, the widening), with
// the person's range and steps and their formulas as typed in that screen's label places.
//
// Usage (userCurves handed over, graphics started, sceneFrame designating a frame whose
// curves[1] designates a piece, as for every screen routine):
//   ShowFormulaScreen();
//
//   Rectangular   as the rectangular screen: curve 1's label bottom left, curve 2's top left
//   Polar         as the polar screen: the label bottom left
//   Parametric    as the parametric screen: x above y, bottom left
//
// Afterwards the frame is fitted (level 1) with the drawing step, ready to be enlarged. Nothing
// happens while no curves are handed over.
#pragma once

#include "lintarshow/demo_screens.h"

namespace lintarshow {

void ShowFormulaScreen();

// What that screen is made of: its kind's built-in setup with the person's family, curves, range,
// steps and labels (the labels point into userCurves). WriteScreenLabels writes its labels again.
ScreenSetup FormulaScreenSetup();

}  // namespace lintarshow
