#include "lintarshow/range_finding.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "formula/formula.h"
#include "lintarshow/curves.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

namespace {

CurveRange ScanCurveRange() {
  const PlotFrame& frame = *plotState.sceneFrame;
  double xMax = 0.0;
  double yMax = 0.0;
  for (int16_t i = 1; i <= plotState.curveCount; ++i) {
    // At fitting time every curve is one piece.
    const CurvePiece& piece = *frame.curves[i];
    double t = piece.tStart;
    const double h = frame.paramStep;
    do {
      const double x = CurveX(i, t);
      const double y = CurveY(i, t);
      // A sample that is not finite is a gap in the curve and no part of its extent.
      if (std::isfinite(x) && std::isfinite(y)) {
        const double ax = std::fabs(x);
        const double ay = std::fabs(y);
        if (ax > xMax) xMax = ax;
        if (ay > yMax) yMax = ay;
      }
      t = t + h;
      if (t > piece.tEnd) t = piece.tEnd;
    } while (!(t >= piece.tEnd));
  }
  if (yMax == 0.0) yMax = 1.0;
  if (xMax == 0.0) xMax = 1.0;
  xMax = xMax * 1.04;
  yMax = yMax * 1.1;
  return {xMax, yMax};
}

}  // namespace

// The person's formulas are scanned under one hold of the traps (a hold per evaluation costs
// several times the scan's own work with the traps armed); the scan changes nothing but its
// locals, so when the release says a flag of an armed trap was raised it is made again the plain
// way, which gives the same range or the run-time stop where it belongs.
CurveRange FindCurveRange() {
  if (plotState.curveFamily == kFormulaFamily) {
    HoldFormulaTraps();
    const CurveRange range = ScanCurveRange();
    if (ReleaseFormulaTraps()) return range;
  }
  return ScanCurveRange();
}

void FitFrameToCurves() {
  PlotFrame& frame = *plotState.sceneFrame;
  frame.level = 1;
  frame.child = nullptr;
  frame.parent = nullptr;
  const CurveRange range = FindCurveRange();
  frame.xLeft = -range.xMax;
  frame.yTop = range.yMax;
  frame.xScale = adapterProfile.maxX / (2.0 * range.xMax);
  frame.yScale = adapterProfile.maxY / (2.0 * range.yMax);
}

}  // namespace lintarshow
