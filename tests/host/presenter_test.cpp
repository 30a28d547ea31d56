#include "host/legacy_pacing.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "displaykit/graphics/runtime.h"
#include "host/signals.h"

namespace {

using namespace std::chrono;

TEST(RealTimePacer, DeadlinesAreAbsoluteAndScaledBySpeed) {
  RealTimePacer pacer{4.0};
  auto before = PacerClock::now();
  pacer.Anchor(2000);  // virtual 2000 ms is now: virtual 0 was 500 ms ago at speed 4
  auto after = PacerClock::now();
  pacer.Anchor(0);  // only the first anchor counts
  EXPECT_GE(pacer.Deadline(2000), before);
  EXPECT_LE(pacer.Deadline(2000), after);
  EXPECT_EQ(pacer.Deadline(6000) - pacer.Deadline(2000), milliseconds(1000));
  EXPECT_EQ(pacer.Deadline(2015) - pacer.Deadline(2000), microseconds(3750));
}

TEST(WaitUntil, SleepsToTheDeadline) {
  auto deadline = PacerClock::now() + milliseconds(30);
  EXPECT_TRUE(WaitUntil(deadline));
  EXPECT_GE(PacerClock::now(), deadline);
  EXPECT_LT(PacerClock::now(), deadline + milliseconds(20));
}

// A stop (here a signal from another thread, mid-wait) cuts a long wait short. Runs in a child
// process: a requested stop cannot be taken back.
TEST(WaitUntil, ReturnsSoonAfterAStopIsRequested) {
  EXPECT_EXIT(
      {
        InstallStopSignals();
        std::thread([] {
          std::this_thread::sleep_for(milliseconds(50));
          kill(getpid(), SIGINT);
        }).detach();
        auto start = PacerClock::now();
        bool reached = WaitUntil(start + seconds(10));
        auto took = PacerClock::now() - start;
        std::_Exit(!reached && StopRequested() && took < milliseconds(200) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
