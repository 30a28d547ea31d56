// Start-up of the curve demonstration for tests: a fresh machine with the adapter installed,
// fresh program records, InitCurveDemo, and the colour screen open (as the script has it before
// its first scene); plot snapshots and expectations; frames and piece lists built by hand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/adapters.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_state.h"
#include "lintarshow/frame_drawing.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"
#include "support/test_support.h"

// A fresh machine with the adapter installed and fresh program records, ready for RunCurveDemo.
inline void FreshCurveDemo(InstalledAdapter adapter) {
  FreshMachine(adapter);
  lintarshow::ResetCurveDemo();
}

inline void StartCurveDemo(InstalledAdapter adapter) {
  FreshCurveDemo(adapter);
  lintarshow::InitCurveDemo();
  lintarshow::colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
}

inline std::string AdapterName(InstalledAdapter adapter) {
  return std::string(InstalledAdapterName(adapter));
}

inline constexpr InstalledAdapter kPlotAdapters[] = {InstalledAdapter::Cga, InstalledAdapter::Ega,
                                                     InstalledAdapter::Hercules};

// Each adapter with the pitch of its panel lines in the stroked font.
struct PanelPitch {
  InstalledAdapter adapter;
  int32_t pitch;
};
inline constexpr PanelPitch kPanelPitches[] = {
    {InstalledAdapter::Cga, 20}, {InstalledAdapter::Ega, 44}, {InstalledAdapter::Hercules, 44}};

