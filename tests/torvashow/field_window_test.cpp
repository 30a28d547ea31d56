/*
 * Checks the mapping between a world window and the pixels of the display adapter in use, together
 * with the start-up that prepares it. The window, the adapter profile and the colour flag are
 * globals, so a test first starts the demo on a chosen adapter and then changes what it needs.
 * InitFieldWindow turns the window's bounds into scales, which FieldToPixel and PixelToField then
 * apply in opposite directions. ScaleToAdapter works separately, stretching points given in CGA
 * pixels to the present screen.
 */
#include "torvashow/field_window.h"

#include <gtest/gtest.h>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/program_hooks.h"
#include "torvashow/demo_state.h"
#include "torvashow_fixture.h"

namespace torvashow {
namespace {

// Expected start-up result for one adapter. The scales are pixels per world unit, the last column
// or row divided by the window's span of 6: EGA gives 639 / 6 = 106.5 across and 349 / 6 down.
struct ScaleCase {
  InstalledAdapter adapter;
  int16_t kind;
  double xScale, yScale;
  int16_t fieldColour;
};

class FieldWindowOnAdapter : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FieldWindowOnAdapter, StartUpFillsTheRecordAndTheHooks) {
  const ScaleCase& c = GetParam();
  FreshFieldDemo(c.adapter);
  // Starts as true, and the background below as 9, so that the checks for false and 0 pass only if
  // InitFieldWindow resets both.
  colourMode = true;
  // The bounds must be in place before InitFieldWindow, because the expected scales depend on
  // them.
  fieldWindow.xMin = -3.0;
  fieldWindow.xMax = 3.0;
  fieldWindow.yMin = -3.0;
  fieldWindow.yMax = 3.0;
  adapterProfile.backgroundColour = 9;
  InitFieldWindow();

  EXPECT_EQ(adapterProfile.adapterKind, c.kind);
  EXPECT_EQ(adapterProfile.backgroundColour, 0);
  EXPECT_EQ(fieldWindow.xScale, c.xScale);
  EXPECT_EQ(fieldWindow.yScale, c.yScale);
  EXPECT_EQ(fieldWindow.fieldColour, c.fieldColour);
  EXPECT_EQ(fieldWindow.minStep, 1.0E-6);
  EXPECT_EQ(fieldWindow.segmentPixels, 5);
  EXPECT_EQ(fieldWindow.escapeBand, 0.0);  // only the slope field sets it
  EXPECT_FALSE(colourMode);
  EXPECT_TRUE(crosshairMode);
  EXPECT_EQ(programHooks.colourMode, &colourMode);
  // An ASSERT, since the hook is called through this pointer just below.
  ASSERT_NE(programHooks.pixelToWorld, nullptr);
  double x, y;
  programHooks.pixelToWorld(0, 0, x, y);
  EXPECT_EQ(x, -3.0);
  EXPECT_EQ(y, 3.0);

  // The window's corners map onto the screen's corners.
  int16_t column, row;
  FieldToPixel(fieldWindow.xMin, fieldWindow.yMax, column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  FieldToPixel(fieldWindow.xMax, fieldWindow.yMin, column, row);
  EXPECT_EQ(column, adapterProfile.maxX);
  EXPECT_EQ(row, adapterProfile.maxY);
  PixelToField(adapterProfile.maxX, adapterProfile.maxY, x, y);
  // Compared with a tolerance of a few units in the last place, as 349 / 6 has no exact binary
  // form and dividing by it again may not give exactly 6.
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, -3.0);
}

// The last argument supplies the suffix of each test's name, so the adapter names must be distinct
// and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Adapters, FieldWindowOnAdapter,
                         ::testing::Values(ScaleCase{InstalledAdapter::Ega, 3, 639.0 / 6.0, 349.0 / 6.0, 11},
                                           ScaleCase{InstalledAdapter::Cga, 1, 639.0 / 6.0, 199.0 / 6.0, 7},
                                           ScaleCase{InstalledAdapter::Hercules, 7, 719.0 / 6.0, 347.0 / 6.0, 7},
                                           ScaleCase{InstalledAdapter::Vga, 1, 639.0 / 6.0, 199.0 / 6.0, 7}),
                         [](const auto& info) { return std::string(InstalledAdapterName(info.param.adapter)); });

TEST(FieldWindow, ScalesStayWhenTheCgaColourModeNarrowsTheScreen) {
  StartFieldWindow(InstalledAdapter::Cga);
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
  EXPECT_EQ(adapterProfile.maxX, 319);
  // Still 639 / 6; a scale worked out again from the narrowed screen would be 319 / 6, about 53.2.
  EXPECT_EQ(fieldWindow.xScale, 106.5);
}

