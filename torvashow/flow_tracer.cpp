#include "torvashow/flow_tracer.h"

#include <cmath>
#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "formula/formula.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"
#include "torvashow/slope_field.h"
#include "torvashow/user_equation.h"

namespace torvashow {

namespace {

void ReportInstability() {
  PlaceTextCursor(1, 1);
  WriteConsoleLine(kInstabilityMessage);
}

// Where a pass has got to between its pieces.
struct PassState {
  double x;  // the world point reached (traceX, traceY once the piece is applied)
  double y;
  double h;  // the step to go on with
  bool ok;
  bool inside;
};

// What one piece computed, and what it leaves to be done on the screen.
enum class PieceEnd : uint8_t {
  Drawn,     // a line to (column, row)
  Unstable,  // the integrator gave up: the message
  Passed,    // the pass had ended already: straight to the limit
};

struct Piece {
  double xNext;
  double y;
  int16_t column;
  int16_t row;
  PieceEnd end;
};

bool Unfinished(bool rightward, double x, double xLimit) { return rightward ? x < xLimit : x > xLimit; }

// The computation of one piece, nothing else: it has no effect but on s and the piece, so it can
// run held and, when the hold says so, again unheld. `held` says the caller holds the traps.
// Gives the integrator's steps (none for a piece past the end).
inline int32_t ComputePiece(PassState& s, double xLimit, double dx, bool held, Piece& piece) {
  const FieldWindow& w = fieldWindow;
  int32_t steps = 0;
  // Tested on the y reached so far: the piece that leaves the band is still drawn.
  if (std::abs(s.y - w.yMax) > w.escapeBand || std::abs(s.y - w.yMin) > w.escapeBand) s.inside = false;
  if (s.ok && s.inside) {
    piece.xNext = s.x + dx;
    if (held) {
      steps = IntegrateToHeld(s.x, s.y, piece.xNext, fehlbergTable.tol, s.h, fehlbergTable.hMin, s.y, s.h, s.ok);
    } else {
      IntegrateTo(s.x, s.y, piece.xNext, fehlbergTable.tol, s.h, fehlbergTable.hMin, s.y, s.h, s.ok);
    }
    if (s.ok) {
      FieldToPixel(piece.xNext, s.y, piece.column, piece.row);
      piece.end = PieceEnd::Drawn;
    } else {
      piece.end = PieceEnd::Unstable;
    }
  } else {
    piece.xNext = xLimit;
    piece.end = PieceEnd::Passed;
  }
  piece.y = s.y;
  s.x = piece.xNext;
  return steps;
}

// What a computed piece does: its line or the message, and the point reached.
inline void ApplyPiece(const Piece& piece, int16_t& previousX, int16_t& previousY) {
  if (piece.end == PieceEnd::Drawn) {
    DrawLine(previousX, previousY, piece.column, piece.row);
    previousX = piece.column;
    previousY = piece.row;
  } else if (piece.end == PieceEnd::Unstable) {
    ReportInstability();
  }
  fieldWindow.traceX = piece.xNext;
  fieldWindow.traceY = piece.y;
}

// Pieces that one hold of the traps computes at most, and the steps after which it takes no more
// (a slow equation's pieces are then still seen through ExploreBusy at about the same pace).
constexpr int kMostHeldPieces = 64;
constexpr int32_t kMostHeldSteps = 64;

// One direction from (px, py), whose world point is in traceX, traceY; dx is signed. Ends with
// the first piece whose end reaches or passes xLimit, so the last vertex may lie a few columns
// beyond the screen edge (the line is clipped).
//
// Each piece is computed, then drawn, with ExploreBusy before it. Under the person's equation a
// stretch of pieces is computed first under one hold of the traps (one per step costs twice the
// curve's own work on some processors), then drawn, ExploreBusy before each as ever. When the
// held stretch raised a flag whose trap the run has armed, it is computed again from its start
// piece by piece as the built-in equation's pass is, each step with its own hold: the same
// values, or the run-time stop at the piece where it belongs, after the same lines.
void TracePass(int16_t px, int16_t py, double xLimit, double dx) {
  FieldWindow& w = fieldWindow;
  const bool rightward = dx > 0;
  const bool formula = fehlbergTable.rightHandSide == &Slope && userEquation.given;
  PassState s = {w.traceX, w.traceY, dx, true, true};
  int16_t previousX = px;
  int16_t previousY = py;

  if (!formula) {
    while (Unfinished(rightward, s.x, xLimit)) {
      // A slow equation takes seconds a curve: a quit or a stop is seen between its pieces.
      ExploreBusy();
      Piece piece;
      ComputePiece(s, xLimit, dx, false, piece);
      ApplyPiece(piece, previousX, previousY);
    }
    return;
  }

  Piece pieces[kMostHeldPieces];
  while (Unfinished(rightward, s.x, xLimit)) {
    const PassState start = s;
    int count = 0;
    int32_t steps = 0;
    HoldFormulaTraps();
    do {
      steps += ComputePiece(s, xLimit, dx, true, pieces[count++]);
    } while (count < kMostHeldPieces && steps < kMostHeldSteps && Unfinished(rightward, s.x, xLimit));
    const bool clean = ReleaseFormulaTraps();
    if (!clean) s = start;
    for (int i = 0; i < count && (clean || Unfinished(rightward, s.x, xLimit)); ++i) {
      ExploreBusy();
      if (!clean) ComputePiece(s, xLimit, dx, false, pieces[i]);
      ApplyPiece(pieces[i], previousX, previousY);
    }
  }
}

}  // namespace

void TraceFlowCurve(int16_t px, int16_t py) {
  InitFehlbergTable();
  FieldWindow& w = fieldWindow;
  const int16_t maxX = adapterProfile.maxX;

  PixelToField(px, py, w.traceX, w.traceY);
  if (px < maxX) {
    const double xLimit = maxX / w.xScale + w.xMin;
    // Five columns' worth of x.
    const double dx = w.segmentPixels * (xLimit - w.traceX) / (maxX - px);
    TracePass(px, py, xLimit, dx);
  }

  if (px > 0) {
    PixelToField(px, py, w.traceX, w.traceY);
    const double xLimit = w.xMin;
    const double dx = w.segmentPixels * (w.xMin - w.traceX) / px;
    TracePass(px, py, xLimit, dx);
  }
}

}  // namespace torvashow
