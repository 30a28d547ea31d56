/*
 * Exercises FileSink through its Open, Write and Commit sequence on real files and devices,
 * checking what ends up on disk and, in the first group, the process-wide fault count and stop
 * request. For a regular path the bytes collect in a temporary in the same directory, which takes
 * the target name at Commit; a device is written in place, and Direct() tells the two apart. A
 * failure at Open only goes back to the caller, while a failed write or rename also counts as an
 * output fault. The first group's fixture resets that shared state around each test; the second
 * works in a ScratchDir per test.
 */
#include "host/file_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "displaykit/graphics/runtime.h"
#include "host/output_faults.h"

namespace fs = std::filesystem;

namespace {

class FileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the removal clears what
    // an earlier process with the same id left.
    dir_ = fs::path(::testing::TempDir()) / ("file_sink_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The fault count and the stop request outlive a test in the same process: without this, a
    // test expecting 0 faults could fail after one that caused a fault.
    ResetOutputFaults();
    ClearStopRequest();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ResetOutputFaults();
    ClearStopRequest();
  }
  // Everything in the directory, so a test sees any temporary file left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // directory_iterator gives no particular order, so the names are sorted to compare with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(FileSinkTest, AFileAppearsOnlyWhenCommittedAndWhole) {
  const std::string path = (dir_ / "out.txt").string();
  std::string error;
  FileSink sink;
  ASSERT_TRUE(sink.Open(path, error)) << error;
  EXPECT_FALSE(sink.Direct());
  ASSERT_TRUE(sink.Write("hello ", 6));
  ASSERT_TRUE(sink.Write("world", 5));
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_EQ(Files(), std::vector<std::string>{"out.txt"});
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "hello world");
  EXPECT_EQ(OutputFaultCount(), 0);
  EXPECT_FALSE(StopRequested());
}

TEST_F(FileSinkTest, AnAbandonedFileLeavesNothing) {
  {
    FileSink sink;
    std::string error;
    ASSERT_TRUE(sink.Open((dir_ / "cut.gif").string(), error));
    sink.Write("GIF89a", 6);
    EXPECT_EQ(Files().size(), 1u);  // the temporary file
  }                                 // destroyed without Commit, as on a way out that never finished it
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileSinkTest, AFileThatCannotBeCreatedFailsAtOpenWithoutAFaultOfTheRun) {
  FileSink sink;
  std::string error;
  const std::string path = (dir_ / "missing" / "trace.jsonl").string();
  EXPECT_FALSE(sink.Open(path, error));
  EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
  // With no fault counted and no stop requested, the caller alone decides what a bad path means.
  EXPECT_EQ(OutputFaultCount(), 0);
  EXPECT_FALSE(StopRequested());
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileSinkTest, AFullDeviceIsOneFaultOfTheRunNamingTheFile) {
  FileSink sink;
  std::string error;
  // /dev/full opens normally and refuses the data with ENOSPC, so the error can surface only once
  // the sink's buffer is flushed.
  ASSERT_TRUE(sink.Open("/dev/full", error)) << error;
  EXPECT_TRUE(sink.Direct());
  const std::string block(4096, 'x');
  bool written = true;
  for (int i = 0; i < 100 && written; ++i) written = sink.Write(block.data(), block.size());
  EXPECT_FALSE(written);  // the sink's buffer is written out long before 400 KB
  // The failure sticks: this Write and the Commit fail too, yet the count below stays at 1.
  EXPECT_FALSE(sink.Write("more", 4));
  EXPECT_FALSE(sink.Commit(error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  EXPECT_EQ(OutputFaultCount(), 1);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(RequestedStopCode(), 74);
}

TEST_F(FileSinkTest, AFileThatFillsTheDiskIsRemovedNotLeftLookingWhole) {
  // A file-size limit makes the write fail with EFBIG, as a full disk fails with ENOSPC.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Two blocks (8192 bytes) fit and the third, ending at 12288, crosses the limit. Only the soft
  // limit drops, so it can be raised again afterwards without privileges.
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const std::string path = (dir_ / "big.gif").string();
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(path, error));
  const std::string block(4096, 'x');
  // Results are ignored on purpose: Commit must still report a failure from an earlier Write.
  for (int i = 0; i < 40; ++i) sink.Write(block.data(), block.size());
  const bool committed = sink.Commit(error);

  // The limit covers the whole process, so it is lifted before the checks, whose own output may go
  // to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(committed);
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(OutputFaultCount(), 1);
}

TEST_F(FileSinkTest, ADirectoryIsNoFileToWrite) {
  FileSink sink;
  std::string error;
  EXPECT_FALSE(sink.Open(dir_.string(), error));
  EXPECT_EQ(error, "cannot write " + dir_.string() + ": Is a directory");
  EXPECT_EQ(OutputFaultCount(), 0);
}

TEST_F(FileSinkTest, AFailedRenameRemovesTheFinishedTemporary) {
  const fs::path target = dir_ / "taken";
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(target.string(), error));
  sink.Write("data", 4);
  // Something else takes the name during the run: a file cannot replace a directory.
  fs::create_directory(target);
  fs::create_directory(target / "inside");
  EXPECT_FALSE(sink.Commit(error));
  // rfind with position 0 tests for a prefix; the system's reason after it is left open.
  EXPECT_EQ(error.rfind("cannot rename into " + target.string() + ": ", 0), 0u) << error;
  EXPECT_EQ(Files(), std::vector<std::string>{"taken"});
  EXPECT_EQ(OutputFaultCount(), 1);
}

