#include "lintarshow/formula_screen.h"

#include "lintarshow/demo_screens.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

namespace {

// The top-left label place of the built-in screens (the rectangular screen's curve 2): the
// person's curves are labelled there, clear of the readout on the bottom row.
constexpr int16_t kTopLabelX = 2;
constexpr int16_t kTopLabelRow = 2;

}  // namespace

ScreenSetup FormulaScreenSetup() {
  const CurveFormulas& u = userCurves;
  ScreenSetup s = u.kind == CurveFormulaKind::Polar        ? kPolarScreen
                  : u.kind == CurveFormulaKind::Parametric ? kParametricScreen
                                                           : kRectangularScreen;
  s.curveFamily = kFormulaFamily;
  s.curveCount = u.kind == CurveFormulaKind::Rectangular ? u.formulaCount : 1;
  s.rangingStep = u.sampling.fitStep;
  s.drawingStep = u.sampling.drawStep;
  s.tStart = u.sampling.rangeStart;
  s.tEnd = u.sampling.rangeEnd;

  switch (u.kind) {
    case CurveFormulaKind::Rectangular:
      // The rectangular screen writes curve 2's label (top) before curve 1's (bottom).
      if (s.curveCount == 2) {
        s.labels[0].text = u.labels[1];
        s.labels[1].text = u.labels[0];
      } else {
        // One curve: its label in the top-left place, where the box's readout never goes.
        s.labels[0].text = u.labels[0];
        s.labelCount = 1;
      }
      break;
    case CurveFormulaKind::Polar:
      s.labels[0] = {kTopLabelX, kTopLabelRow, u.labels[0]};
      break;
    case CurveFormulaKind::Parametric:
      // Its two lines (x and y) at the top as well, in the built-in screen's column.
      s.labels[0] = {s.labels[0].x, kTopLabelRow, u.labels[0]};
      s.labels[1] = {s.labels[1].x, static_cast<int16_t>(kTopLabelRow + 1), u.labels[1]};
      break;
    case CurveFormulaKind::None:
      s.labelCount = 0;
      break;
  }
  return s;
}

void ShowFormulaScreen() {
  if (userCurves.kind == CurveFormulaKind::None) return;
  ShowScreen(FormulaScreenSetup());
}

}  // namespace lintarshow
