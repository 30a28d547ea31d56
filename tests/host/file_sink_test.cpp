#include "host/file_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host_test_files.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(FileSink, WritesUnderATemporaryNameAndRenamesOnCommit) {
  ScratchDir dir;
  const std::string path = dir / "out.jsonl";
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open(path, error)) << error;
  ASSERT_TRUE(sink.Write("abc\n", 4));
  ASSERT_TRUE(sink.Flush());

  // While it is being written, only the temporary file is there, beside the final one.
  EXPECT_FALSE(Exists(path));
  const auto during = dir.Names();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].rfind("out.jsonl.partial-", 0), 0u) << during[0];
  EXPECT_EQ(ReadWholeFile(dir / during[0]), "abc\n");

  ASSERT_TRUE(sink.Write("def\n", 4));
  ASSERT_TRUE(sink.Commit(error)) << error;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.jsonl"});
  EXPECT_EQ(ReadWholeFile(path), "abc\ndef\n");
}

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

TEST(FileSink, AbandonAndDestructionLeaveNothing) {
  ScratchDir dir;
  std::string error;
  {
    FileSink sink;
    ASSERT_TRUE(sink.Open(dir / "a.gif", error)) << error;
    sink.Write("x", 1);
    sink.Abandon();
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_TRUE(dir.Names().empty());
    std::string commitError;
    EXPECT_FALSE(sink.Commit(commitError));
    EXPECT_NE(commitError.find("a.gif"), std::string::npos) << commitError;
  }
  {
    FileSink sink;
    ASSERT_TRUE(sink.Open(dir / "b.gif", error)) << error;
    sink.Write("x", 1);
  }
  EXPECT_TRUE(dir.Names().empty());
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
    EXPECT_EQ(error.find('\n'), std::string::npos);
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

// A device is written in place: renaming a file over /dev/null would replace the device.
TEST(FileSink, WritesDevicesDirectly) {
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open("/dev/null", error)) << error;
  EXPECT_TRUE(sink.Write("abc", 3));
  ASSERT_TRUE(sink.Commit(error)) << error;
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(FileSink, AFullDeviceFailsWithOneLineAndKeepsTheFirstError) {
  struct stat st {};
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  FileSink sink;
  std::string error;
  ASSERT_TRUE(sink.Open("/dev/full", error)) << error;
  std::string block(1 << 16, 'x');
  sink.Write(block.data(), block.size());
  EXPECT_FALSE(sink.Commit(error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(sink.Error(), error);
  EXPECT_FALSE(sink.Write("x", 1));
}

}  // namespace
