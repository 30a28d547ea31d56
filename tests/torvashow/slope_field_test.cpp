#include "torvashow/slope_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "displaykit/graphics/graphics.h"
#include "torvashow/field_window.h"
#include "torvashow_fixture.h"

namespace torvashow {
namespace {

TEST(Slope, IsTheSineOfTheSum) {
  EXPECT_EQ(Slope(0.0, 0.0), 0.0);
  EXPECT_EQ(Slope(-3.0, 3.0), 0.0);
  EXPECT_EQ(Slope(0.4, 1.1), Slope(1.1, 0.4));
  EXPECT_DOUBLE_EQ(Slope(0.5, 1.0), std::sin(1.5));
}

struct FieldCase {
  InstalledAdapter adapter;
  int16_t colour;
  size_t segments;
  size_t gridColumns;
  std::vector<int32_t> first;
  std::vector<int32_t> last;
  std::vector<int32_t> rectangle;
};

class SlopeFieldOnAdapter : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SlopeFieldOnAdapter, DrawsTheGridThenTheBorder) {
  const FieldCase& fc = GetParam();
  StartFieldWindow(fc.adapter);
  OpenHighResScreen();
  CallLog log;
  DrawSlopeField();

  // Colour first, then every segment, then the rectangle, nothing else.
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls.front().op, "SetDrawColour");
  EXPECT_EQ(log.calls.front().args, std::vector<int32_t>{fc.colour});
  EXPECT_EQ(log.calls.back().op, "DrawRectangle");
  EXPECT_EQ(log.calls.back().args, fc.rectangle);
  const auto lines = log.Calls("DrawLine");
  ASSERT_EQ(lines.size(), fc.segments);
  EXPECT_EQ(log.calls.size(), fc.segments + 2);
  EXPECT_EQ(lines.front().args, fc.first);
  EXPECT_EQ(lines.back().args, fc.last);

  // Every segment is centred on its grid point, at most 17 pixels across, and the grid runs row
  // by row from the top, left to right.
  int32_t previousRow = -1;
  int32_t previousColumn = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& a = lines[i].args;
    const int32_t column = (a[0] + a[2]) / 2;
    const int32_t row = (a[1] + a[3]) / 2;
    ASSERT_EQ(a[0] + a[2], 2 * column) << i;
    ASSERT_EQ(a[1] + a[3], 2 * row) << i;
    const int32_t dx = a[2] - column;
    ASSERT_GE(dx, 6) << i;
    ASSERT_LE(dx, 8) << i;
    EXPECT_EQ(column, static_cast<int32_t>(i % fc.gridColumns) * 20) << i;
    if (i % fc.gridColumns == 0) {
      EXPECT_GT(row, previousRow) << i;
    } else {
      EXPECT_EQ(row, previousRow) << i;
      EXPECT_GT(column, previousColumn) << i;
    }
    previousRow = row;
    previousColumn = column;
  }
  EXPECT_EQ(fieldWindow.escapeBand, 60.0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, SlopeFieldOnAdapter,
    ::testing::Values(
        FieldCase{InstalledAdapter::Ega, 11, 1024, 32, {-8, 6, 8, 6}, {612, 346, 628, 348}, {0, 0, 639, 349}},
        FieldCase{InstalledAdapter::Cga, 7, 896, 32, {-8, 4, 8, 4}, {612, 193, 628, 193}, {0, 0, 639, 199}},
        FieldCase{InstalledAdapter::Hercules, 7, 1260, 36, {-8, 6, 8, 6}, {692, 345, 708, 347},
                  {0, 0, 719, 347}}),
    [](const auto& info) { return std::string(InstalledAdapterName(info.param.adapter)); });

TEST(SlopeField, RowsFollowTheAspectRatio) {
  // First row and row step per adapter: (6, 11) EGA, (4, 7) CGA, (6, 10) Hercules.
  const struct {
    InstalledAdapter adapter;
    int32_t firstRow, rowStep, rows;
  } cases[] = {{InstalledAdapter::Ega, 6, 11, 32}, {InstalledAdapter::Cga, 4, 7, 28}, {InstalledAdapter::Hercules, 6, 10, 35}};
  for (const auto& c : cases) {
    StartFieldWindow(c.adapter);
    OpenHighResScreen();
    CallLog log;
    DrawSlopeField();
    std::vector<int32_t> rows;
    for (const auto& line : log.Calls("DrawLine")) {
      const int32_t row = (line.args[1] + line.args[3]) / 2;
      if (rows.empty() || rows.back() != row) rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows)) << InstalledAdapterName(c.adapter);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i], c.firstRow + static_cast<int32_t>(i) * c.rowStep) << InstalledAdapterName(c.adapter);
    }
    // The last grid row lies at most one row step above the bottom edge.
    EXPECT_LE(adapterProfile.maxY - rows.back(), c.rowStep);
  }
}

