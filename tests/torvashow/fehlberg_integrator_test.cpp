#include "torvashow/fehlberg_integrator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "torvashow/field_window.h"
#include "torvashow/slope_field.h"
#include "torvashow_fixture.h"

namespace torvashow {
namespace {

// Every evaluation of a test right-hand side is recorded here.
std::vector<double> evaluatedX;

double Counted(double x, double y) {
  evaluatedX.push_back(x);
  return Slope(x, y);
}
double Growth(double x, double y) {
  evaluatedX.push_back(x);
  return y;
}
double Flat(double x, double) {
  evaluatedX.push_back(x);
  return 0.0;
}

// A narrow bump that only the 12/13 stage of a full step from 0 with h = 0.1 reaches; both half
// steps pass it by, so the full step is rejected and the halves are exact.
double Bump(double x, double) {
  evaluatedX.push_back(x);
  return x >= 0.091 && x <= 0.094 ? 1.0 : 0.0;
}

// Zero at the start point and ten everywhere after it: every step's error estimate is the same
// fixed fraction of h above the tolerance, however small h becomes.
double Jump(double x, double) {
  evaluatedX.push_back(x);
  return x > 0.0 ? 10.0 : 0.0;
}

class Integrator : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFieldWindow(InstalledAdapter::Ega);
    OpenHighResScreen();
    InitFehlbergTable();
    evaluatedX.clear();
  }
  void Use(RightHandSide f) { fehlbergTable.rightHandSide = f; }
};

// One fourth-order Fehlberg step, written out independently of the integrator's table.
double OneFehlbergStep(double x, double y, double h) {
  const double k1 = Slope(x, y);
  const double k2 = Slope(x + h / 4, y + h * k1 / 4);
  const double k3 = Slope(x + 3 * h / 8, y + h * (3 * k1 + 9 * k2) / 32);
  const double k4 = Slope(x + 12 * h / 13, y + h * (1932 * k1 - 7200 * k2 + 7296 * k3) / 2197);
  const double k5 = Slope(x + h, y + h * (439 * k1 / 216 - 8 * k2 + 3680 * k3 / 513 - 845 * k4 / 4104));
  (void)k2;
  return y + h * (25 * k1 / 216 + 1408 * k3 / 2565 + 2197 * k4 / 4104 - k5 / 5);
}

TEST_F(Integrator, TableHoldsAConsistentMethodAndTheCurveSettings) {
  const FehlbergTable& t = fehlbergTable;
  double fourth = 0.0, error = 0.0;
  for (int i = 0; i < kFehlbergStages; ++i) {
    double row = 0.0;
    for (int j = 0; j < i; ++j) row += t.stageWeight[i][j];
    EXPECT_NEAR(row, t.node[i], 1e-14) << "stage " << i;
    fourth += t.fourthOrderWeight[i];
    error += t.errorWeight[i];
  }
  EXPECT_NEAR(fourth, 1.0, 1e-15);
  EXPECT_NEAR(error, 0.0, 1e-15);
  EXPECT_EQ(t.node[3], 12.0 / 13.0);
  EXPECT_EQ(t.errorWeight[5], 2.0 / 55.0);
  EXPECT_EQ(t.tol, 1.0 / 640.0);
  EXPECT_EQ(t.hMin, 1.0E-6);
  EXPECT_EQ(t.rightHandSide, &Slope);
}

TEST(FehlbergTableSlopeMultiplier, IsOneOnTheHighResolutionScreens) {
  for (InstalledAdapter a : {InstalledAdapter::Ega, InstalledAdapter::Cga, InstalledAdapter::Hercules}) {
    StartFieldWindow(a);
    OpenHighResScreen();
    InitFehlbergTable();
    EXPECT_DOUBLE_EQ(fehlbergTable.slopeMultiplier, 1.0) << InstalledAdapterName(a);
  }
  // The CGA colour screen is half as wide with the same scales.
  StartFieldWindow(InstalledAdapter::Cga);
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
  InitFehlbergTable();
  EXPECT_DOUBLE_EQ(fehlbergTable.slopeMultiplier, 639.0 / 319.0);
  EXPECT_NEAR(fehlbergTable.slopeMultiplier, 2.003, 0.001);
}

