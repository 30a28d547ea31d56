#include "host/process/runtime_stops.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// Operands the compiler cannot fold, so each fault happens at run time in this code.
volatile double zero = 0.0;
volatile double one = 1.0;
volatile double huge = 1e308;
volatile int intZero = 0;

double Sink(double v) {
  volatile double keep = v;
  return keep;
}

// The sanitizer build checks integer division itself; this is the hardware's case. Not inlined:
// with a known numerator of 1 the compiler may replace the division by a comparison.
__attribute__((noinline, no_sanitize("undefined"))) int IntegerDivide(int a, int b) { return a / b; }

// Reports on standard error that it was told of the end, to show observers finish on a trap.
struct ExitReporter : MachineObserver {
  void OnExit(const Machine&, int code) override { std::fprintf(stderr, "observer finished with %d\n", code); }
};

// Host code that divides by zero on purpose, as image and window libraries may, where the screen
// is shown; calls are seen outside any host section (they may do no floating point).
struct DividingObserver : MachineObserver {
  double last = 0;
  bool callInSection = true;
  void OnCall(const Machine&, const CallRecord&) override { callInSection = InHostSection(); }
  void OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind) override { last = Sink(one / zero); }
};

// An observer whose finishing faults again: integer division cannot be masked.
struct BrokenFinisher : MachineObserver {
  void OnExit(const Machine&, int) override { std::printf("%d", IntegerDivide(7, intZero)); }
};

class RunTimeStopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ResetMachine();
  }
  void TearDown() override { DisarmRunTimeStops(); }
};

TEST_F(RunTimeStopsTest, SignalCodesMapToStops) {
  const struct {
    int siCode;
    RunTimeError stop;
  } cases[] = {
      {FPE_FLTDIV, RunTimeError::DivisionByZero}, {FPE_INTDIV, RunTimeError::DivisionByZero},
      {FPE_FLTOVF, RunTimeError::Overflow},       {FPE_INTOVF, RunTimeError::Overflow},
      {FPE_FLTINV, RunTimeError::InvalidOperation}, {FPE_FLTUND, RunTimeError::InvalidOperation},
      {FPE_FLTRES, RunTimeError::InvalidOperation}, {FPE_FLTSUB, RunTimeError::InvalidOperation},
      {SI_USER, RunTimeError::InvalidOperation},
  };
  for (const auto& c : cases) EXPECT_EQ(StopForSignalCode(c.siCode), c.stop) << "si_code " << c.siCode;
}

TEST_F(RunTimeStopsTest, ArithmeticFaultsOfProgramCodeStop) {
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(one / zero); }, ::testing::ExitedWithCode(200),
              "^Run-time error 200: division by zero\\.\n$");
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(huge * 10.0); }, ::testing::ExitedWithCode(205),
              "^Run-time error 205: arithmetic overflow\\.\n$");
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(zero / zero); }, ::testing::ExitedWithCode(207),
              "^Run-time error 207: invalid floating point operation\\.\n$");
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(std::log(-one)); }, ::testing::ExitedWithCode(207), "Run-time error 207");
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(std::sqrt(-one)); }, ::testing::ExitedWithCode(207), "Run-time error 207");
  EXPECT_EXIT({ ArmRunTimeStops(); Sink(std::exp(1000.0 * one)); }, ::testing::ExitedWithCode(205), "Run-time error 205");
  EXPECT_EXIT({ ArmRunTimeStops(); std::printf("%d", IntegerDivide(7, intZero)); }, ::testing::ExitedWithCode(200),
              "Run-time error 200: division by zero");
}

TEST_F(RunTimeStopsTest, ObserversFinishBeforeTheStopExits) {
  EXPECT_EXIT(
      {
        ExitReporter reporter;
        AttachObserver(&reporter);
        ArmRunTimeStops();
        Sink(one / zero);
      },
      ::testing::ExitedWithCode(200), "^Run-time error 200: division by zero\\.\nobserver finished with 200\n$");
}

TEST_F(RunTimeStopsTest, HostCodeNeverTraps) {
  EXPECT_EXIT(
      {
        ArmRunTimeStops();
        EnterHostSection();
        const double inf = Sink(one / zero);
        const double nan = Sink(zero / zero);
        LeaveHostSection();
        // Observer notifications other than calls are host sections of their own.
        DividingObserver divider;
        OpenTestScreen(InstalledAdapter::Ega, 3, 1);
        AttachObserver(&divider);
        DrawLine(0, 0, 10, 10);
        Pause(10);
        DetachObserver(&divider);
        std::exit(std::isinf(inf) && std::isnan(nan) && std::isinf(divider.last) && !divider.callInSection ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(RunTimeStopsTest, TrapsComeBackAfterAHostSectionWithoutItsFlags) {
  // An invalid operation flagged in host code must not label the program's later fault.
  EXPECT_EXIT(
      {
        ArmRunTimeStops();
        EnterHostSection();
        Sink(zero / zero);
        LeaveHostSection();
        Sink(one + one);
        Sink(one / zero);
      },
      ::testing::ExitedWithCode(200), "Run-time error 200");
}

TEST_F(RunTimeStopsTest, AFaultOfHostCodeIsNotReportedAsTheProgramsStop) {
  EXPECT_EXIT(
      {
        ArmRunTimeStops();
        EnterHostSection();
        std::printf("%d", IntegerDivide(7, intZero));
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

TEST_F(RunTimeStopsTest, ASecondFaultWhileFinishingLeavesWithTheFirstCode) {
  EXPECT_EXIT(
      {
        BrokenFinisher broken;
        AttachObserver(&broken);
        ArmRunTimeStops();
        Sink(huge * huge);
      },
      ::testing::ExitedWithCode(205), "Run-time error 205");
}

TEST_F(RunTimeStopsTest, DisarmingMasksTheTrapsAgain) {
  ArmRunTimeStops();
  EXPECT_TRUE(RunTimeStopsArmed());
  DisarmRunTimeStops();
  EXPECT_FALSE(RunTimeStopsArmed());
  EXPECT_TRUE(std::isinf(Sink(one / zero)));
  EXPECT_EQ(fegetexcept() & (FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0);
}

}  // namespace
