#include "lintarshow/frame_drawing.h"

#include <cmath>
#include <cstdlib>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/realmath.h"
#include "lintarshow/curves.h"
#include "lintarshow/demo_state.h"

namespace lintarshow {

namespace {
constexpr int16_t kBorderColour = 15;
constexpr int16_t kCgaAxesColour = 3;
constexpr int16_t kAxesColour = 7;

bool OppositeSigns(double a, double b) { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

}  // namespace

void DrawFrame(const PlotFrame& frame) {
  adapterProfile.screenMode = colourMode ? kColourGraphicsMode : kHighResGraphicsMode;
  SetScreenMode();

  plotState.plotColour[0] = kBorderColour;
  SetDrawColour(kBorderColour);
  const int16_t maxX = adapterProfile.maxX;
  const int16_t maxY = adapterProfile.maxY;
  DrawLine(0, 0, maxX, 0);
  DrawLine(0, maxY, maxX, maxY);
  DrawLine(0, 0, 0, maxY);
  DrawLine(maxX, 0, maxX, maxY);

  if (plotState.axesShown) DrawAxes(frame);

  for (int16_t i = 1; i <= plotState.curveCount; ++i) {
    for (const CurvePiece* p = frame.curves[i]; p; p = p->next) {
      TraceCurvePiece(frame, i, plotState.plotColour[i], *p);
    }
  }
}

void DrawAxes(const PlotFrame& frame) {
  const bool cga = adapterProfile.adapterKind == kCga;
  plotState.plotColour[0] = cga ? kCgaAxesColour : kAxesColour;
  SetDrawColour(plotState.plotColour[0]);

  const WorldPoint far = FrameFarCorner(frame.xLeft, frame.yTop, frame.xScale, frame.yScale);
  const int16_t maxX = adapterProfile.maxX;
  const int16_t maxY = adapterProfile.maxY;

  // Each axis is dashed across the whole screen; the last dash may run past the edge and is
  // clipped by the line drawing.
  // An axis is drawn where the window's edges lie on both sides of 0; asked by the signs, not by
  // the product, which underflows to 0 for a window of 1e-200.
  if (OppositeSigns(frame.yTop, far.y)) {
    const int16_t row = Round16(frame.yTop * frame.yScale);
    // The 320-column screen gets shorter dashes so that it shows as many as the wide screens.
    const int16_t dash = colourMode && cga ? 8 : 16;
    const int16_t gap = colourMode && cga ? 4 : 8;
    int16_t pos = 0;
    do {
      DrawLine(pos, row, static_cast<int16_t>(pos + dash), row);
      pos = static_cast<int16_t>(pos + dash + gap);
    } while (!(pos > maxX));
  }

  if (OppositeSigns(frame.xLeft, far.x)) {
    const int16_t column = Round16(-(frame.xLeft * frame.xScale));
    int16_t pos = 0;
    do {
      DrawLine(column, pos, column, static_cast<int16_t>(pos + 8));
      pos = static_cast<int16_t>(pos + 12);
    } while (!(pos > maxY));
  }
}

PixelPoint MapCurvePoint(const PlotFrame& frame, int16_t curve, double t) {
  const double x = CurveX(curve, t);
  const double y = CurveY(curve, t);
  return WorldToScreen(frame, x, y);
}

bool MapCurveSample(const PlotFrame& frame, int16_t curve, double t, PixelPoint& pixel) {
  const double x = CurveX(curve, t);
  const double y = CurveY(curve, t);
  // Tested before any comparison: an ordered comparison with NaN is an invalid operation.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  pixel = WorldToScreen(frame, x, y);
  return true;
}

void TraceCurvePiece(const PlotFrame& frame, int16_t curve, int16_t colour, const CurvePiece& piece) {
  SetDrawColour(colour);
  const double base = frame.paramStep;
  double h = base;
  double t = piece.tStart;
  PixelPoint s{};
  bool finite = MapCurveSample(frame, curve, t, s);
  bool chainDrawn = false;  // a line has been drawn since the pen last came down
  do {
    const PixelPoint p = s;
    const bool previousFinite = finite;
    t = t + h;
    if (t > piece.tEnd) t = piece.tEnd;
    finite = MapCurveSample(frame, curve, t, s);
    if (!finite) {
      // A gap: the pen lifts, and the step goes back to the base step to find where the curve
      // comes back. A lone sample before the gap shows as its pixel.
      if (previousFinite && !chainDrawn) DrawLine(p.column, p.row, p.column, p.row);
      chainDrawn = false;
      h = base;
      continue;
    }
    if (!previousFinite) continue;  // the pen comes down here: a new line starts at this sample
    // Cheap where the curve stays on one pixel, short lines where it moves fast. The long line
    // itself is drawn as computed, never refined.
    if (s.column == p.column && s.row == p.row) {
      h = h + h;
    } else if (std::abs(s.column - p.column) > 4 || std::abs(s.row - p.row) > 4) {
      h = base;
    }
    DrawLine(p.column, p.row, s.column, s.row);
    chainDrawn = true;
  } while (!(t >= piece.tEnd));
  if (finite && !chainDrawn) DrawLine(s.column, s.row, s.column, s.row);
}

}  // namespace lintarshow
