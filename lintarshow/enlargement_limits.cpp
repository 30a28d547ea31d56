#include "lintarshow/enlargement_limits.h"

#include <algorithm>
#include <cmath>

#include "lintarshow/enlargement.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {

namespace {

// Whether a step of this size still separates values as large as a and b.
bool Resolves(double step, double a, double b) {
  return std::isfinite(step) && step > 0.0 && step >= std::max(std::fabs(a), std::fabs(b)) * kFinestRelativeStep;
}

bool WindowResolved(const PlotFrame& c) {
  if (!std::isfinite(c.xLeft) || !std::isfinite(c.yTop)) return false;
  if (!std::isfinite(c.xScale) || !std::isfinite(c.yScale) || !(c.xScale > 0.0) || !(c.yScale > 0.0)) return false;
  const WorldPoint far = FrameFarCorner(c.xLeft, c.yTop, c.xScale, c.yScale);
  return Resolves(1.0 / c.xScale, c.xLeft, far.x) && Resolves(1.0 / c.yScale, c.yTop, far.y);
}

// The child's pieces lie within the parent's, so its step must resolve their parameter values.
bool StepResolved(const PlotFrame& parent, double step) {
  if (!Resolves(step, 0.0, 0.0)) return false;
  for (int16_t i = 1; i <= plotState.curveCount; ++i) {
    for (const CurvePiece* p = parent.curves[i]; p; p = p->next) {
      if (!Resolves(step, p->tStart, p->tEnd)) return false;
    }
  }
  return true;
}

}  // namespace

EnlargementCheck CheckEnlargement(const PlotFrame& frame, int16_t boxX, int16_t boxY, double factor) {
  const PlotFrame child = EnlargedWindow(frame, boxX, boxY, factor);
  if (!WindowResolved(child) || !StepResolved(frame, child.paramStep)) return EnlargementCheck::BeyondPrecision;
  // EnlargeFrame gives the frame's earlier child back before it takes anything.
  if (!PlotArenaCanTake(EnlargementRecordCount(frame, boxX, boxY, factor), frame.child)) {
    return EnlargementCheck::NoRoom;
  }
  return EnlargementCheck::Possible;
}

const char* EnlargementRefusal(EnlargementCheck check) {
  switch (check) {
    case EnlargementCheck::Possible: return "";
    case EnlargementCheck::BeyondPrecision: return "no deeper enlargement: the reals cannot resolve a finer window";
    case EnlargementCheck::NoRoom: return "no room for a deeper enlargement: go back first";
  }
  return "";
}

}  // namespace lintarshow
