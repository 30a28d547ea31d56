#include "lintarshow/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "curve_demo_fixture.h"
#include "lintarshow/plot_frame.h"
#include "lintarshow/user_curves.h"

namespace lintarshow {
namespace {

constexpr double kPi = std::numbers::pi;

struct PointCase {
  int16_t family;
  int16_t curve;
  double t;
  double x;
  double y;
};

TEST(Curves, PointsOfEveryFamily) {
  const PointCase cases[] = {
      {1, 1, 0.0, 0.0, 0.0},
      {1, 2, kPi / 8, kPi / 8, 1.0},
      {1, 1, -3.0, -3.0, std::sin(-3.0)},
      {1, 2, -3.0, -3.0, std::sin(-12.0)},
      {1, 3, 0.5, 0.5, std::sin(2.0)},  // any number other than 1 is curve 2
      {1, 0, 0.5, 0.5, std::sin(2.0)},
      {2, 1, kPi / 12, std::cos(kPi / 12), std::sin(kPi / 12)},
      {2, 2, 0.0, 0.0, 0.0},
      {3, 1, 0.0, 1.0, 0.0},
      {3, 2, kPi / 10, std::cos(3 * kPi / 10), 1.0},
      {4, 1, 0.0, 3.0, 0.0},
      {4, 1, kPi, 1.0, 0.0},  // r = -1 draws the inner loop
      {4, 1, 2 * kPi / 3, 0.0, 0.0},
      {5, 1, 7.0, 7.0, 1.0},
      {5, 2, 1.0, 1.0, 0.8414709848},
      {5, 2, 0.01, 0.01, -4.5951704},
      {5, 3, 1.0, 1.0, 0.8414709848},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " curve " << c.curve << " t " << c.t);
    plotState.curveFamily = c.family;
    EXPECT_NEAR(CurveX(c.curve, c.t), c.x, 1e-7);
    EXPECT_NEAR(CurveY(c.curve, c.t), c.y, 1e-7);
  }
}

// The pixels depend on the last bits: each formula is evaluated in its written order.
TEST(Curves, EvaluationOrderIsTheWrittenOne) {
  const double t = 2.3;
  plotState.curveFamily = 2;
  EXPECT_EQ(CurveX(1, t), std::sin(6.0 * t) * std::cos(t));
  EXPECT_EQ(CurveY(1, t), std::sin(6.0 * t) * std::sin(t));
  plotState.curveFamily = 4;
  EXPECT_EQ(CurveX(1, t), (std::cos(t) * 2.0 + 1.0) * std::cos(t));
  EXPECT_EQ(CurveY(1, t), (std::cos(t) * 2.0 + 1.0) * std::sin(t));
  plotState.curveFamily = 5;
  EXPECT_EQ(CurveY(1, t), t / 7.0);
  EXPECT_EQ(CurveY(2, t), std::log(t) + std::sin(t));
}

// The person's family without curves handed over is no curve either; the records start fresh,
// since a test before may have handed some over or typed some.
TEST(Curves, AFamilyOutsideTheTableGivesTheOrigin) {
  FreshCurveDemo(InstalledAdapter::Ega);
  for (int16_t family : {int16_t{0}, kFormulaFamily, int16_t{kFormulaFamily + 1}, int16_t{-1}}) {
    SCOPED_TRACE(testing::Message() << "family " << family);
    plotState.curveFamily = family;
    EXPECT_EQ(CurveX(1, 1.5), 0.0);
    EXPECT_EQ(CurveY(2, 1.5), 0.0);
  }
}

TEST(Curves, LogarithmOfANonPositiveParameterIsTheInvalidOperationStop) {
  plotState.curveFamily = 5;
  EXPECT_EXIT(CurveY(2, 0.0), ::testing::ExitedWithCode(207), "invalid floating point operation");
  EXPECT_EXIT(CurveY(2, -1.0), ::testing::ExitedWithCode(207), "invalid floating point operation");
  EXPECT_EQ(CurveY(1, -7.0), -1.0) << "curve 1 is defined everywhere";
}

}  // namespace
}  // namespace lintarshow
