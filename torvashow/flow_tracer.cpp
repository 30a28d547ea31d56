#include "torvashow/flow_tracer.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "torvashow/fehlberg_integrator.h"
#include "torvashow/field_window.h"

namespace torvashow {

namespace {

void ReportInstability() {
  PlaceTextCursor(1, 1);
  WriteConsoleLine(kInstabilityMessage);
}

// One direction from (px, py), whose world point is in traceX, traceY; dx is signed. Ends with
// the first piece whose end reaches or passes xLimit, so the last vertex may lie a few columns
// beyond the screen edge (the line is clipped).
void TracePass(int16_t px, int16_t py, double xLimit, double dx) {
  FieldWindow& w = fieldWindow;
  const bool rightward = dx > 0;
  double y = w.traceY;
  double h = dx;
  bool ok = true;
  bool inside = true;
  int16_t previousX = px;
  int16_t previousY = py;

  while (rightward ? w.traceX < xLimit : w.traceX > xLimit) {
    // A slow equation takes seconds a curve: a quit or a stop is seen between its pieces.
    ExploreBusy();
    // Tested on the y reached so far: the piece that leaves the band is still drawn.
    if (std::abs(y - w.yMax) > w.escapeBand || std::abs(y - w.yMin) > w.escapeBand) inside = false;
    double xNext;
    if (ok && inside) {
      xNext = w.traceX + dx;
      IntegrateTo(w.traceX, w.traceY, xNext, fehlbergTable.tol, h, fehlbergTable.hMin, y, h, ok);
      if (ok) {
        int16_t column;
        int16_t row;
        FieldToPixel(xNext, y, column, row);
        DrawLine(previousX, previousY, column, row);
        previousX = column;
        previousY = row;
      } else {
        ReportInstability();
      }
    } else {
      xNext = xLimit;
    }
    w.traceX = xNext;
    w.traceY = y;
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