TEST(FieldWindow, MappingRoundsHalvesAwayFromZeroAndRowsGrowDownwards) {
  StartFieldWindow(InstalledAdapter::Ega);
  int16_t column, row;
  // (x + 3) * 106.5 = -106.5 exactly; y above the window lands on negative rows.
  FieldToPixel(-4.0, 4.0, column, row);
  // Adding 0.5 and taking the floor would give -106 here.
  EXPECT_EQ(column, -107);
  EXPECT_EQ(row, -58);  // -58.1666... rounds to -58
  FieldToPixel(0.0, 0.0, column, row);
  EXPECT_EQ(column, 320);  // 319.5 rounds up
  // Rounding halves to the even neighbour would give 174.
  EXPECT_EQ(row, 175);     // 174.5 rounds up

  double x, y;
  PixelToField(320, 175, x, y);
  EXPECT_DOUBLE_EQ(x, 320 / 106.5 - 3.0);
  EXPECT_DOUBLE_EQ(y, 3.0 - 175 / (349.0 / 6.0));
  // World 0 falls at column 319.5, between two pixels, so column 320 maps back to about 0.0047.
  EXPECT_GT(x, 0.0);  // not rounded back onto the grid

  // Beyond 16 bits a coordinate is held at the limit; just inside it is rounded as ever.
  FieldToPixel(1e10, -1e10, column, row);
  EXPECT_EQ(column, 32767);
  EXPECT_EQ(row, 32767);
  FieldToPixel(-1e10, 1e10, column, row);
  // The limits are symmetric: the lower one is -32767, not -32768.
  EXPECT_EQ(column, -32767);
  EXPECT_EQ(row, -32767);
  FieldToPixel(32766.4 / 106.5 - 3.0, 3.0, column, row);
  EXPECT_EQ(column, 32766);
}

// A point in CGA pixels and where it should land. With colour set, x counts on a 320-column
// screen, otherwise on a 640-column one.
struct PointCase {
  InstalledAdapter adapter;
  bool colour;
  int16_t x, y;
  int16_t expectX, expectY;
};

// Each coordinate is multiplied by the target's last index over the CGA one and rounded: on EGA
// row 130 gives 130 * 349 / 199 = 227.99, so 228, and colour column 320 gives 320 * 639 / 319 =
// 641.003, so 641.
TEST(FieldWindow, ScaleToAdapterMapsCgaPointsOntoThePresentScreen) {
  const PointCase cases[] = {
      // The demonstration's four points, given with colourMode false.
      {InstalledAdapter::Cga, false, 300, 80, 300, 80},
      {InstalledAdapter::Cga, false, 320, 100, 320, 100},
      {InstalledAdapter::Ega, false, 300, 80, 300, 140},
      {InstalledAdapter::Ega, false, 300, 130, 300, 228},
      {InstalledAdapter::Ega, false, 214, 20, 214, 35},
      {InstalledAdapter::Ega, false, 320, 100, 320, 175},
      {InstalledAdapter::Hercules, false, 300, 80, 338, 139},
      {InstalledAdapter::Hercules, false, 300, 130, 338, 227},
      {InstalledAdapter::Hercules, false, 214, 20, 241, 35},
      {InstalledAdapter::Hercules, false, 320, 100, 360, 174},
      // The last CGA column and row land on the last ones of the target; nothing is clamped.
      {InstalledAdapter::Hercules, false, 639, 199, 719, 347},
      {InstalledAdapter::Ega, true, 319, 199, 639, 349},
      {InstalledAdapter::Ega, true, 320, 0, 641, 0},
      {InstalledAdapter::Hercules, true, 319, 199, 719, 347},
      {InstalledAdapter::Cga, true, 319, 199, 319, 199},
      {InstalledAdapter::Vga, true, 100, 50, 100, 50},  // runs as CGA
  };
  for (const auto& c : cases) {
    StartFieldWindow(c.adapter);
    // Set after the start-up, because InitFieldWindow leaves colourMode false.
    colourMode = c.colour;
    // Copies, as ScaleToAdapter overwrites its arguments.
    int16_t x = c.x, y = c.y;
    ScaleToAdapter(x, y);
    EXPECT_EQ(x, c.expectX) << InstalledAdapterName(c.adapter) << " colour " << c.colour << " (" << c.x << ","
                            << c.y << ")";
    EXPECT_EQ(y, c.expectY) << InstalledAdapterName(c.adapter) << " colour " << c.colour << " (" << c.x << ","
                            << c.y << ")";
  }
}

TEST(FieldWindow, ScaleToAdapterLeavesAnUnknownKindAlone) {
  StartFieldWindow(InstalledAdapter::Ega);
  // Replaces EGA's kind 3 after start-up with one that no adapter above reports. Treated as EGA,
  // row 80 would become 140, so an unchanged 80 shows that no scaling took place.
  adapterProfile.adapterKind = 5;
  int16_t x = 300, y = 80;
  ScaleToAdapter(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 80);
}

}  // namespace
}  // namespace torvashow
