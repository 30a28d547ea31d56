#include "host/process/file_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "displaykit/graphics/runtime.h"
#include "host/process/output_faults.h"
#include "host/process/signals.h"

namespace fs = std::filesystem;

namespace {

class FileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("file_sink_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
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
  EXPECT_EQ(OutputFaultCount(), 0);
  EXPECT_FALSE(StopRequested());
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileSinkTest, AFullDeviceIsOneFaultOfTheRunNamingTheFile) {
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open("/dev/full", error)) << error;
  EXPECT_TRUE(sink.Direct());
  const std::string block(4096, 'x');
  bool written = true;
  for (int i = 0; i < 100 && written; ++i) written = sink.Write(block.data(), block.size());
  EXPECT_FALSE(written);  // the sink's buffer is written out long before 400 KB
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
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const std::string path = (dir_ / "big.gif").string();
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(path, error));
  const std::string block(4096, 'x');
  for (int i = 0; i < 40; ++i) sink.Write(block.data(), block.size());
  const bool committed = sink.Commit(error);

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
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(OutputFaultCount(), 0);
}

}  // namespace

#include "host/host_test_files.h"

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

// A link to a file not made yet (a dangling link) is written through as well: the new file gets
// the name the link points at, hop by hop and relative to each link's folder, and the links stay.
TEST(FileSink, WritesThroughADanglingLink) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory(dir / "links");
  std::filesystem::create_symlink("../real/trace.jsonl", dir / "links/first");
  std::filesystem::create_symlink("links/first", dir / "second.jsonl");
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(dir / "second.jsonl", error)) << error;
  sink.Write("new", 3);
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "second.jsonl"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/first"));
  EXPECT_EQ(ReadWholeFile(dir / "real/trace.jsonl"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"links", "real", "second.jsonl"}));
}

// A link that names a descriptor's deleted file (/dev/stdout redirected into a file that an
// earlier run renamed over) cannot be resolved to a name: the file is written through the link,
// and the link itself is never replaced.
TEST(FileSink, ALinkToADeletedFileIsWrittenThroughNotReplaced) {
  ScratchDir dir;
  const std::string file = dir / "out.jsonl";
  { std::ofstream(file) << "an earlier, longer text"; }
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
  EXPECT_EQ(::pread(held, text, sizeof text, 0), 3);
  EXPECT_STREQ(text, "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"stdout"}));
  ::close(held);
}

}  // namespace

