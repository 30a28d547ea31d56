#include "lintarshow/enlargement.h"

#include <cmath>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/realmath.h"
#include "formula/formula.h"
#include "lintarshow/curves.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {

namespace {

// The scan that finds the child's pieces of one curve: the parent's pieces sampled at the
// parent's step, run by run. Its state lives between two visible runs.
struct RunScan {
  const CurvePiece* piece = nullptr;  // the parent piece being sampled; none when all are done
  double t = 0.0;
  double h = 0.0;  // the parent's step, not the child's
};

RunScan BeginRunScan(const PlotFrame& parent, int16_t i) {
  RunScan scan;
  scan.piece = parent.curves[i];
  scan.h = parent.paramStep;
  if (scan.piece) scan.t = scan.piece->tStart;
  return scan;
}

void Advance(RunScan& scan) {
  scan.t = scan.t + scan.h;
  if (scan.t > scan.piece->tEnd) scan.t = scan.piece->tEnd;
}

// The next run of consecutive samples inside the window of enlargedFrame, as the child piece it
// becomes: widened by one step on each side where that stays within the parent piece, and ending
// at the parent piece's end when the run lasts that far. False when no run is left.
bool NextVisibleRun(RunScan& scan, int16_t i, double& tStart, double& tEnd) {
  while (scan.piece) {
    const CurvePiece& s = *scan.piece;
    while (scan.t < s.tEnd) {
      // The invisible part.
      while (!PointInFrame(i, scan.t) && scan.t < s.tEnd) Advance(scan);
      if (!PointInFrame(i, scan.t)) continue;  // the piece ended outside: t is its tEnd

      tStart = scan.t - scan.h >= s.tStart ? scan.t - scan.h : scan.t;
      while (PointInFrame(i, scan.t) && scan.t < s.tEnd) Advance(scan);
      if (scan.t >= s.tEnd) {
        tEnd = s.tEnd;  // the run lasted to the piece's end, inside or not
      } else {
        // t is the first sample after the run, outside the window.
        tEnd = scan.t + scan.h > s.tEnd ? scan.t : scan.t + scan.h;
      }
      return true;
    }
    scan.piece = s.next;
    if (scan.piece) scan.t = scan.piece->tStart;
  }
  return false;
}

// A visible run found by the scan, as the child piece's ends.
struct VisibleRun {
  double tStart = 0.0;
  double tEnd = 0.0;
};

// Every visible run of curve i, in order.
std::vector<VisibleRun> ScanVisibleRuns(const PlotFrame& parent, int16_t i) {
  std::vector<VisibleRun> runs;
  RunScan scan = BeginRunScan(parent, i);
  VisibleRun run;
  while (NextVisibleRun(scan, i, run.tStart, run.tEnd)) runs.push_back(run);
  return runs;
}

// The person's formulas: the scan of each curve runs under one hold of the traps (a hold per
// evaluation costs several times the scan's own work with the traps armed). The scan changes
// nothing but its locals, so when the release says a flag of an armed trap was raised, `held`
// is false and the caller scans again the plain way, which gives the same runs or the run-time
// stop where it belongs.
std::vector<VisibleRun> ScanVisibleRunsHeld(const PlotFrame& parent, int16_t i, bool& held) {
  held = false;
  if (plotState.curveFamily != kFormulaFamily) return {};
  HoldFormulaTraps();
  std::vector<VisibleRun> runs = ScanVisibleRuns(parent, i);
  held = ReleaseFormulaTraps();
  return runs;
}

// Where the child's pieces come from: the runs found under a hold, or the scan itself.
struct RunSource {
  RunScan scan;
  const std::vector<VisibleRun>* found = nullptr;
  size_t next = 0;
};

bool NextRun(RunSource& source, int16_t i, double& tStart, double& tEnd) {
  if (!source.found) return NextVisibleRun(source.scan, i, tStart, tEnd);
  if (source.next == source.found->size()) return false;
  tStart = (*source.found)[source.next].tStart;
  tEnd = (*source.found)[source.next].tEnd;
  ++source.next;
  return true;
}

// The pieces of the child's curve i, one per visible run. Returns the spare record that follows
// the last filled piece; it belongs to no list.
CurvePiece* RebuildCurve(const PlotFrame& parent, PlotFrame& child, int16_t i) {
  bool held = false;
  const std::vector<VisibleRun> found = ScanVisibleRunsHeld(parent, i, held);
  RunSource source;
  if (held) {
    source.found = &found;
  } else {
    source.scan = BeginRunScan(parent, i);
  }

  bool visible = false;
  CurvePiece* d = TakeCurvePiece();
  child.curves[i] = d;
  CurvePiece* last = d;

  while (NextRun(source, i, d->tStart, d->tEnd)) {
    visible = true;
    d->next = TakeCurvePiece();
    last = d;
    d = d->next;
  }

  last->next = nullptr;
  if (!visible) child.curves[i] = nullptr;
  return d;
}

}  // namespace

PlotFrame EnlargedWindow(const PlotFrame& p, int16_t boxX, int16_t boxY, double factor) {
  PlotFrame c;
  c.xLeft = boxX / p.xScale + p.xLeft;
  c.yTop = p.yTop - boxY / p.yScale;
  c.xScale = p.xScale * factor;
  c.yScale = p.yScale * factor;
  c.paramStep = p.paramStep / factor;
  c.level = static_cast<int16_t>(p.level + 1);
  return c;
}

int32_t EnlargementRecordCount(const PlotFrame& p, int16_t boxX, int16_t boxY, double factor) {
  // The same scan over the window the child would have, with nothing taken.
  PlotFrame window = EnlargedWindow(p, boxX, boxY, factor);
  PlotFrame* const enlarged = plotState.enlargedFrame;
  plotState.enlargedFrame = &window;
  int32_t records = 1;  // the frame
  for (int16_t i = 1; i <= plotState.curveCount; ++i) {
    ++records;  // the head, which ends up as the spare record if no run is found
    bool held = false;
    const std::vector<VisibleRun> found = ScanVisibleRunsHeld(p, i, held);
    if (held) {
      records += static_cast<int32_t>(found.size());
      continue;
    }
    RunScan scan = BeginRunScan(p, i);
    double tStart = 0.0;
    double tEnd = 0.0;
    while (NextVisibleRun(scan, i, tStart, tEnd)) ++records;
  }
  plotState.enlargedFrame = enlarged;
  return records;
}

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

  *c = EnlargedWindow(p, boxX, boxY, factor);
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
