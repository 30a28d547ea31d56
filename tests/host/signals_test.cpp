#include "host/signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "displaykit/graphics/graphics.h"
#include "support/test_support.h"

namespace {

// The handler only asks for the stop; the timeline takes it at its next step, so drawing in
// between still happens and observers still hear the exit.
TEST(StopSignals, EndTheRunAtTheNextStepWithTheirCodes) {
  struct Case {
    int signal;
    int code;
  };
  for (Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    EXPECT_EXIT(
        {
          OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
          static CallLog log;
          InstallStopSignals();
          Pause(10);
          std::raise(c.signal);
          if (machine.timeMs != 10) std::_Exit(5);  // nothing ends inside the handler
          Pause(1000);
          std::_Exit(4);
        },
        ::testing::ExitedWithCode(c.code), "")
        << "signal " << c.signal;
  }
}

TEST(StopSignals, ASecondSignalEndsAStuckRunTheDefaultWay) {
  EXPECT_EXIT(
      {
        InstallStopSignals();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
