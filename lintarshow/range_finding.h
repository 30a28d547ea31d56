// Fitting the scene frame to its curves: a window symmetric about the origin that holds every
// sample of every curve with a margin of 4 % in x and 10 % in y, stretched over the whole screen.
//
// Usage (after the scene filled curveFamily, curveCount, the pieces and paramStep):
//   FitFrameToCurves();                      // window, scales, level 1, no parent, no child
//   CurveRange r = FindCurveRange();         // what the fit used
#pragma once

namespace lintarshow {

struct CurveRange {
  double xMax;  // largest sampled |x| with its margin; positive
  double yMax;  // largest sampled |y| with its margin; positive
};

// Samples the first piece of each curve of sceneFrame at tStart, tStart + h, ... below tEnd
// (h = paramStep, by repeated addition); tEnd itself is never sampled, tStart always is. A
// sample whose x or y is not finite is skipped.
CurveRange FindCurveRange();

void FitFrameToCurves();

}  // namespace lintarshow
