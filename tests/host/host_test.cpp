// The host's way out, with stand-in scripts: the stops are armed around the script, a failed
// output outranks the script's code, a requested stop ends the run with its code, and the trace
// is finished on every way out.
#include "host/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/realmath.h"
#include "displaykit/graphics/runtime.h"
#include "host/process/exit_codes.h"
#include "host/run/settings.h"

namespace fs = std::filesystem;

namespace {

volatile double zero = 0.0;
volatile double one = 1.0;

double Keep(double v) {
  volatile double k = v;
  return k;
}

int DividesByZero() {
  Keep(one / zero);
  return 0;
}
int TakesTheLogOfZero() {
  Keep(Ln(zero));
  return 0;
}
int Overflows() {
  Keep(std::exp(one * 1000.0));
  return 0;
}
int TakesHeap() {
  static void* volatile kept = nullptr;  // as the programs keep their records, reachable to the end
  kept = TakeHeap(16);
  return kept ? 0 : 1;
}
int DrawsALittle() {
  for (int i = 0; i < 20; ++i) DrawLine(0, 0, static_cast<int16_t>(i), 10);
  return 0;
}
// Enough trace to overflow any stdio buffer before the pause: the fault happens mid-run.
int DrawsMuchThenPauses() {
  for (int i = 0; i < 2000; ++i) DrawLine(0, 0, static_cast<int16_t>(i), 10);
  Pause(100);
  std::_Exit(99);  // never reached: the failed output ended the run at the pause
}
int StopsWhenAsked() {
  DrawLine(0, 0, 1, 1);
  RequestStop(kExitSigterm);
  Pause(100);
  std::_Exit(99);
}
int DividesAfterTracing() {
  DrawLine(1, 2, 3, 4);
  return DividesByZero();
}

class RunHostedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Named after the test, not the process: a death test's child re-runs this in a new process
    // and must write where the parent looks.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("run_hosted_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  [[noreturn]] static void Run(int (*script)(), std::vector<std::string> options) {
    std::vector<std::string> args{"fake", "--headless"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::exit(RunHosted(static_cast<int>(args.size()), argv.data(), {"fake", "a stand-in", script}));
  }

  std::vector<std::string> Lines(const fs::path& p) const {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  fs::path dir_;
};

TEST_F(RunHostedTest, TheScriptRunsWithTheStopsArmed) {
  EXPECT_EXIT(Run(&DividesByZero, {}), ::testing::ExitedWithCode(200), "^Run-time error 200: division by zero\\.\n$");
  EXPECT_EXIT(Run(&TakesTheLogOfZero, {}), ::testing::ExitedWithCode(207), "^Run-time error 207");
  EXPECT_EXIT(Run(&Overflows, {}), ::testing::ExitedWithCode(205), "^Run-time error 205");
}

TEST_F(RunHostedTest, TheHeapLimitReachesTheMachine) {
  EXPECT_EXIT(Run(&TakesHeap, {"--heap-limit", "0"}), ::testing::ExitedWithCode(203), "^Run-time error 203");
  EXPECT_EXIT(Run(&TakesHeap, {"--heap-limit", "16"}), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(RunHostedTest, TheTraceIsFinishedWhenAStopEndsTheRun) {
  const fs::path trace = dir_ / "stop.jsonl";
  EXPECT_EXIT(Run(&DividesAfterTracing, {"--trace", trace.string()}), ::testing::ExitedWithCode(200), "");
  const auto lines = Lines(trace);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"t": 0, "op": "DrawLine", "args": [1, 2, 3, 4]})");
  EXPECT_EQ(lines[1], R"({"t": 0, "op": "Exit", "args": [200]})");
}

TEST_F(RunHostedTest, ARequestedStopEndsTheRunWithItsCode) {
  const fs::path trace = dir_ / "term.jsonl";
  EXPECT_EXIT(Run(&StopsWhenAsked, {"--trace", trace.string()}), ::testing::ExitedWithCode(143), "^$");
  const auto lines = Lines(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), R"({"t": 0, "op": "Exit", "args": [143]})");
}

TEST_F(RunHostedTest, AnOutputThatFailsOutranksTheProgramsCode) {
  EXPECT_EXIT(Run(&DrawsALittle, {"--trace", "/dev/full"}), ::testing::ExitedWithCode(kExitOutputFault),
              "^fake: cannot write /dev/full: No space left on device\n$");
  EXPECT_EXIT(Run(&DividesAfterTracing, {"--trace", "/dev/full"}), ::testing::ExitedWithCode(kExitOutputFault),
              "^Run-time error 200: division by zero\\.\nfake: cannot write /dev/full: No space left on device\n$");
}

TEST_F(RunHostedTest, AnOutputThatFailsMidRunEndsItAtTheNextPause) {
  EXPECT_EXIT(Run(&DrawsMuchThenPauses, {"--trace", "/dev/full"}), ::testing::ExitedWithCode(kExitOutputFault),
              "^fake: cannot write /dev/full: No space left on device\n$");
}

TEST_F(RunHostedTest, AnOutputThatCannotBeOpenedEndsBeforeTheScript) {
  const std::string missing = (dir_ / "no" / "such" / "trace.jsonl").string();
  EXPECT_EXIT(Run(&DividesByZero, {"--trace", missing}), ::testing::ExitedWithCode(kExitBadUsage),
              "^fake: cannot write " + missing + ": No such file or directory\n$");
}

}  // namespace