namespace lintarshow {

using Line = std::array<int32_t, 4>;

// What the scene frame and the plot state were when a pause began.
struct PlotSnapshot {
  PlotFrame frame;
  CurvePiece pieces[3];
  int16_t family = 0;
  int16_t count = 0;
  int16_t colours[3] = {};
};

// Takes the scene frame and plot state as they stand.
inline PlotSnapshot SnapshotPlot() {
  PlotSnapshot s;
  if (!plotState.sceneFrame) return s;
  s.frame = *plotState.sceneFrame;
  for (int i = 1; i <= 2; ++i) {
    if (plotState.sceneFrame->curves[i]) s.pieces[i] = *plotState.sceneFrame->curves[i];
  }
  s.family = plotState.curveFamily;
  s.count = plotState.curveCount;
  for (int i = 0; i < 3; ++i) s.colours[i] = plotState.plotColour[i];
  return s;
}

inline std::vector<Line> LinesOf(const std::vector<LoggedCall>& calls) {
  std::vector<Line> out;
  for (const LoggedCall& c : calls) {
    if (c.op == "DrawLine") out.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
  }
  return out;
}

// The lines a plot must consist of: the border, the dashed axes through the centre, then one
// unbroken chain per curve from its tStart point to its tEnd point, in the curve's colour.
inline void ExpectPlot(const std::vector<LoggedCall>& calls, const PlotSnapshot& plot, bool colour) {
  const int16_t maxX = adapterProfile.adapterKind == kCga && colour
                           ? 319
                           : (adapterProfile.adapterKind == kHercules ? 719 : 639);
  const int16_t maxY = adapterProfile.maxY;
  const std::vector<Line> lines = LinesOf(calls);
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], (Line{0, 0, maxX, 0}));
  EXPECT_EQ(lines[1], (Line{0, maxY, maxX, maxY}));
  EXPECT_EQ(lines[2], (Line{0, 0, 0, maxY}));
  EXPECT_EQ(lines[3], (Line{maxX, 0, maxX, maxY}));

  const bool shortDash = colour && adapterProfile.adapterKind == kCga;
  const int32_t pitch = shortDash ? 12 : 24;
  const size_t xDashes = static_cast<size_t>(maxX / pitch + 1);
  const size_t yDashes = static_cast<size_t>(maxY / 12 + 1);
  ASSERT_GE(lines.size(), 4 + xDashes + yDashes);
  const int32_t row = lines[4][1];
  EXPECT_LE(std::abs(2 * row - maxY), 1) << "x axis through the centre";
  for (size_t k = 0; k < xDashes; ++k) {
    const int32_t pos = static_cast<int32_t>(k) * pitch;
    EXPECT_EQ(lines[4 + k], (Line{pos, row, pos + (shortDash ? 8 : 16), row}));
  }
  const int32_t column = lines[4 + xDashes][0];
  const int32_t fittedWidth = colour ? maxX : 639;
  EXPECT_LE(std::abs(2 * column - fittedWidth), 1) << "y axis through the centre of the fitted width";
  for (size_t k = 0; k < yDashes; ++k) {
    const int32_t pos = static_cast<int32_t>(k) * 12;
    EXPECT_EQ(lines[4 + xDashes + k], (Line{column, pos, column, pos + 8}));
  }

  // The curves: split at each change of colour, up to the labels written on top.
  std::vector<std::vector<Line>> chains;
  std::vector<int32_t> chainColours;
  bool afterAxes = false;
  size_t lineIndex = 0;
  for (const LoggedCall& c : calls) {
    if (c.op == "SetTextFont" || c.op == "MovePen" || c.op == "DrawText") break;
    if (c.op == "DrawLine") {
      if (lineIndex >= 4 + xDashes + yDashes)
        chains.back().push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
      ++lineIndex;
    } else if (c.op == "SetDrawColour" && lineIndex >= 4 + xDashes + yDashes) {
      afterAxes = true;
      chains.emplace_back();
      chainColours.push_back(c.args[0]);
    }
  }
  ASSERT_TRUE(afterAxes);
  if (chains.back().empty()) {  // the first label's colour
    chains.pop_back();
    chainColours.pop_back();
  }
  ASSERT_EQ(chains.size(), static_cast<size_t>(plot.count));
  plotState.curveFamily = plot.family;
  for (int16_t i = 1; i <= plot.count; ++i) {
    SCOPED_TRACE(testing::Message() << "curve " << i);
    const std::vector<Line>& chain = chains[i - 1];
    EXPECT_EQ(chainColours[i - 1], plot.colours[i]);
    ASSERT_FALSE(chain.empty());
    const PixelPoint first = MapCurvePoint(plot.frame, i, plot.pieces[i].tStart);
    const PixelPoint last = MapCurvePoint(plot.frame, i, plot.pieces[i].tEnd);
    EXPECT_EQ(chain.front()[0], first.column);
    EXPECT_EQ(chain.front()[1], first.row);
    EXPECT_EQ(chain.back()[2], last.column);
    EXPECT_EQ(chain.back()[3], last.row);
    for (size_t k = 1; k < chain.size(); ++k) {
      ASSERT_EQ(chain[k][0], chain[k - 1][2]) << "line " << k << " starts where the last ended";
      ASSERT_EQ(chain[k][1], chain[k - 1][3]);
    }
  }
}

// Piece lists as (tStart, tEnd) pairs, taken from the arena and read back.
using Pieces = std::vector<std::pair<double, double>>;

inline Pieces PiecesOf(const CurvePiece* head) {
  Pieces out;
  for (const CurvePiece* p = head; p; p = p->next) out.emplace_back(p->tStart, p->tEnd);
  return out;
}

inline CurvePiece* MakeList(const Pieces& pieces) {
  CurvePiece* head = nullptr;
  CurvePiece* last = nullptr;
  for (const auto& [tStart, tEnd] : pieces) {
    CurvePiece* p = TakeCurvePiece();
    p->tStart = tStart;
    p->tEnd = tEnd;
    (last ? last->next : head) = p;
    last = p;
  }
  return head;
}

// A fitted-looking frame (level 1) with these window values and pieces, taken from the arena.
inline PlotFrame* MakeParent(double xLeft, double yTop, double xScale, double yScale, double step,
                      const Pieces& curve1, const Pieces& curve2 = {}) {
  PlotFrame* p = TakePlotFrame();
  p->xLeft = xLeft;
  p->yTop = yTop;
  p->xScale = xScale;
  p->yScale = yScale;
  p->paramStep = step;
  p->level = 1;
  p->curves[1] = MakeList(curve1);
  p->curves[2] = MakeList(curve2);
  return p;
}

}  // namespace lintarshow
