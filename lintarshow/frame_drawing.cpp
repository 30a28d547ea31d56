#include "lintarshow/frame_drawing.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/realmath.h"
#include "formula/formula.h"
#include "lintarshow/curves.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/user_curves.h"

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

namespace {

// One line of a traced piece (a pixel where both ends are the same point).
struct TracedLine {
  int16_t x0, y0, x1, y1;
};

// The piece's lines go to `held` when given (the piece computed under a hold of the traps, to be
// drawn once they are back), else straight to the screen.
void PutLine(std::vector<TracedLine>* held, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (held) {
    held->push_back({x0, y0, x1, y1});
  } else {
    DrawLine(x0, y0, x1, y1);
  }
}

void TracePieceLines(const PlotFrame& frame, int16_t curve, const CurvePiece& piece, std::vector<TracedLine>* held) {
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
      if (previousFinite && !chainDrawn) PutLine(held, p.column, p.row, p.column, p.row);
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
    PutLine(held, p.column, p.row, s.column, s.row);
    chainDrawn = true;
  } while (!(t >= piece.tEnd));
  if (finite && !chainDrawn) PutLine(held, s.column, s.row, s.column, s.row);
}

}  // namespace

// The person's formulas: each evaluation holding the traps itself costs several times the
// curve's own work with the traps armed, so the piece is computed under one hold, its lines kept,
// and drawn after the release. Computing touches nothing but locals; when the release says a
// flag of an armed trap was raised, the piece is traced again the plain way, which gives the same
// lines or the run-time stop where it belongs, after the same lines.
void TraceCurvePiece(const PlotFrame& frame, int16_t curve, int16_t colour, const CurvePiece& piece) {
  SetDrawColour(colour);
  if (plotState.curveFamily == kFormulaFamily) {
    std::vector<TracedLine> lines;
    HoldFormulaTraps();
    TracePieceLines(frame, curve, piece, &lines);
    if (ReleaseFormulaTraps()) {
      for (const TracedLine& l : lines) DrawLine(l.x0, l.y0, l.x1, l.y1);
      return;
    }
  }
  TracePieceLines(frame, curve, piece, nullptr);
}

}  // namespace lintarshow
