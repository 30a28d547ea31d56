#include "lintarshow/formula_screen.h"

#include "lintarshow/demo_screens.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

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
        s.labels[0] = s.labels[1];
        s.labels[0].text = u.labels[0];
        s.labelCount = 1;
      }
      break;
    case CurveFormulaKind::Polar:
      s.labels[0].text = u.labels[0];
      break;
    case CurveFormulaKind::Parametric:
      s.labels[0].text = u.labels[0];
      s.labels[1].text = u.labels[1];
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
