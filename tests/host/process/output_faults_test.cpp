/*
 * Checks how faults noted while writing output change a run's exit code and its stop request.
 * NoteOutputFault records a message and asks for a stop; FinalExitCode then replaces the program's
 * own code with kExitOutputFault and prints the messages to standard error. Faults and the stop
 * request outlive a single test, so the fixture clears both before and after each one.
 */
#include "host/process/exit_codes.h"
#include "host/process/output_faults.h"

#include <gtest/gtest.h>

#include "displaykit/graphics/runtime.h"
#include "host/run/settings.h"

namespace {

class OutputFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset alone is not enough: it leaves a stop that was requested before the first fault,
    // so the request is cleared separately.
    ResetOutputFaults();
    ClearStopRequest();
  }
  void TearDown() override {
    ResetOutputFaults();
    ClearStopRequest();
  }
};

TEST_F(OutputFaultsTest, WithoutFaultsTheProgramsCodeStands) {
  for (int code : {0, 1, 130, 143, 200, 203, 205, 207}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(FinalExitCode(code, "lintarshow"), code);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(OutputFaultsTest, AFaultOutranksEveryOtherCodeAndNamesEachFile) {
  NoteOutputFault("cannot write demo.gif: No space left on device");
  NoteOutputFault("cannot write trace.jsonl: Input/output error");
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(RequestedStopCode(), kExitOutputFault);
  // Both messages are expected again on every pass, so FinalExitCode must not use up the recorded
  // faults.
  for (int code : {0, 1, 130, 143, 200, 203, 205, 207}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(FinalExitCode(code, "torvashow"), kExitOutputFault) << code;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "torvashow: cannot write demo.gif: No space left on device\n"
              "torvashow: cannot write trace.jsonl: Input/output error\n");
  }
}

TEST_F(OutputFaultsTest, ASignalAlreadyAskedForKeepsItsRequest) {
  // The first request wins, so the later fault is recorded without replacing the signal's code.
  RequestStop(kExitSigint);
  NoteOutputFault("cannot write x: No space left on device");
  EXPECT_EQ(RequestedStopCode(), kExitSigint);  // the run still ends at once ...
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FinalExitCode(RequestedStopCode(), "lintarshow"), kExitOutputFault);  // ... with 74
  ::testing::internal::GetCapturedStderr();
}

// A test (or anything) that resets the faults must not leave their stop behind: the next run
// would end at its first step with 74 and no fault on record.
TEST_F(OutputFaultsTest, AResetForgetsTheFaultsStopButNotASignalsThatCameFirst) {
  NoteOutputFault("cannot write x: No space left on device");
  ResetOutputFaults();
  EXPECT_EQ(OutputFaultCount(), 0);
  EXPECT_FALSE(StopRequested());

  RequestStop(kExitSigint);
  NoteOutputFault("cannot write x: No space left on device");
  ResetOutputFaults();
  EXPECT_EQ(OutputFaultCount(), 0);
  // The stop came before the fault here, so dropping the fault must not drop it.
  ASSERT_TRUE(StopRequested());
  EXPECT_EQ(RequestedStopCode(), kExitSigint);
}

}  // namespace