TEST_F(Integrator, InitKeepsAnInjectedRightHandSide) {
  Use(&Growth);
  InitFehlbergTable();
  EXPECT_EQ(fehlbergTable.rightHandSide, &Growth);
  ResetFehlbergTable();
  EXPECT_EQ(fehlbergTable.rightHandSide, &Slope);
}

TEST_F(Integrator, AWholeIntervalInOneStepInEitherDirection) {
  Use(&Counted);
  for (double h : {0.047, -0.047, 0.0417, -0.0417}) {
    evaluatedX.clear();
    const double x0 = 0.35, y0 = -1.2;
    double yEnd = 99.0, hNext = 0.0;
    bool ok = false;
    IntegrateTo(x0, y0, x0 + h, 1.0 / 640.0, h, 1.0E-6, yEnd, hNext, ok);
    EXPECT_TRUE(ok) << h;
    EXPECT_EQ(hNext, h) << h;
    ASSERT_EQ(evaluatedX.size(), 6u) << h;
    for (double x : evaluatedX) {
      // Every stage lies between x0 and x0 + h, whichever way h points.
      EXPECT_GE((x - x0) * h, 0.0) << h;
      EXPECT_LE(std::abs(x - x0), std::abs(h) + 1e-15) << h;
    }
    EXPECT_NEAR(yEnd, OneFehlbergStep(x0, y0, h), 1e-15) << h;
  }
}

