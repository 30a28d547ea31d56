/*
 * Computes a curve point one coordinate per call from the shared plotState.curveFamily, so both
 * calls for a point need the same family, curve and t.
 */
#include "lintarshow/curves.h"

#include <cmath>

#include "displaykit/graphics/runtime.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

// Each formula is written in the order of operations that fixes its rounding; nothing computed
// for x is reused for y.

double CurveX(int16_t curve, double t) {
  switch (plotState.curveFamily) {
    case 1:
      return t;
    case 2:
      return std::sin(6.0 * t) * std::cos(t);
    case 3:
      return std::cos(3.0 * t);
    case 4:
      // At t = pi the radius is -1 and the cosine -1, so x is +1, not -1.
      return (std::cos(t) * 2.0 + 1.0) * std::cos(t);
    case 5:
      return t;
    case kFormulaFamily:
      return FormulaCurveX(curve, t);
    default:
      return 0.0;
  }
}

double CurveY(int16_t curve, double t) {
  switch (plotState.curveFamily) {
    case 1:
      return curve == 1 ? std::sin(t) : std::sin(4.0 * t);
    case 2:
      return std::sin(6.0 * t) * std::sin(t);
    case 3:
      return std::sin(5.0 * t);
    case 4:
      return (std::cos(t) * 2.0 + 1.0) * std::sin(t);
    case 5:
      if (curve == 1) return t / 7.0;
      // Negated so that NaN, which fails every ordered comparison, also reaches the stop, as zero
      // does; curve 1 has already returned.
      if (!(t > 0.0)) RunTimeStop(RunTimeError::InvalidOperation);
      return std::log(t) + std::sin(t);
    case kFormulaFamily:
      return FormulaCurveY(curve, t);
    default:
      return 0.0;
  }
}

}  // namespace lintarshow