namespace {

// The entries of a directory whose names begin with `prefix`.
std::vector<std::string> NamesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The temporary file cannot be guessed, so nothing planted in advance is ever opened: two sinks
// on one name get two fresh files beside it, and a link at the old predictable name is left alone.
TEST(FileSinkTemporary, IsAFreshFileBesideTheTargetThatNothingPlantedCanBe) {
  ScratchDir dir;
  const std::string target = dir / "t.jsonl";
  { std::ofstream(dir / "precious") << "keep me"; }
  std::filesystem::create_symlink(dir / "precious", dir / ("t.jsonl.partial-" + std::to_string(getpid())));
  FileSink a, b;
  std::string error;
  ASSERT_TRUE(a.Open(target, error)) << error;
  ASSERT_TRUE(b.Open(target, error)) << error;
  a.Write("first", 5);
  b.Write("second", 6);
  const std::vector<std::string> temps = NamesStartingWith(dir.path, "t.jsonl.partial-");
  ASSERT_EQ(temps.size(), 3u);  // the planted link and the two sinks' files
  // t.jsonl.partial- and six letters or digits.
  auto fresh = [](const std::string& t) {
    const std::string prefix = "t.jsonl.partial-";
    if (t.size() != prefix.size() + 6 || t.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(t.begin() + static_cast<long>(prefix.size()), t.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
  };
  int matching = 0;
  for (const std::string& t : temps) matching += fresh(t) ? 1 : 0;
  EXPECT_EQ(matching, 2);
  ASSERT_TRUE(a.Commit(error)) << error;
  ASSERT_TRUE(b.Commit(error)) << error;
  EXPECT_EQ(ReadWholeFile(target), "second");
  EXPECT_EQ(ReadWholeFile(dir / "precious"), "keep me");
  EXPECT_EQ(NamesStartingWith(dir.path, "t.jsonl.partial-").size(), 1u);  // only the link
}

// Any name the file system takes works: the temporary name is shortened to fit, never cut inside
// a UTF-8 sequence.
TEST(FileSinkTemporary, FitsBesideTheLongestLegalNames) {
  ScratchDir dir;
  std::string accents;
  for (int i = 0; i < 127; ++i) accents += "\xC3\xA9";  // 254 bytes of é
  const std::string names[] = {std::string(200, 'a'), std::string(241, 'b'), std::string(250, 'c'),
                               std::string(255, 'd'), accents};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    FileSink sink;
    std::string error;
    ASSERT_TRUE(sink.Open(dir / name, error)) << error;
    sink.Write("x", 1);
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
      const std::string temp = e.path().filename().string();
      if (temp.find(".partial-") == std::string::npos) continue;
      EXPECT_LE(temp.size(), 255u);
      const size_t cut = temp.find(".partial-");
      EXPECT_EQ(name.compare(0, cut, temp, 0, cut), 0) << "the temporary begins with the name";
      EXPECT_NE(static_cast<unsigned char>(name[cut]) & 0xC0, 0x80u) << "cut inside a character";
    }
    ASSERT_TRUE(sink.Commit(error)) << error;
    EXPECT_EQ(ReadWholeFile(dir / name), "x");
  }
}

// A file of one's own keeps who may read it when it is replaced; a new one gets the umask's.
TEST(FileSinkTemporary, AReplacedFileKeepsItsPermissions) {
  ScratchDir dir;
  const mode_t oldMask = umask(022);
  struct Case {
    const char* name;
    int before;  // -1: no file yet
    mode_t after;
  } cases[] = {{"private", 0600, 0600}, {"group", 0640, 0640}, {"open", 0666, 0666}, {"new", -1, 0644}};
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    if (c.before >= 0) {
      std::ofstream(path) << "old";
      chmod(path.c_str(), static_cast<mode_t>(c.before));
    }
    FileSink sink;
    std::string error;
    ASSERT_TRUE(sink.Open(path, error)) << error;
    sink.Write("new", 3);
    ASSERT_TRUE(sink.Commit(error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after) << c.name;
    EXPECT_EQ(ReadWholeFile(path), "new");
  }
  umask(oldMask);
}

// Whether thread `tid` of this process sleeps in one of the system calls `calls`: its state is S
// and the kernel names the call it waits in. (A thread that runs, or waits in another call, or out
// of any, does not.) Where the kernel does not name calls, the state alone is what can be seen.
bool SleepsIn(pid_t tid, const std::vector<long>& calls) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stateFile(task + "/stat");
  std::string line;
  if (!std::getline(stateFile, line)) return false;
  // pid (comm) state ...: the name may hold spaces and parentheses, the state follows the last.
  const size_t paren = line.rfind(')');
  if (paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'S') return false;
  std::ifstream callFile(task + "/syscall");
  std::string first;
  if (!(callFile >> first)) return true;  // the call is not shown here: asleep is all there is
  char* end = nullptr;
  const long number = std::strtol(first.c_str(), &end, 10);
  if (end == first.c_str() || *end != '\0') return false;  // "running"
  return std::find(calls.begin(), calls.end(), number) != calls.end();
}