TEST_F(Integrator, ARejectedStepHalvesThenDoublesBackAndLandsOnTheEnd) {
  Use(&Bump);
  const double h = 0.1;
  double yEnd = 99.0, hNext = 0.0;
  bool ok = false;
  IntegrateTo(0.0, 0.5, h, 1.0 / 640.0, h, 1.0E-6, yEnd, hNext, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(yEnd, 0.5);
  // The step in force before the last step was cut to the remaining half.
  EXPECT_EQ(hNext, h);
  const double nodes[] = {0.0, 0.25, 0.375, 12.0 / 13.0, 1.0, 0.5};
  ASSERT_EQ(evaluatedX.size(), 18u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(evaluatedX[i], nodes[i] * h) << "rejected full step, stage " << i;
    EXPECT_DOUBLE_EQ(evaluatedX[6 + i], nodes[i] * h / 2) << "first half, stage " << i;
    EXPECT_DOUBLE_EQ(evaluatedX[12 + i], h / 2 + nodes[i] * h / 2) << "second half, stage " << i;
  }
}

TEST_F(Integrator, VeryAccurateStepsDoubleAndTheLastOneIsCutToTheEnd) {
  Use(&Flat);
  double yEnd = 99.0, hNext = 0.0;
  bool ok = false;
  // Steps 0.3 and 0.6, then 1.2 is cut to the remaining 0.1.
  IntegrateTo(0.0, 2.0, 1.0, 1.0 / 640.0, 0.3, 1.0E-6, yEnd, hNext, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(yEnd, 2.0);
  EXPECT_EQ(hNext, 1.2);
  ASSERT_EQ(evaluatedX.size(), 18u);
  EXPECT_EQ(evaluatedX[0], 0.0);
  EXPECT_DOUBLE_EQ(evaluatedX[6], 0.3);
  EXPECT_DOUBLE_EQ(evaluatedX[12], 0.9);
  EXPECT_DOUBLE_EQ(evaluatedX[16], 1.0);  // the fifth stage sits at the end of the step

  // Towards smaller x the same.
  evaluatedX.clear();
  IntegrateTo(0.0, 2.0, -1.0, 1.0 / 640.0, -0.3, 1.0E-6, yEnd, hNext, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(hNext, -1.2);
  ASSERT_EQ(evaluatedX.size(), 18u);
  EXPECT_DOUBLE_EQ(evaluatedX[16], -1.0);
}

TEST_F(Integrator, FailsWhenTheStepWouldFallBelowTheSmallestAndLeavesTheResultAlone) {
  Use(&Jump);
  const struct {
    double h, hMin;
    size_t attempts;
  } cases[] = {
      {0.1, 0.1 / 3, 2},       // h rejected, h/2 rejected, h/4 would be below hMin
      {1.0 / 16, 1.0E-6, 16},  // 1/16 / 2^16 < 1e-6 <= 1/16 / 2^15
  };
  for (const auto& c : cases) {
    evaluatedX.clear();
    double yEnd = 99.0, hNext = 7.0;
    bool ok = true;
    IntegrateTo(0.0, 1.0, c.h, 1.0 / 640.0, c.h, c.hMin, yEnd, hNext, ok);
    EXPECT_FALSE(ok) << c.h;
    EXPECT_EQ(yEnd, 99.0) << c.h;
    EXPECT_EQ(evaluatedX.size(), 6 * c.attempts) << c.h;
    // Each attempt starts at x0 and spans half the previous one.
    for (size_t i = 0; i < c.attempts; ++i) {
      EXPECT_EQ(evaluatedX[6 * i], 0.0);
      EXPECT_DOUBLE_EQ(evaluatedX[6 * i + 4], c.h / std::pow(2.0, static_cast<double>(i)));
    }
  }
}

// Finite up to 0.05, then not: the call fails there and leaves its result alone, with the traps
// armed (NaN meets no comparison).
double NotFiniteBeyond(double x, double) {
  evaluatedX.push_back(x);
  return x > 0.05 ? std::nan("") : 1.0;
}

TEST_F(Integrator, ASlopeThatIsNotFiniteFailsTheCall) {
  Use(&NotFiniteBeyond);
  double yEnd = 7.0, h = 0.1;
  bool ok = true;
  WithArithmeticTraps([&] { IntegrateTo(0.0, 0.0, 0.1, fehlbergTable.tol, h, fehlbergTable.hMin, yEnd, h, ok); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(yEnd, 7.0);
  EXPECT_EQ(evaluatedX.size(), 6u) << "the first step's stages reach beyond 0.05";
}

// Under the person's equation a step's six evaluations share one hold of the traps. A fault of
// the step's own arithmetic must still stop the run: here the scaling of the slopes overflows.
TEST(IntegrateToTheEquation, AnOverflowOfTheStepsOwnArithmeticStillTraps) {
  static constexpr int kTrapped = 75;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GiveUserEquation("dy/dx = 1e100");
  StartEquationWindow(InstalledAdapter::Ega);
  InitFehlbergTable();
  double yEnd = 0.0, h = 0.1;
  bool ok = false;
  fehlbergTable.slopeMultiplier = 1e300;
  // The trap ends the child as a run-time stop ends the run (a sanitizer's own handler would
  // otherwise report it in its own way).
  EXPECT_EXIT(
      {
        std::signal(SIGFPE, [](int) { std::_Exit(kTrapped); });
        WithArithmeticTraps([&] { IntegrateTo(0.0, 0.0, 0.1, fehlbergTable.tol, h, fehlbergTable.hMin, yEnd, h, ok); });
      },
      testing::ExitedWithCode(kTrapped), "");
  ForgetUserEquation();
}

// A formula that raises a flag on its way to a finite value (1/0 is infinite, its arctangent is
// not) makes every held step be computed again unheld: same curve, bit for bit, and no trap.
TEST(IntegrateToTheEquation, AStepComputedAgainGivesTheSameValues) {
  StartFieldWindow(InstalledAdapter::Ega);
  InitFehlbergTable();
  double builtInY = 0.0, builtInH = 0.1;
  bool builtInOk = false;
  IntegrateTo(-1.0, 0.5, 0.5, fehlbergTable.tol, builtInH, fehlbergTable.hMin, builtInY, builtInH, builtInOk);
  ASSERT_TRUE(builtInOk);

  for (const char* typed : {"dy/dx = sin(x + y)", "dy/dx = sin(x + y) + 0*atan(1/(x - x))"}) {
    SCOPED_TRACE(typed);
    GiveUserEquation(typed);
    StartEquationWindow(InstalledAdapter::Ega);
    InitFehlbergTable();
    double y = 0.0, h = 0.1;
    bool ok = false;
    WithArithmeticTraps([&] { IntegrateTo(-1.0, 0.5, 0.5, fehlbergTable.tol, h, fehlbergTable.hMin, y, h, ok); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(builtInY));
    EXPECT_EQ(std::bit_cast<uint64_t>(h), std::bit_cast<uint64_t>(builtInH));
    ForgetUserEquation();
  }
}

// An equation that needs thousands of steps per unit of x: a call over a long interval gives up
// after its step budget, one over a short interval finishes.
double Wave(double x, double) {
  evaluatedX.push_back(x);
  return std::sin(1.0e4 * x);
}

TEST_F(Integrator, GivesUpAfterItsStepBudget) {
  Use(&Wave);
  double yEnd = 0.0, h = 10.0;
  bool ok = true;
  IntegrateTo(0.0, 0.0, 10.0, fehlbergTable.tol, h, fehlbergTable.hMin, yEnd, h, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(evaluatedX.size(), static_cast<size_t>(6 * kMostFehlbergSteps));

  evaluatedX.clear();
  h = 0.1;
  IntegrateTo(0.0, 0.0, 0.1, fehlbergTable.tol, h, fehlbergTable.hMin, yEnd, h, ok);
  EXPECT_TRUE(ok);
  EXPECT_GT(evaluatedX.size(), 600u);
}

double JumpLeft(double x, double) {
  evaluatedX.push_back(x);
  return x < 0.0 ? 10.0 : 0.0;
}

TEST_F(Integrator, FailsTowardsSmallerXTooAndASuccessfulCallIsUnaffected) {
  Use(&JumpLeft);
  double yEnd = 99.0, hNext = 7.0;
  bool ok = true;
  IntegrateTo(0.0, 1.0, -0.1, 1.0 / 640.0, -0.1, 0.1 / 3, yEnd, hNext, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(yEnd, 99.0);
  EXPECT_EQ(evaluatedX.size(), 12u);
  // Rightwards the same function is flat, so the step is taken at once.
  ok = false;
  IntegrateTo(0.0, 1.0, 0.1, 1.0 / 640.0, 0.1, 0.1 / 3, yEnd, hNext, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(yEnd, 1.0);
}

TEST_F(Integrator, MeetsItsToleranceOnAnEquationWithAKnownSolution) {
  Use(&Growth);
  const struct {
    double xEnd, h, tol, bound;
  } cases[] = {
      {1.0, 0.1, 1.0 / 640.0, 1.0 / 640.0},
      {1.0, 0.5, 1.0 / 640.0, 1.0 / 640.0},  // starts too large: rejected until it fits
      {-2.0, -0.1, 1.0 / 640.0, 1.0 / 640.0},
      {1.0, 0.1, 1.0E-9, 1.0E-9},
      {-2.0, -0.25, 1.0E-9, 1.0E-9},
  };
  for (const auto& c : cases) {
    double yEnd = 0.0, hNext = 0.0;
    bool ok = false;
    IntegrateTo(0.0, 1.0, c.xEnd, c.tol, c.h, 1.0E-6, yEnd, hNext, ok);
    ASSERT_TRUE(ok) << c.xEnd << " " << c.h;
    const double exact = std::exp(c.xEnd);
    // The local error per unit of x is held below tol; over |xEnd| units it stays well inside.
    EXPECT_NEAR(yEnd, exact, c.bound * std::abs(c.xEnd) * exact) << c.xEnd << " " << c.h << " " << c.tol;
    EXPECT_GT(hNext * c.h, 0.0);  // the next step points the same way
  }
  // A tighter tolerance is more accurate.
  double loose = 0.0, tight = 0.0, hNext = 0.0;
  bool ok = false;
  IntegrateTo(0.0, 1.0, 1.0, 1.0E-3, 0.5, 1.0E-6, loose, hNext, ok);
  IntegrateTo(0.0, 1.0, 1.0, 1.0E-9, 0.5, 1.0E-6, tight, hNext, ok);
  EXPECT_LT(std::abs(tight - std::exp(1.0)), std::abs(loose - std::exp(1.0)));
}

TEST_F(Integrator, FollowsTheSlopeMultiplier) {
  Use(&Growth);
  fehlbergTable.slopeMultiplier = 2.0;
  double yEnd = 0.0, hNext = 0.0;
  bool ok = false;
  IntegrateTo(0.0, 1.0, 1.0, 1.0E-9, 0.1, 1.0E-6, yEnd, hNext, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(yEnd, std::exp(2.0), 1.0E-7);
}

}  // namespace
}  // namespace torvashow
