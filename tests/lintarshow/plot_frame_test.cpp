/*
 * Checks the mapping between world coordinates and pixels that a PlotFrame defines, and the plot
 * state that the program starts with. A column is (x - xLeft) * xScale and a row is (yTop - y) *
 * yScale, so rows grow as y falls; the way back divides by the same scales. Some tests build a
 * frame by hand and need no setup, while those that read adapterProfile, plotState or programHooks
 * call StartCurveDemo first, because these are globals.
 */
#include "lintarshow/plot_frame.h"

#include <gtest/gtest.h>

#include "curve_demo_fixture.h"
#include "displaykit/program_hooks.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {
namespace {

struct StartColours {
  InstalledAdapter adapter;
  int16_t curve1;
  int16_t curve2;
};

TEST(InitPlotState, SetsColoursAndOneFrameWithOnePiece) {
  for (const StartColours& c :
       {StartColours{InstalledAdapter::Cga, 1, 2}, StartColours{InstalledAdapter::Ega, 9, 11},
        StartColours{InstalledAdapter::Hercules, 9, 11}}) {
    SCOPED_TRACE(AdapterName(c.adapter));
    StartCurveDemo(c.adapter);
    EXPECT_EQ(plotState.plotColour[0], 3);
    EXPECT_EQ(plotState.plotColour[1], c.curve1);
    EXPECT_EQ(plotState.plotColour[2], c.curve2);
    EXPECT_TRUE(plotState.axesShown);
    ASSERT_NE(plotState.sceneFrame, nullptr);
    EXPECT_EQ(plotState.zoomFrame, plotState.sceneFrame);
    EXPECT_EQ(plotState.enlargedFrame, plotState.sceneFrame);
    ASSERT_NE(plotState.sceneFrame->curves[1], nullptr);
    EXPECT_EQ(plotState.sceneFrame->curves[1]->next, nullptr);
    // One frame and one piece. The count stays at 2 on each pass, so every start must begin with
    // an empty arena instead of adding to the last one.
    EXPECT_EQ(PlotArenaRecordsInUse(), 2);
  }
}

// A frame whose columns are u = x and rows v = -y, so the unrounded pixel is the world value.
PlotFrame UnitFrame() {
  PlotFrame f;
  f.xLeft = 0.0;
  f.yTop = 0.0;
  f.xScale = 1.0;
  f.yScale = 1.0;
  return f;
}

TEST(WorldToScreen, RoundsHalvesAwayFromZeroAndSaturatesAtTheSixteenBitLimit) {
  struct Case {
    double u;
    int16_t pixel;
  };
  // The limits are symmetric: the lowest pixel is -32767, not -32768. 32766.4 still rounds down to
  // 32766, while 32766.5 rounds up to the limit itself.
  const Case cases[] = {{0.0, 0},           {2.5, 3},           {-2.5, -3},       {0.49, 0},
                        {32766.4, 32766},   {32766.5, 32767},   {32767.0, 32767}, {1.0e6, 32767},
                        {-32766.5, -32767}, {-32767.0, -32767}, {-1.0e6, -32767}, {-40000.0, -32767}};
  const PlotFrame f = UnitFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(WorldToScreen(f, c.u, 0.0).column, c.pixel);
    // With yTop = 0 the row is 0 - y, so passing -u gives the same unrounded value as the column
    // above.
    EXPECT_EQ(WorldToScreen(f, 0.0, -c.u).row, c.pixel) << "rows grow downwards";
  }
}

TEST(WorldToScreen, WindowCornersAndPointsOffScreen) {
  StartCurveDemo(InstalledAdapter::Ega);
  PlotFrame f;
  f.xLeft = -2.0;
  f.yTop = 1.5;
  f.xScale = 100.0;
  f.yScale = 70.0;
  const PixelPoint topLeft = WorldToScreen(f, f.xLeft, f.yTop);
  EXPECT_EQ(topLeft.column, 0);
  EXPECT_EQ(topLeft.row, 0);
  const PixelPoint far =
      WorldToScreen(f, f.xLeft + adapterProfile.maxX / f.xScale, f.yTop - adapterProfile.maxY / f.yScale);
  EXPECT_EQ(far.column, 639);
  EXPECT_EQ(far.row, 349);
  // Points outside the window keep their true pixel and are not held to the screen's edge: y = 2
  // gives (1.5 - 2) * 70 = -35, and y = -4 gives 5.5 * 70 = 385.
  EXPECT_LT(WorldToScreen(f, 0.0, 2.0).row, 0);
  EXPECT_GT(WorldToScreen(f, 0.0, -4.0).row, 349);
}

