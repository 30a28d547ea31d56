#include "modules/module_loader.h"

#include <gtest/gtest.h>

#include "host/outputs/recording/video/video_module.h"

namespace {

// The test binary lives in build/<preset>/tests/, so the module is found in ../lib/tessolaverdine/.
TEST(ModuleLoader, FindsTheVideoModuleOfTheBuild) {
  std::string error;
  void* entry = LoadModuleEntry(kVideoModuleFile, kVideoModuleEntry, error);
  EXPECT_NE(entry, nullptr) << error;
  EXPECT_EQ(LoadModuleEntry(kVideoModuleFile, kVideoModuleEntry, error), entry) << "opened once";
}

TEST(ModuleLoader, SaysWhereItLookedAndWhatIsMissing) {
  std::string error;
  EXPECT_EQ(LoadModuleEntry("no_such_module.so", "anything", error), nullptr);
  EXPECT_EQ(error.rfind("cannot find the module no_such_module.so (looked for ", 0), 0u) << error;
  EXPECT_NE(error.find("/lib/tessolaverdine/no_such_module.so"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(LoadModuleEntry(kVideoModuleFile, "no_such_entry", error), nullptr);
  EXPECT_EQ(error, "the module video_stream.so lacks no_such_entry");
}

// Every module is opened through its table: the first call loads it, every later one gets the
// same table, and a table of another version is refused whoever asks.
TEST(ModuleLoader, OpensAModulesTableOnceAndChecksItsVersion) {
  std::string why;
  const VideoModule* video = OpenModuleTable<VideoModule>(kVideoModule, why);
  ASSERT_NE(video, nullptr) << why;
  EXPECT_EQ(video->abi, kVideoModuleAbi);
  EXPECT_NE(video->open, nullptr);
  EXPECT_EQ(OpenModuleTable<VideoModule>(kVideoModule, why), video) << "opened once";

  const ModuleName stale{kVideoModuleFile, kVideoModuleEntry, kVideoModuleAbi + 1};
  why.clear();
  EXPECT_EQ(OpenModuleTable<VideoModule>(stale, why), nullptr);
  EXPECT_EQ(why, "the module video_stream.so belongs to another build");
  EXPECT_EQ(OpenModuleTable<VideoModule>(kVideoModule, why), video) << "the right version still opens";
}

TEST(ModuleLoader, AModuleThatCannotBeHadSaysSoEveryTime) {
  const ModuleName missing{"no_such_module.so", "anything", 1};
  std::string first, again;
  EXPECT_EQ(OpenModuleTable<VideoModule>(missing, first), nullptr);
  EXPECT_EQ(first.rfind("cannot find the module no_such_module.so (looked for ", 0), 0u) << first;
  EXPECT_EQ(OpenModuleTable<VideoModule>(missing, again), nullptr);
  EXPECT_EQ(again, first);
  const ModuleName noEntry{kVideoModuleFile, "no_such_entry", kVideoModuleAbi};
  EXPECT_EQ(OpenModuleTable<VideoModule>(noEntry, again), nullptr);
  EXPECT_EQ(again, "the module video_stream.so lacks no_such_entry");
}

}  // namespace
