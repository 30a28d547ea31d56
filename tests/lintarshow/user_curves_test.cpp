#include "lintarshow/user_curves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "curve_demo_fixture.h"
#include "lintarshow/curves.h"

namespace lintarshow {
namespace {

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// The person's family gives the points of the built-in family that it mirrors, to the last bit,
// for every curve number the built-in family tells apart.
TEST(UserCurves, MirrorTheBuiltInFamiliesPointForPoint) {
  const struct {
    int16_t family;
    CurveFormulaKind kind;
    std::vector<std::string> typed;
  } cases[] = {
      {1, CurveFormulaKind::Rectangular, {"y = sin(x)", "y = sin(4*x)"}},
      {2, CurveFormulaKind::Polar, {"r = sin(6*t)"}},
      {3, CurveFormulaKind::Parametric, {"x = cos(3*t); y = sin(5*t)"}},
      {4, CurveFormulaKind::Polar, {"r = cos(t)*2 + 1"}},
      {5, CurveFormulaKind::Rectangular, {"y = x/7", "y = ln(x) + sin(x)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed[0]);
    GiveUserCurves(c.kind, c.typed);
    for (int16_t curve : {1, 2, 3}) {
      for (double t = 0.01; t < 35.0; t += 0.37) {
        plotState.curveFamily = c.family;
        const double x = CurveX(curve, t);
        const double y = CurveY(curve, t);
        plotState.curveFamily = kFormulaFamily;
        ASSERT_EQ(Bits(CurveX(curve, t)), Bits(x)) << "curve " << curve << " at " << t;
        ASSERT_EQ(Bits(CurveY(curve, t)), Bits(y)) << "curve " << curve << " at " << t;
      }
    }
  }
  ForgetUserCurves();
}

TEST(UserCurves, OneRectangularFormulaServesEveryCurveNumber) {
  GiveUserCurves(CurveFormulaKind::Rectangular, {"y = 2*x"});
  for (int16_t curve : {0, 1, 2, 3}) {
    EXPECT_EQ(FormulaCurveX(curve, 1.5), 1.5);
    EXPECT_EQ(FormulaCurveY(curve, 1.5), 3.0);
  }
  ForgetUserCurves();
}

// A polar radius that is not finite makes both coordinates gaps; so does either parametric one.
TEST(UserCurves, AGapInAFormulaIsAGapInThePoint) {
  GiveUserCurves(CurveFormulaKind::Polar, {"r = ln(t)"});
  EXPECT_TRUE(std::isnan(FormulaCurveX(1, -1.0)));
  EXPECT_TRUE(std::isnan(FormulaCurveY(1, -1.0)));
  EXPECT_EQ(FormulaCurveX(1, 1.0), 0.0);
  GiveUserCurves(CurveFormulaKind::Parametric, {"x = sqrt(t); y = t"});
  EXPECT_TRUE(std::isnan(FormulaCurveX(1, -1.0)));
  EXPECT_EQ(FormulaCurveY(1, -1.0), -1.0);
  ForgetUserCurves();
  EXPECT_EQ(FormulaCurveY(1, 2.0), 0.0);  // no curves of the person's: the origin
}

}  // namespace
}  // namespace lintarshow