TEST_F(FileSinkTest, ADeviceIsWrittenInPlace) {
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open("/dev/null", error));
  EXPECT_TRUE(sink.Direct());
  EXPECT_TRUE(sink.Write("x", 1));
  EXPECT_TRUE(sink.Commit(error)) << error;
  // A rename onto the path would have put a regular file in the device's place.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(OutputFaultCount(), 0);
}

}  // namespace

#include "host_test_files.h"

namespace {

TEST(FileSink, ReplacesAnOldFileOnlyWhenComplete) {
  ScratchDir dir;
  const std::string path = dir / "snap.png";
  { std::ofstream(path) << "old"; }
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(path, error)) << error;
  sink.Write("new", 3);
  EXPECT_EQ(ReadWholeFile(path), "old");
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST(FileSink, OpenFailuresNameTheFileAndTheCause) {
  ScratchDir dir;
  { std::ofstream(dir / "plain") << "x"; }
  struct Case {
    std::string path;
    const char* cause;
  } cases[] = {
      {dir / "missing/out.jsonl", "No such file or directory"},
      {dir / "plain/out.jsonl", "Not a directory"},
      {dir.path, "Is a directory"},
  };
  for (const auto& c : cases) {
    FileSink sink;
    std::string error;
    EXPECT_FALSE(sink.Open(c.path, error)) << c.path;
    EXPECT_EQ(error, "cannot write " + c.path + ": " + c.cause);
    // A failed Open leaves the sink closed, and a Write on it is refused rather than buffered.
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_FALSE(sink.Write("x", 1));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"plain"});
  FileSink sink;
  std::string error;
  EXPECT_FALSE(sink.Open("", error));
  EXPECT_FALSE(error.empty());
}

// Through a symbolic link the file it names is replaced and the link stays.
TEST(FileSink, WritesThroughASymbolicLink) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  { std::ofstream(dir / "real/trace.jsonl") << "old"; }
  // The relative target resolves against the link's own directory, not the working directory.
  std::filesystem::create_symlink("real/trace.jsonl", dir / "link.jsonl");
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(dir / "link.jsonl", error)) << error;
  sink.Write("new", 3);
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.jsonl"));
  EXPECT_EQ(ReadWholeFile(dir / "real/trace.jsonl"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.jsonl", "real"}));
}

// A link that names a descriptor's deleted file (/dev/stdout redirected into a file that an
// earlier run renamed over) cannot be resolved to a name: the file is written through the link,
// and the link itself is never replaced.
TEST(FileSink, ALinkToADeletedFileIsWrittenThroughNotReplaced) {
  ScratchDir dir;
  const std::string file = dir / "out.jsonl";
  { std::ofstream(file) << "an earlier, longer text"; }
  // This descriptor keeps the file's data alive after the unlink, and gives the link below
  // something to name.
  const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::unlink(file.c_str()), 0);
  const std::string link = dir / "stdout";
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(held), link);

  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(link, error)) << error;
  sink.Write("new", 3);
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  char text[64] = {};
  // Reading 3 bytes, not the 23 of the earlier text, shows the file was truncated before writing.
  // The zeroed buffer terminates the string for the next check.
  EXPECT_EQ(::pread(held, text, sizeof text, 0), 3);
  EXPECT_STREQ(text, "new");
  // Neither a temporary nor a new file under the deleted name may appear beside the link.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"stdout"}));
  ::close(held);
}

}  // namespace
