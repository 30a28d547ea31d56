#include "lintarshow/enlargement.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/realmath.h"
#include "lintarshow/curves.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {

namespace {

// The pieces of the child's curve i: each run of consecutive samples of the parent's pieces
// (taken at the parent's step h) that lies inside the child's window becomes one piece, widened
// by one step on each side where that stays within the parent piece. Returns the spare record
// that follows the last filled piece; it belongs to no list.
CurvePiece* RebuildCurve(const PlotFrame& parent, PlotFrame& child, int16_t i) {
  const double h = parent.paramStep;  // the parent's step, not the child's
  bool visible = false;
  CurvePiece* d = TakeCurvePiece();
  child.curves[i] = d;
  CurvePiece* last = d;

  for (const CurvePiece* s = parent.curves[i]; s; s = s->next) {
    double t = s->tStart;
    while (t < s->tEnd) {
      // The invisible part.
      while (!PointInFrame(i, t) && t < s->tEnd) {
        t = t + h;
        if (t > s->tEnd) t = s->tEnd;
      }
      if (!PointInFrame(i, t)) continue;  // the piece ended outside: t is its tEnd

      visible = true;
      d->tStart = t - h >= s->tStart ? t - h : t;
      while (PointInFrame(i, t) && t < s->tEnd) {
        t = t + h;
        if (t > s->tEnd) t = s->tEnd;
      }
      if (t >= s->tEnd) {
        d->tEnd = s->tEnd;  // the run lasted to the piece's end, inside or not
      } else {
        // t is the first sample after the run, outside the window.
        d->tEnd = t + h > s->tEnd ? t : t + h;
      }

      d->next = TakeCurvePiece();
      last = d;
      d = d->next;
    }
  }

  last->next = nullptr;
  if (!visible) child.curves[i] = nullptr;
  return d;
}

}  // namespace

bool PointInFrame(int16_t curve, double t) {
  const PlotFrame& e = *plotState.enlargedFrame;
  const WorldPoint far = FrameFarCorner(e.xLeft, e.yTop, e.xScale, e.yScale);
  const double x = CurveX(curve, t);
  const double y = CurveY(curve, t);
  // A gap lies in no window (and NaN must meet no ordered comparison).
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  if (e.xLeft > x) return false;
  if (x > far.x) return false;
  if (far.y > y) return false;
  if (y > e.yTop) return false;
  return true;
}

void EnlargeFrame(PlotFrame*& frame, int16_t boxX, int16_t boxY, double factor) {
  PlotFrame& p = *frame;
  if (p.level == 0) {
    SetLowIntensity();
    for (const char* line : kLevelZeroMessage) WriteConsoleLine(line);
    return;
  }

  // The previous enlargement of this frame, and everything built after it, are discarded.
  if (p.child) ReleasePlotArenaTo(p.child);

  PlotFrame* c = TakePlotFrame();
  plotState.enlargedFrame = c;
  p.child = c;

  c->xLeft = boxX / p.xScale + p.xLeft;
  c->yTop = p.yTop - boxY / p.yScale;
  c->xScale = p.xScale * factor;
  c->yScale = p.yScale * factor;
  c->paramStep = p.paramStep / factor;
  c->level = static_cast<int16_t>(p.level + 1);
  c->parent = &p;
  c->child = nullptr;
  c->curves[1] = nullptr;
  c->curves[2] = nullptr;

  CurvePiece* spare = nullptr;
  for (int16_t i = 1; i <= plotState.curveCount; ++i) spare = RebuildCurve(p, *c, i);
  // Only the last curve's spare is the most recent record; earlier spares stay taken.
  if (spare) ReleasePlotArenaTo(spare);

  frame = c;
  DrawFrame(*c);
}

void ScaleBoxToAdapter(int16_t& x, int16_t& y) {
  switch (adapterProfile.adapterKind) {
    case kEga:
      if (colourMode) x = Round16(x / 319.0 * 639.0);
      y = Round16(y / 199.0 * 349.0);
      break;
    case kHercules:
      if (colourMode) {
        x = Round16(x / 319.0 * 719.0);
        y = Round16(y / 199.0 * 347.0);
      } else {
        x = Round16(x * 719.0 / 639.0);
        y = Round16(y * 347.0 / 199.0);
      }
      break;
    default:  // CGA (and any other kind) keeps the CGA positions
      break;
  }
}

}  // namespace lintarshow