// Waits until thread `tid` sleeps in one of `calls`. A minute without is no wait that could still
// end: the child says so and ends with 5, which fails the death test that expected more.
void AwaitSleepIn(pid_t tid, const std::vector<long>& calls, const char* what) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!SleepsIn(tid, calls)) {
    if (std::chrono::steady_clock::now() > giveUp) {
      std::fprintf(stderr, "thread %d never waited in %s\n", static_cast<int>(tid), what);
      std::_Exit(5);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

pid_t ThisThread() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// The system calls open() is made with.
const std::vector<long> kOpenCalls = {
    SYS_openat,
#ifdef SYS_open
    SYS_open,
#endif
};

// Sends `sig` to this process from a thread of its own `times` times, each once thread `tid` is
// seen asleep in one of `calls` (and, for a repeat, once the one before has been handled, so that
// no two are ever pending together and merge into one). The thread blocks the signal itself so
// that it interrupts `tid`'s system call.
std::thread SignalWhenWaiting(int sig, pid_t tid, std::vector<long> calls, const char* what, int times = 1) {
  return std::thread([=] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    for (int i = 0; i < times; ++i) {
      AwaitSleepIn(tid, calls, what);
      const int handled = StopSignalCount();
      kill(getpid(), sig);
      if (i + 1 == times) break;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (StopSignalCount() == handled) {
        if (std::chrono::steady_clock::now() > giveUp) {
          std::fprintf(stderr, "signal %d was never handled\n", sig);
          std::_Exit(6);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
}

// A FIFO that nobody opens for reading holds open() until a stop signal ends the wait, whether it
// came during the wait or just before it.
TEST(FileSinkFifo, AStopSignalEndsTheWaitForAReader) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool during : {true, false}) {
    EXPECT_EXIT(
        {
          ScratchDir dir;
          const std::string fifo = dir / "fifo";
          mkfifo(fifo.c_str(), 0600);
          InstallStopSignals();
          std::thread later;
          if (during) {
            later = SignalWhenWaiting(SIGTERM, ThisThread(), kOpenCalls, "open()");
          } else {
            std::raise(SIGTERM);
          }
          FileSink sink;
          std::string error;
          const bool opened = sink.Open(fifo, error);
          if (later.joinable()) later.join();
          std::fprintf(stderr, "%s\n", error.c_str());
          std::_Exit(opened ? 1 : RequestedStopCode());
        },
        ::testing::ExitedWithCode(143), "^stopped while waiting for a reader of .*/fifo\n$")
        << (during ? "during the wait" : "before it");
  }
}

// A FIFO with a reader that never reads (in a death test's child: the stop signals are installed),
// and a sink open on it.
struct OpenFifo {
  ScratchDir dir;
  std::string path = dir / "fifo";
  int reader = -1;
  FileSink sink;
  OpenFifo() {
    mkfifo(path.c_str(), 0600);
    InstallStopSignals();
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    std::string error;
    if (!sink.Open(path, error)) std::_Exit(3);
  }
};

// Writing into a pipe whose reader has gone is a failed write that names the file, not a death
// by SIGPIPE.
TEST(FileSinkFifo, AReaderThatLeavesIsABrokenPipeFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OpenFifo f;
        FileSink& sink = f.sink;
        close(f.reader);
        sink.Write("x", 1);
        std::string error;
        sink.Commit(error);
        std::fprintf(stderr, "%s\n", error.c_str());
        std::_Exit(OutputFaultCount() == 1 ? RequestedStopCode() : 4);
      },
      ::testing::ExitedWithCode(74), "^cannot write .*/fifo: Broken pipe\n$");
}

// A reader that stalls holds a write; a stop signal lets the write go on (a slow reader still
// gets everything), and a second one gives that output up, so the run can end.
TEST(FileSinkFifo, ASecondStopSignalGivesUpAWriteNobodyReads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OpenFifo f;
        FileSink& sink = f.sink;
        std::thread later = SignalWhenWaiting(SIGINT, ThisThread(), {SYS_write}, "write()", 2);
        const std::string block(1 << 16, 'x');
        bool written = true;
        for (int i = 0; i < 64 && written; ++i) written = sink.Write(block.data(), block.size());
        later.join();
        close(f.reader);
        std::fprintf(stderr, "%s\n", sink.Error().c_str());
        std::_Exit(!written && OutputFaultCount() == 1 && StopSignalCount() == 2 ? RequestedStopCode() : 4);
      },
      ::testing::ExitedWithCode(130), "^cannot write .*/fifo: Interrupted system call\n$");
}

}  // namespace
