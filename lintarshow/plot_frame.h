// Plot frames: a window of the world plane stretched over the whole screen, with its curves, and
// the program-wide plot state that every drawing routine of the curve plotter shares.
//
// Usage:
//   InitPlotState();                                   // once, after DetectAdapter
//   PlotFrame& f = *plotState.sceneFrame;
//   PixelPoint p = WorldToScreen(f, 1.0, -0.5);        // may lie off screen, saturated at +-32767
//   WorldPoint w = ScreenToWorld(f, p.column, p.row);
//   WorldPoint far = FrameFarCorner(f.xLeft, f.yTop, f.xScale, f.yScale);  // bottom-right pixel
#pragma once

#include <cstdint>

namespace lintarshow {

// One parameter interval of one curve; the pieces of a curve form a list.
struct CurvePiece {
  double tStart = 0.0;
  double tEnd = 0.0;  // never less than tStart
  CurvePiece* next = nullptr;
};

struct PlotFrame {
  double xLeft = 0.0;      // world x at screen column 0
  double yTop = 0.0;       // world y at screen row 0
  double xScale = 0.0;     // columns per world unit, positive
  double yScale = 0.0;     // rows per world unit, positive
  double paramStep = 0.0;  // base step of t for ranging, drawing and enlarging
  int16_t level = 0;       // 1 fitted, parent + 1 enlarged, 0 built under other curve constants
  PlotFrame* parent = nullptr;
  PlotFrame* child = nullptr;  // the latest enlargement built from this frame
  // Heads of the piece lists of curve 1 and curve 2; curves are numbered from 1, so [0] stays
  // unused. Only the first curveCount lists are in use.
  CurvePiece* curves[3] = {};
};

// The plot state shared by ranging, drawing, enlargement, the screens and the script.
// (colourMode lives in demo_state.h: the display kit reads it too.)
struct PlotState {
  PlotFrame* sceneFrame = nullptr;     // what the demonstration screens fill, fit and draw
  PlotFrame* zoomFrame = nullptr;      // what the closing enlargements work on; the readout uses it
  PlotFrame* enlargedFrame = nullptr;  // the frame the latest enlargement built
  int16_t curveFamily = 0;             // 1..5: which built-in formulas are in force
  int16_t curveCount = 0;              // 1 or 2
  bool axesShown = false;
  int16_t plotColour[3] = {};  // [0] working colour, [1] curve 1, [2] curve 2
};

extern PlotState plotState;

// Fresh plot state for tests (the arena has its own reset).
void ResetPlotState();

// Sets the colours and the axes flag for the detected adapter and takes the first frame, with
// one piece for curve 1, which sceneFrame, zoomFrame and enlargedFrame all designate.
void InitPlotState();

struct PixelPoint {
  int16_t column;
  int16_t row;
};

struct WorldPoint {
  double x;
  double y;
};

// The pixel of a world point; a coordinate too far off screen for 16 bits is held at +-32767.
PixelPoint WorldToScreen(const PlotFrame& frame, double x, double y);

// The world point whose unrounded pixel coordinates are exactly (column, row).
WorldPoint ScreenToWorld(const PlotFrame& frame, int16_t column, int16_t row);

// The world point at the bottom-right pixel of a frame with these values. On CGA in the colour
// mode the width is the colour mode's, whatever maxX holds at the time.
WorldPoint FrameFarCorner(double xLeft, double yTop, double xScale, double yScale);

// The coordinate readout's conversion: a pixel to the world of zoomFrame.
void ZoomFramePixelToWorld(int16_t column, int16_t row, double& x, double& y);

}  // namespace lintarshow
