#include "lintarshow/range_finding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curve_demo_fixture.h"
#include "lintarshow/plot_arena.h"
#include "lintarshow/plot_frame.h"

namespace lintarshow {
namespace {

class RangeFindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCurveDemo(InstalledAdapter::Ega);
    frame = plotState.sceneFrame;
    second = TakeCurvePiece();
  }

  // Fills sceneFrame with one piece per curve.
  void Fill(int16_t family, int16_t count, double step, double tStart, double tEnd) {
    plotState.curveFamily = family;
    plotState.curveCount = count;
    frame->paramStep = step;
    frame->curves[1]->tStart = tStart;
    frame->curves[1]->tEnd = tEnd;
    frame->curves[2] = count == 2 ? second : nullptr;
    if (count == 2) {
      second->tStart = tStart;
      second->tEnd = tEnd;
    }
  }

  PlotFrame* frame = nullptr;
  CurvePiece* second = nullptr;
};

TEST_F(RangeFindingTest, SineCurvesFromMinusThreeToThree) {
  Fill(1, 2, 0.2, -3.0, 3.0);
  const CurveRange r = FindCurveRange();
  EXPECT_DOUBLE_EQ(r.xMax, 3.0 * 1.04);
  EXPECT_LT(r.yMax, 1.1);
  EXPECT_NEAR(r.yMax, 1.0995, 0.00005);
}

TEST_F(RangeFindingTest, AllZeroSamplesGiveTheUnitWindowWithItsMargins) {
  Fill(1, 1, 0.1, 0.0, 0.0);  // one sample, at the origin
  CurveRange r = FindCurveRange();
  EXPECT_DOUBLE_EQ(r.xMax, 1.04);
  EXPECT_DOUBLE_EQ(r.yMax, 1.1);

  Fill(3, 1, 0.1, 0.0, 0.0);  // (1, 0): only y is all zero
  r = FindCurveRange();
  EXPECT_DOUBLE_EQ(r.xMax, 1.04);
  EXPECT_DOUBLE_EQ(r.yMax, 1.1);
}

// A sample with a coordinate that is not finite is no part of the extent, not even its finite
// coordinate: y = sqrt(x) from -4 at steps of 1 is finite only at 0, so the window is the unit
// one; and the curve of y = ln(x) sampled from -3 takes its extent from the positive samples only.
TEST_F(RangeFindingTest, SamplesThatAreGapsAreSkipped) {
  GiveUserCurves(CurveFormulaKind::Rectangular, {"y = sqrt(x)"});
  Fill(kFormulaFamily, 1, 1.0, -4.0, 0.5);
  CurveRange r{};
  WithArithmeticTraps([&] { r = FindCurveRange(); });
  EXPECT_DOUBLE_EQ(r.xMax, 1.04);
  EXPECT_DOUBLE_EQ(r.yMax, 1.1);

  GiveUserCurves(CurveFormulaKind::Rectangular, {"y = ln(x)", "y = ln(-x) - 100"});
  Fill(kFormulaFamily, 2, 1.0, -3.5, 3.0);  // samples -3.5, -2.5, ..., 2.5
  WithArithmeticTraps([&] { r = FindCurveRange(); });
  EXPECT_DOUBLE_EQ(r.xMax, 3.5 * 1.04);
  EXPECT_DOUBLE_EQ(r.yMax, (100.0 - std::log(0.5)) * 1.1);  // the second curve nearest 0

  GiveUserCurves(CurveFormulaKind::Rectangular, {"y = 1/(x - x)"});
  Fill(kFormulaFamily, 1, 0.5, -3.0, 3.0);
  WithArithmeticTraps([&] { r = FindCurveRange(); });
  EXPECT_DOUBLE_EQ(r.xMax, 1.04);
  EXPECT_DOUBLE_EQ(r.yMax, 1.1);
  ForgetUserCurves();
}

// Family 5 curve 1 is x = t, so the largest |x| names the last sample taken.
TEST_F(RangeFindingTest, TEndIsNeverSampledAndTStartAlwaysIs) {
  Fill(5, 1, 0.25, 0.0, 1.0);  // the accumulated t lands exactly on tEnd
  EXPECT_DOUBLE_EQ(FindCurveRange().xMax, 0.75 * 1.04);

  Fill(5, 1, 0.3, 0.0, 1.0);  // 0, 0.3, 0.6, 0.9 (a rounding error off), then clamped to 1
  EXPECT_NEAR(FindCurveRange().xMax, 0.9 * 1.04, 1e-12);

  Fill(5, 1, 0.5, 2.0, 2.0);
  EXPECT_DOUBLE_EQ(FindCurveRange().xMax, 2.0 * 1.04);

  Fill(5, 1, 0.5, 3.0, 2.0);  // not below tEnd: still sampled once
  EXPECT_DOUBLE_EQ(FindCurveRange().xMax, 3.0 * 1.04);
}

TEST_F(RangeFindingTest, TwoCurvesShareOneWindowAndASecondListIsIgnoredWithOneCurve) {
  Fill(5, 2, 0.5, 1.0, 8.0);  // y = t/7 and y = ln t + sin t, t sampled 1 .. 7.5
  const double lnSinMax = std::log(7.5) + std::sin(7.5);
  const CurveRange both = FindCurveRange();
  EXPECT_DOUBLE_EQ(both.xMax, 7.5 * 1.04);
  EXPECT_DOUBLE_EQ(both.yMax, lnSinMax * 1.1);

  plotState.curveCount = 1;
  second->tStart = 100.0;  // would dominate if it were looked at
  second->tEnd = 200.0;
  const CurveRange one = FindCurveRange();
  EXPECT_DOUBLE_EQ(one.xMax, 7.5 * 1.04);
  EXPECT_DOUBLE_EQ(one.yMax, (7.5 / 7.0) * 1.1);
}

TEST_F(RangeFindingTest, FitSpansTheScreenSymmetricallyAndResetsTheLinks) {
  Fill(1, 2, 0.2, -3.0, 3.0);
  PlotFrame stray;
  frame->level = 0;
  frame->parent = &stray;
  frame->child = &stray;
  FitFrameToCurves();
  const CurveRange r = FindCurveRange();
  EXPECT_EQ(frame->level, 1);
  EXPECT_EQ(frame->parent, nullptr);
  EXPECT_EQ(frame->child, nullptr);
  EXPECT_EQ(frame->xLeft, -r.xMax);
  EXPECT_EQ(frame->yTop, r.yMax);
  EXPECT_EQ(frame->xScale, 639 / (2 * r.xMax));
  EXPECT_EQ(frame->yScale, 349 / (2 * r.yMax));
  EXPECT_EQ(frame->paramStep, 0.2) << "the step is the scene's to change";
  EXPECT_EQ(frame->curves[1]->tEnd, 3.0);
  EXPECT_NEAR((0.0 - frame->xLeft) * frame->xScale, 319.5, 1e-9);
  EXPECT_NEAR((frame->yTop - 0.0) * frame->yScale, 174.5, 1e-9);
}

}  // namespace
}  // namespace lintarshow