TEST(SlopeField, SegmentsFollowTheSlopeOfTheirCentre) {
  StartFieldWindow(InstalledAdapter::Ega);
  OpenHighResScreen();
  CallLog log;
  DrawSlopeField();
  // The right-hand end is the higher one exactly where sin(x + y) is clearly positive.
  for (const auto& line : log.Calls("DrawLine")) {
    const auto& a = line.args;
    double x, y;
    PixelToField(static_cast<int16_t>((a[0] + a[2]) / 2), static_cast<int16_t>((a[1] + a[3]) / 2), x, y);
    const double s = Slope(x, y);
    if (s > 0.2) {
      EXPECT_LT(a[3], a[1]);
    }
    if (s < -0.2) {
      EXPECT_GT(a[3], a[1]);
    }
  }
}

// The person's dy/dx = sin(x + y) draws the built-in field call for call, on every adapter.
TEST(SlopeField, TheEquationOfTheDemonstrationGivesItsFieldCallForCall) {
  for (InstalledAdapter adapter : {InstalledAdapter::Cga, InstalledAdapter::Ega, InstalledAdapter::Hercules}) {
    SCOPED_TRACE(InstalledAdapterName(adapter));
    StartFieldWindow(adapter);
    OpenHighResScreen();
    CallLog builtIn;
    DrawSlopeField();
    builtIn.Clear();
    DrawSlopeField();

    GiveUserEquation("dy/dx = sin(x + y)");
    StartEquationWindow(adapter);
    OpenHighResScreen();
    CallLog person;
    DrawSlopeField();
    ASSERT_EQ(person.calls.size(), builtIn.calls.size());
    for (size_t i = 0; i < builtIn.calls.size(); ++i) {
      ASSERT_EQ(person.calls[i].op, builtIn.calls[i].op) << i;
      ASSERT_EQ(person.calls[i].args, builtIn.calls[i].args) << i;
    }
    EXPECT_EQ(fieldWindow.escapeBand, 60.0);
    ForgetUserEquation();
  }
}

// Grid points whose slope is not finite get no segment; a slope too steep to square without
// overflow is the centre pixel, as a merely steep one is. Drawn with the traps armed.
TEST(SlopeField, SlopesThatAreNotFiniteHaveNoSegment) {
  const struct {
    const char* typed;
    double window[4];
    size_t segments;  // on EGA, of 32 x 32 grid points
    bool dots;        // every segment is its centre pixel
  } cases[] = {
      {"dy/dx = 1/(x - x)", {-3, 3, -3, 3}, 0, false},
      {"dy/dx = sqrt(x)", {-3, 3, -3, 3}, 32 * 16, false},  // grid columns 320 .. 620 lie right of x = 0
      {"dy/dx = 1e99", {-1e60, 1e60, -1, 1}, 32 * 32, true},
      {"dy/dx = 1000", {-3, 3, -3, 3}, 32 * 32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GiveUserEquation(c.typed, c.window[0], c.window[1], c.window[2], c.window[3]);
    StartEquationWindow(InstalledAdapter::Ega);
    OpenHighResScreen();
    CallLog log;
    WithArithmeticTraps([] { DrawSlopeField(); });
    const auto lines = log.Calls("DrawLine");
    EXPECT_EQ(lines.size(), c.segments);
    for (const auto& line : lines) {
      const auto& a = line.args;
      double x, y;
      PixelToField(static_cast<int16_t>((a[0] + a[2]) / 2), static_cast<int16_t>((a[1] + a[3]) / 2), x, y);
      EXPECT_TRUE(std::isfinite(Slope(x, y)));
      if (c.dots) {
        EXPECT_EQ(a[0], a[2]);
        EXPECT_EQ(a[1], a[3]);
      }
    }
    EXPECT_EQ(log.calls.back().op, "DrawRectangle");
    ForgetUserEquation();
  }
}

TEST(SlopeField, DrawsOnTopOfTheScreenWithoutClearing) {
  StartFieldWindow(InstalledAdapter::Ega);
  OpenHighResScreen();
  // Column 10 lies between the segments of grid columns 0 and 20, so only the border reaches it.
  SetDrawColour(5);
  DrawLine(10, 100, 10, 100);
  DrawSlopeField();
  EXPECT_EQ(PixelAt(10, 100), 5);
  EXPECT_EQ(PixelAt(10, 0), 11);
  EXPECT_EQ(PixelAt(0, 200), 11);
  EXPECT_EQ(PixelAt(639, 349), 11);
  // The first segment is clipped at the left edge: its visible part starts in column 0.
  EXPECT_EQ(PixelAt(0, 6), 11);
  EXPECT_EQ(PixelAt(8, 6), 11);
}

}  // namespace
}  // namespace torvashow
