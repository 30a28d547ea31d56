#include "torvashow/slope_field.h"

#include <cmath>
#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/realmath.h"
#include "formula/formula.h"
#include "torvashow/field_window.h"
#include "torvashow/user_equation.h"

namespace torvashow {

namespace {
constexpr double kSteepSlope = 1e150;
// More columns than any adapter's screen has at the field's spacing (37 on Hercules).
constexpr int kMostFieldColumns = 64;
}  // namespace

double Slope(double x, double y) {
  if (userEquation.given) return UserSlope(x, y);
  return std::sin(x + y);
}

void DrawSlopeField() {
  const FieldWindow& w = fieldWindow;
  const AdapterProfile& p = adapterProfile;
  SetDrawColour(w.fieldColour);
  fieldWindow.escapeBand = (w.yMax - w.yMin) * 10;

  // A horizontal segment spans 2L + 1 columns; c is L scaled by the ratio of pixel rows to pixel
  // columns, so every segment has the same length on the screen whatever its slope.
  const double halfLength = 8.0;
  const double c = halfLength * p.aspectNum / p.aspectDen;
  // World slope to pixel slope (rows per column, rows counted upwards).
  const double r = ((w.xMax - w.xMin) * p.maxY) / ((w.yMax - w.yMin) * p.maxX);
  const int16_t columnStep = Trunc16(20.0);
  const int16_t rowStep = static_cast<int16_t>(
      Trunc16(20 * (static_cast<double>(p.aspectNum) / static_cast<double>(p.aspectDen))) + 1);
  const int16_t firstRow = static_cast<int16_t>(Trunc16(rowStep / 2.0) + 1);

  // The person's equation costs a hold of the traps per evaluation: a row's slopes are computed
  // first under one hold, with the x of each column computed before it, so that nothing but the
  // evaluations runs held (what they raise is dropped, as a hold of each would drop it).
  const int columns = p.maxX / columnStep + 1;
  const bool heldRows = userEquation.given && columns <= kMostFieldColumns;
  double rowSlopes[kMostFieldColumns];
  double rowXs[kMostFieldColumns];

  for (int16_t row = firstRow; row <= p.maxY; row = static_cast<int16_t>(row + rowStep)) {
    const double y = w.yMax - row / w.yScale;
    if (heldRows) {
      for (int i = 0; i < columns; ++i) rowXs[i] = static_cast<int16_t>(i * columnStep) / w.xScale + w.xMin;
      HoldFormulaTraps();
      for (int i = 0; i < columns; ++i) rowSlopes[i] = UserSlope(rowXs[i], y);
      ReleaseFormulaTraps();
    }
    for (int16_t column = 0; column <= p.maxX; column = static_cast<int16_t>(column + columnStep)) {
      const double x = column / w.xScale + w.xMin;
      const double m = (heldRows ? rowSlopes[column / columnStep] : Slope(x, y)) * r;
      // A slope that is not finite has no segment (tested first: NaN must meet no comparison).
      if (!std::isfinite(m)) continue;
      // Beyond this steepness the half-length rounds to 0 columns anyway, and squaring the slope
      // could overflow; the segment is then the centre pixel.
      const int16_t dx =
          std::fabs(m) > kSteepSlope
              ? int16_t{0}
              : Round16(halfLength * c / std::sqrt(c * c + (halfLength * m) * (halfLength * m)));
      const int16_t dy = Round16(static_cast<double>(dx) * m);
      // Rows grow downwards: for a positive slope the right-hand end is the higher one.
      DrawLine(static_cast<int16_t>(column - dx), static_cast<int16_t>(row + dy),
               static_cast<int16_t>(column + dx), static_cast<int16_t>(row - dy));
    }
  }
  DrawRectangle(0, 0, p.maxX, p.maxY);
}

}  // namespace torvashow
