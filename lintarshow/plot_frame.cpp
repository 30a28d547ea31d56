/*
 * Converts between world coordinates and screen pixels for a plot frame, and owns the shared
 * plotState that names the frames in use. Screen rows grow downward while world y grows upward, so
 * both directions measure x from xLeft and y down from yTop. InitPlotState picks its colours from
 * adapterProfile, so the adapter has to be detected first.
 */
#include "lintarshow/plot_frame.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/realmath.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {

PlotState plotState;

void ResetPlotState() {
  plotState = PlotState{};
}

void InitPlotState() {
  plotState.plotColour[0] = 3;
  plotState.axesShown = true;
  if (adapterProfile.adapterKind == kCga) {
    plotState.plotColour[1] = 1;
    plotState.plotColour[2] = 2;
  } else {
    plotState.plotColour[1] = 9;
    plotState.plotColour[2] = 11;
  }
  // One frame stands behind all three pointers, so a change made through one shows through the
  // others until a pointer is moved.
  PlotFrame* frame = TakePlotFrame();
  plotState.sceneFrame = frame;
  plotState.enlargedFrame = frame;
  plotState.zoomFrame = frame;
  frame->curves[1] = TakeCurvePiece();
  frame->curves[1]->next = nullptr;
}

PixelPoint WorldToScreen(const PlotFrame& frame, double x, double y) {
  const double u = (x - frame.xLeft) * frame.xScale;
  const int16_t column = SaturatedRound16(u);
  const double v = (frame.yTop - y) * frame.yScale;
  const int16_t row = SaturatedRound16(v);
  return {column, row};
}

WorldPoint ScreenToWorld(const PlotFrame& frame, int16_t column, int16_t row) {
  // The scales must not be zero, as they are in a default PlotFrame. With xLeft -3 and xScale
  // 106.5, column 300 gives 300 / 106.5 - 3 = -0.1831.
  const double x = column / frame.xScale + frame.xLeft;
  const double y = frame.yTop - row / frame.yScale;
  return {x, y};
}

WorldPoint FrameFarCorner(double xLeft, double yTop, double xScale, double yScale) {
  const int16_t width =
      colourMode && adapterProfile.adapterKind == kCga ? adapterProfile.colourMaxX : adapterProfile.maxX;
  const double xRight = width / xScale + xLeft;
  const double yBottom = yTop - adapterProfile.maxY / yScale;
  return {xRight, yBottom};
}

void ZoomFramePixelToWorld(int16_t column, int16_t row, double& x, double& y) {
  const WorldPoint w = ScreenToWorld(*plotState.zoomFrame, column, row);
  x = w.x;
  y = w.y;
}

}  // namespace lintarshow
