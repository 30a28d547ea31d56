#include "lintarshow/enlargement_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curve_demo_fixture.h"
#include "displaykit/graphics/machine.h"
#include "lintarshow/enlargement.h"
#include "lintarshow/plot_arena.h"

namespace lintarshow {
namespace {

class EnlargementLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCurveDemo(InstalledAdapter::Ega);
    plotState.curveFamily = 5;
    plotState.curveCount = 1;
  }
  void TearDown() override { ResetCurveDemo(); }

};

// Deep windows at the curve pair's crossing (x about 4.1, y about 0.59): a child pixel must span
// at least 2^-40 of the coordinates it separates, and its step 2^-40 of the parameter values.
TEST_F(EnlargementLimitsTest, AWindowOrAStepFinerThanTheRealsResolveIsRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double x = 4.1;
  const double fine = x * kFinestRelativeStep;  // the finest child pixel at x = 4.1
  struct Case {
    const char* what;
    double xLeft, yTop, xScale, yScale, step;
    double tStart, tEnd;
    EnlargementCheck check;
  };
  const Case cases[] = {
      {"the fitted curve-pair frame", -36.2, 5.47, 8.83, 31.9, 0.3, 0.01, 35.0, EnlargementCheck::Possible},
      {"child pixels just wide enough", x, 0.59, 1.0 / (5.0 * fine) / 1.001, 1.0, 1e-6, 4.0, 4.0001,
       EnlargementCheck::Possible},
      {"child pixels too narrow across", x, 0.59, 1.0 / (5.0 * fine) * 1.001, 1.0, 1e-6, 4.0, 4.0001,
       EnlargementCheck::BeyondPrecision},
      {"child pixels too narrow down", -1.0, 0.59, 1.0, 1.0 / (5.0 * 0.59 * kFinestRelativeStep) * 1.01, 1e-6, 0.0, 1.0,
       EnlargementCheck::BeyondPrecision},
      {"a child step too fine for t = 35", -36.2, 5.47, 8.83, 31.9, 5.0 * 35.0 * kFinestRelativeStep * 0.99, 0.01, 35.0,
       EnlargementCheck::BeyondPrecision},
      {"the same step where t stays below 1", -36.2, 5.47, 8.83, 31.9, 5.0 * 35.0 * kFinestRelativeStep * 0.99, 0.5,
       0.5 + 1e-8, EnlargementCheck::Possible},
      {"a scale that overflows", 0.0, 1.0, 1e308, 1.0, 0.1, 0.0, 1.0, EnlargementCheck::BeyondPrecision},
      {"an infinite scale", 0.0, 1.0, inf, 1.0, 0.1, 0.0, 1.0, EnlargementCheck::BeyondPrecision},
      {"a window that is not a number", nan, 1.0, 1.0, 1.0, 0.1, 0.0, 1.0, EnlargementCheck::BeyondPrecision},
      {"a step that underflows to zero", 0.0, 1.0, 1.0, 1.0, 4.9e-324, 0.0, 0.0, EnlargementCheck::BeyondPrecision},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlotArena();
    PlotFrame* f = MakeParent(c.xLeft, c.yTop, c.xScale, c.yScale, c.step, {{c.tStart, c.tEnd}});
    EXPECT_EQ(CheckEnlargement(*f, 100, 50, 5.0), c.check);
  }
}

// The room is asked for after EnlargeFrame's release of the frame's earlier child, which is then
// room enough for the same enlargement again.
TEST_F(EnlargementLimitsTest, NoRoomCountsTheReleaseOfTheEarlierChild) {
  PlotFrame* parent = MakeParent(0.0, 100.0, 1.0, 1.0, 1.0, {{90.0, 240.0}});
  PlotFrame* frame = parent;
  EnlargeFrame(frame, 100, 50, 5.0);
  machine.heapLimit = machine.heapTaken;
  // Fill the rest of the arena's block, so that nothing more can be taken.
  while (PlotArenaCanTake(1)) TakeCurvePiece();
  EXPECT_EQ(CheckEnlargement(*frame, 10, 10, 5.0), EnlargementCheck::NoRoom) << "the child has no child";
  EXPECT_EQ(CheckEnlargement(*parent, 100, 50, 5.0), EnlargementCheck::Possible);
  EXPECT_STREQ(EnlargementRefusal(EnlargementCheck::NoRoom), "no room for a deeper enlargement: go back first");
  EXPECT_STREQ(EnlargementRefusal(EnlargementCheck::Possible), "");
}

}  // namespace
}  // namespace lintarshow
