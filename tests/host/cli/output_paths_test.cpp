/*
 * Checks that output paths are judged before anything is written: whether each can be made, and
 * whether two of them would land on the same file. The fixture fills a scratch directory with
 * files, a directory and symbolic links, InDir makes it the current directory, and Outputs builds
 * the settings for a case. CheckOutputPaths then accepts the case or explains the refusal. Each
 * fixture test ends by comparing the directory with its first state, as the check itself must
 * leave nothing behind.
 */
#include "host/cli/output_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/host_test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the check from inside the scratch directory, so the cases can use relative names.
struct InDir {
  // The old directory is saved in the initialiser, before the body changes it. The current
  // directory belongs to the whole process, so relative names hold only while this object lives.
  explicit InDir(const std::string& dir) : old(fs::current_path()) { fs::current_path(dir); }
  // Runs also when an ASSERT leaves the test early, and before the fixture's scratch directory is
  // destroyed.
  ~InDir() { fs::current_path(old); }
  fs::path old;
};

// An empty string means that the output is not asked for.
Settings Outputs(const std::string& trace, const std::string& record, const std::string& snapshots) {
  Settings s;
  s.tracePath = trace;
  s.recordPath = record;
  s.snapshotDir = snapshots;
  return s;
}

class OutputPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    { std::ofstream(dir / "plain") << "x"; }
    { std::ofstream(dir / "old.jsonl") << "x"; }
    fs::create_directory(dir / "shots");
    // Link targets are stored as given and resolved from the directory of the link, so both point
    // inside the scratch directory. The second target does not exist.
    fs::create_symlink("old.jsonl", dir / "link.jsonl");
    fs::create_symlink("nowhere.gif", dir / "dangling.gif");
  }
  // What the directory holds after a check: nothing may have been made.
  std::vector<std::string> kBefore{"dangling.gif", "link.jsonl", "old.jsonl", "plain", "shots"};
  ScratchDir dir;
};

TEST_F(OutputPathsTest, OutputsThatCanBeMadeAndNameDifferentFilesPass) {
  InDir in(dir.path);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The path leads to the write end of the pipe through /proc and is valid only while that
  // descriptor is open, so the ends are closed after the loop.
  const std::string pipePath = "/proc/self/fd/" + std::to_string(pipeFds[1]);  // as /dev/stdout into a pipe
  const Settings cases[] = {
      Outputs("", pipePath, "shots"),
      Outputs("", "", ""),
      Outputs("t.jsonl", "r.gif", "new/deep/shots"),
      Outputs("old.jsonl", "r.gif", "shots"),
      Outputs("shots/t.jsonl", "shots/r.gif", "shots"),  // beside the snapshots, not under their names
      Outputs("/dev/null", "/dev/null", ""),             // a device that mixes nothing
      Outputs("dangling.gif", "r.gif", ""),              // written through to the name it points at
      Outputs("t.jsonl", "", "shots/new/../other"),
  };
  for (const Settings& s : cases) {
    std::string error;
    EXPECT_TRUE(CheckOutputPaths(s, error)) << s.tracePath << " " << s.recordPath << " " << s.snapshotDir << ": " << error;
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  // The order counts too, so Names() has to list the entries as kBefore does.
  EXPECT_EQ(dir.Names(), kBefore);
  // kBefore sees only the top level, and some cases name files inside shots, so that directory is
  // checked separately.
  EXPECT_TRUE(fs::is_empty(dir / "shots"));
}

TEST_F(OutputPathsTest, TwoOutputsOfOneFileAreRefused) {
  InDir in(dir.path);
  struct Case {
    Settings settings;
    // Messages quote the paths as typed, not as resolved: "./same" stays "./same".
    const char* error;
  } cases[] = {
      {Outputs("same", "same", ""), "--trace and --record name the same file: same"},
      {Outputs("./same", "x/../same", ""), "--trace and --record name the same file: ./same"},
      {Outputs("old.jsonl", "link.jsonl", ""), "--trace and --record name the same file: old.jsonl"},
      {Outputs("link.jsonl", "./old.jsonl", ""), "--trace and --record name the same file: link.jsonl"},
      // A link to a file not made yet leads where the other output goes.
      {Outputs("nowhere.gif", "dangling.gif", ""), "--trace and --record name the same file: nowhere.gif"},
      {Outputs("shots/../dangling.gif", "x/../nowhere.gif", ""),
       "--trace and --record name the same file: shots/../dangling.gif"},
      {Outputs("shots/0001-000000ms.png", "", "shots"),
       "--trace shots/0001-000000ms.png is the name of a snapshot in shots"},
      {Outputs("", "x/../shots/0012-064000ms-final.png", "./shots"),
       "--record x/../shots/0012-064000ms-final.png is the name of a snapshot in ./shots"},
      {Outputs("s", "", "s"), "--trace s is the snapshot directory s or lies on its path"},
      {Outputs("", "a", "a/b/c"), "--record a is the snapshot directory a/b/c or lies on its path"},
  };
  // Paths such as "x/../same" pass through x, so it has to exist for the file system to resolve
  // them. It is removed again before the names are compared.
  fs::create_directory(dir / "x");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckOutputPaths(c.settings, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  fs::remove(dir / "x");
  EXPECT_EQ(dir.Names(), kBefore);
}

// Every output is looked at before any is made: the failing one may come last.
TEST_F(OutputPathsTest, AnOutputThatCannotBeMadeFailsBeforeAnythingExists) {
  InDir in(dir.path);
  struct Case {
    Settings settings;
    const char* error;
  } cases[] = {
      {Outputs("", "/nonexistent/x.gif", "new/deep/dir"), "cannot write /nonexistent/x.gif: No such file or directory"},
      {Outputs("t.jsonl", "plain/r.gif", "new"), "cannot write plain/r.gif: Not a directory"},
      {Outputs("shots", "", ""), "cannot write shots: Is a directory"},
      {Outputs("missing/", "", ""), "cannot write missing/: No such file or directory"},
      {Outputs("t.jsonl", "r.gif", "plain/sub"), "cannot write snapshots into plain/sub: Not a directory"},
      {Outputs("t.jsonl", "", "plain"), "cannot write snapshots into plain: Not a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckOutputPaths(c.settings, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // Cases such as "t.jsonl" with "plain/r.gif" begin with an output that could be made; it must
  // not have been created before the second one failed.
  EXPECT_EQ(dir.Names(), kBefore);
}

TEST(IsSnapshotName, TheNamesTheSnapshotsTake) {
  // The scene has at least four digits and the time at least six, so larger numbers just make the
  // name longer.
  for (const char* yes : {"0001-000000ms.png", "0012-064000ms-final.png", "10000-1234567ms.png"}) {
    EXPECT_TRUE(IsSnapshotName(yes)) << yes;
  }
  // Each name breaks one part of the pattern, such as too few digits, another ending, a missing
  // "ms" or a suffix other than "-final".
  for (const char* no : {"001-000000ms.png", "0001-00000ms.png", "0001-000000ms.gif", "0001-000000.png",
                         "0001-000000ms-last.png", "a001-000000ms.png", "trace.jsonl", "-000000ms.png"}) {
    EXPECT_FALSE(IsSnapshotName(no)) << no;
  }
}

}  // namespace