TEST(ScreenToWorld, IsTheInverseUpToRounding) {
  PlotFrame f;
  f.xLeft = -3.12;
  f.yTop = 1.0995;
  f.xScale = 639 / (2 * 3.12);
  f.yScale = 349 / (2 * 1.0995);
  const WorldPoint origin = ScreenToWorld(f, 0, 0);
  // Exact equality is right here, since a pixel offset of zero adds nothing to the corner. The
  // other pixels are compared after a round trip, where rounding to whole pixels absorbs the
  // floating-point error.
  EXPECT_EQ(origin.x, f.xLeft);
  EXPECT_EQ(origin.y, f.yTop);
  for (int16_t c : {int16_t{-5}, int16_t{1}, int16_t{319}, int16_t{638}}) {
    for (int16_t r : {int16_t{0}, int16_t{174}, int16_t{349}}) {
      const WorldPoint w = ScreenToWorld(f, c, r);
      const PixelPoint p = WorldToScreen(f, w.x, w.y);
      EXPECT_EQ(p.column, c);
      EXPECT_EQ(p.row, r);
    }
  }
}

TEST(FrameFarCorner, UsesTheColourWidthOnlyOnCgaInColourMode) {
  struct Case {
    InstalledAdapter adapter;
    bool colour;
    int16_t maxX;  // as the profile holds it at the call
    double width;  // what the corner must be computed with
  };
  const Case cases[] = {
      {InstalledAdapter::Cga, true, 639, 319.0},       {InstalledAdapter::Cga, false, 639, 639.0},
      {InstalledAdapter::Ega, true, 639, 639.0},       {InstalledAdapter::Hercules, true, 719, 719.0},
      {InstalledAdapter::Hercules, false, 719, 719.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdapterName(c.adapter) + (c.colour ? " colour" : " high-res"));
    StartCurveDemo(c.adapter);
    // Both settings are made after StartCurveDemo, so the call sees the values of the row whatever
    // the start chose.
    adapterProfile.maxX = c.maxX;
    colourMode = c.colour;
    const WorldPoint far = FrameFarCorner(-1.0, 2.0, 10.0, 4.0);
    // For CGA in colour mode this is 319 / 10 - 1 = 30.9, although the profile still says 639; in
    // high resolution it is 62.9. The height comes from the profile in every case.
    EXPECT_DOUBLE_EQ(far.x, c.width / 10.0 - 1.0);
    EXPECT_DOUBLE_EQ(far.y, 2.0 - adapterProfile.maxY / 4.0);
  }
}

TEST(ZoomFramePixelToWorld, ConvertsThroughZoomFrameAndIsTheReadoutHook) {
  StartCurveDemo(InstalledAdapter::Ega);
  EXPECT_EQ(programHooks.pixelToWorld, &ZoomFramePixelToWorld);
  PlotFrame other;
  other.xLeft = 10.0;
  other.yTop = 20.0;
  other.xScale = 2.0;
  other.yScale = 4.0;
  // Only zoomFrame is redirected, so the result shows that the hook looks the frame up at the
  // call: x = 10 + 6 / 2 = 13 and y = 20 - 8 / 4 = 18.
  plotState.zoomFrame = &other;
  double x = 0.0;
  double y = 0.0;
  programHooks.pixelToWorld(6, 8, x, y);
  EXPECT_DOUBLE_EQ(x, 13.0);
  EXPECT_DOUBLE_EQ(y, 18.0);
}

}  // namespace
}  // namespace lintarshow
