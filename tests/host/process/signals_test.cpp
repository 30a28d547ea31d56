#include "host/process/signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "support/test_support.h"

namespace {

// The handler only asks for the stop; the timeline takes it at its next step, so drawing in
// between still happens and observers still hear the exit.
TEST(StopSignals, EndTheRunAtTheNextStepWithTheirCodes) {
  struct Case {
    int signal;
    int code;
  };
  for (Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGQUIT, 131}}) {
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

// A repeat, of the same signal or another, while the first is acted on (the files being
// finished) changes nothing: the run still ends its own way with the first signal's code.
TEST(StopSignals, ARepeatedSignalIsCountedButChangesNothing) {
  EXPECT_EXIT(
      {
        OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
        InstallStopSignals();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::raise(SIGTERM);
        if (StopSignalCount() != 3) std::_Exit(5);
        Pause(10);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(130), "");
}

// nohup's ignored hang-up is respected; the other stop signals are taken whatever came before.
TEST(StopSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        InstallStopSignals();
        std::raise(SIGHUP);
        if (StopRequested()) std::_Exit(5);
        std::raise(SIGQUIT);
        std::_Exit(StopRequested() ? RequestedStopCode() : 6);
      },
      ::testing::ExitedWithCode(131), "");
}

// A closed pipe and a file-size limit must fail the write that meets them, not kill the process.
TEST(StopSignals, BrokenPipesAndFileSizeLimitsDoNotKill) {
  EXPECT_EXIT(
      {
        InstallStopSignals();
        std::raise(SIGPIPE);
        std::raise(SIGXFSZ);
        if (StopRequested() || StopSignalCount() != 0) std::_Exit(5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
