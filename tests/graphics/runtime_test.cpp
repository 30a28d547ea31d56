#include "displaykit/graphics/runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

struct ExitReporter : MachineObserver {
  void OnExit(const Machine&, int code) override { std::fprintf(stderr, "finished %d\n", code); }
};

class RunTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ResetMachine();
    ClearStopRequest();
  }
  void TearDown() override { ClearStopRequest(); }
};

TEST_F(RunTimeTest, EachStopPrintsItsLineAndExitsWithItsCode) {
  EXPECT_EXIT(RunTimeStop(RunTimeError::DivisionByZero), ::testing::ExitedWithCode(200),
              "^Run-time error 200: division by zero\\.\n$");
  EXPECT_EXIT(RunTimeStop(RunTimeError::OutOfMemory), ::testing::ExitedWithCode(203),
              "^Run-time error 203: heap overflow: a memory request could not be met\\.\n$");
  EXPECT_EXIT(RunTimeStop(RunTimeError::Overflow), ::testing::ExitedWithCode(205),
              "^Run-time error 205: arithmetic overflow\\.\n$");
  EXPECT_EXIT(RunTimeStop(RunTimeError::InvalidOperation), ::testing::ExitedWithCode(207),
              "^Run-time error 207: invalid floating point operation\\.\n$");
}

TEST_F(RunTimeTest, EndProgramTellsEveryObserverBeforeItExits) {
  EXPECT_EXIT(
      {
        ExitReporter a;
        ExitReporter b;
        AttachObserver(&a);
        AttachObserver(&b);
        EndProgram(7);
      },
      ::testing::ExitedWithCode(7), "^finished 7\nfinished 7\n$");
}

TEST_F(RunTimeTest, TakeHeapGivesZeroedMemoryWithinTheLimit) {
  machine.heapLimit = 100;
  auto* a = static_cast<uint8_t*>(TakeHeap(60));
  auto* b = static_cast<uint8_t*>(TakeHeap(40));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(machine.heapTaken, 100);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(a[i], 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(b[i], 0);
  // Nothing is given back during a run; the test frees what it took.
  std::free(a);
  std::free(b);
}

TEST_F(RunTimeTest, ARequestBeyondTheHeapLimitStopsWith203) {
  const struct {
    int64_t limit;
    int64_t alreadyTaken;
    size_t request;
  } cases[] = {
      {0, 0, 1},             // no heap at all
      {100, 60, 41},         // the last byte does not fit
      {100, 0, SIZE_MAX},    // a request whose size would wrap the sum
      {1, 1, SIZE_MAX / 2},
  };
  for (const auto& c : cases) {
    machine.heapLimit = c.limit;
    machine.heapTaken = c.alreadyTaken;
    EXPECT_EXIT(TakeHeap(c.request), ::testing::ExitedWithCode(203), "^Run-time error 203")
        << "limit " << c.limit << " taken " << c.alreadyTaken << " request " << c.request;
  }
}

TEST_F(RunTimeTest, ARequestedStopEndsTheProgramAtTheNextAdvance) {
  // What a signal handler does: only the flag; the timeline ends the run, observers finish.
  EXPECT_EXIT(
      {
        ExitReporter reporter;
        AttachObserver(&reporter);
        RequestStop(130);
        std::fprintf(stderr, "still running\n");
        Pause(1000);
        std::fprintf(stderr, "past the pause\n");
      },
      ::testing::ExitedWithCode(130), "^still running\nfinished 130\n$");
  EXPECT_EXIT(
      {
        RequestStop(143);
        AdvanceTimeline(15, AdvanceKind::CursorDelay);
      },
      ::testing::ExitedWithCode(143), "");
  // A stop asked for while time advances (the window closed during a long pause) ends the run as
  // soon as the advance returns, before the program draws again.
  struct StopDuringAdvance : MachineObserver {
    void OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind) override { RequestStop(0); }
    void OnExit(const Machine& m, int code) override { std::fprintf(stderr, "t=%lld code %d\n", (long long)m.timeMs, code); }
  };
  EXPECT_EXIT(
      {
        StopDuringAdvance stopper;
        AttachObserver(&stopper);
        Pause(2500);
        DrawLine(0, 0, 1, 1);
      },
      ::testing::ExitedWithCode(0), "^t=2500 code 0\n$");
}

TEST_F(RunTimeTest, TheFirstRequestedStopWins) {
  EXPECT_FALSE(StopRequested());
  RequestStop(74);
  RequestStop(130);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(RequestedStopCode(), 74);
  ClearStopRequest();
  EXPECT_FALSE(StopRequested());
  RequestStop(0);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(RequestedStopCode(), 0);
}

TEST_F(RunTimeTest, HostSectionsNestAndCallTheHookAtTheOutermostLevel) {
  static int entered = 0, left = 0;
  entered = left = 0;
  hostSectionHook = [](bool entering) { (entering ? entered : left)++; };
  EXPECT_FALSE(InHostSection());
  EnterHostSection();
  EnterHostSection();
  EXPECT_TRUE(InHostSection());
  LeaveHostSection();
  EXPECT_TRUE(InHostSection());
  LeaveHostSection();
  EXPECT_FALSE(InHostSection());
  {
    CallLog log;  // every notification to observers but a call is a host section
    DrawLine(0, 0, 1, 1);  // the call: none
    Pause(10);             // the call, then the advance: one
  }
  hostSectionHook = nullptr;
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(left, 2);
}

}  // namespace
