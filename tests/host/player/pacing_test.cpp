// Pacing against a clock of the test's own: the moment on show at a real moment, deadlines at the
// run's speed, and nothing jumping when the speed changes or the run is resumed.
#include "host/player/pacing.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

class StepClock : public PlayerClock {
 public:
  PlayerTime Now() const override { return now; }
  PlayerTime now = PlayerTime{} + hours(1);
};

TEST(Pacing, TheMomentOnShowFollowsTheClockAtTheSpeed) {
  StepClock clock;
  Pacing pacing(&clock, 2.0, false);
  pacing.Anchor(4000);
  EXPECT_EQ(pacing.DeadlineFor(5000) - clock.now, milliseconds(500));
  clock.now += milliseconds(250);
  EXPECT_DOUBLE_EQ(pacing.VirtualAt(clock.now), 4500);
  // Half the speed from 4500 on: 4500 stays on show, the next 500 ms take a second.
  pacing.SetSpeed(0.5, 4500);
  EXPECT_DOUBLE_EQ(pacing.VirtualAt(clock.now), 4500);
  EXPECT_EQ(pacing.DeadlineFor(5000) - clock.now, milliseconds(1000));
}

TEST(Pacing, APauseHoldsTheMomentAndAResumeGoesOnFromIt) {
  StepClock clock;
  Pacing pacing(&clock, 1.0, false);
  pacing.Anchor(0);
  clock.now += milliseconds(300);
  pacing.TogglePause(300);
  EXPECT_TRUE(pacing.Paused());
  clock.now += seconds(5);
  pacing.TogglePause(300);  // on again, five seconds later: 300 is on show
  EXPECT_DOUBLE_EQ(pacing.VirtualAt(clock.now), 300);
  EXPECT_EQ(pacing.DeadlineFor(1000) - clock.now, milliseconds(700));
}

}  // namespace
