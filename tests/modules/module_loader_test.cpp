/*
 * Loads the real video modules from the build tree and checks both layers of the loader.
 * LoadModuleEntry finds a file and returns the address of a named entry, while OpenModuleTable
 * builds on a file, an entry and an expected version to return a typed table. Both return null on
 * failure and put the reason in the caller's string. The tests need the modules to be built
 * beforehand.
 */
#include "modules/module_loader.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/outputs/recording/video/video_module.h"

namespace {

// The test binary lives in build/<preset>/tests/, so the modules are found in ../lib/tessolaverdine/.
TEST(ModuleLoader, FindsTheVideoModulesOfTheBuild) {
  for (const char* file : {kMp4ModuleFile, kWebmModuleFile}) {
    std::string error;
    void* entry = LoadModuleEntry(file, kVideoModuleEntry, error);
    EXPECT_NE(entry, nullptr) << file << ": " << error;
    EXPECT_EQ(LoadModuleEntry(file, kVideoModuleEntry, error), entry) << file << " opened once";
  }
  std::string error;
  // Both modules export their entry under the same name, so differing addresses show that each
  // lookup stays within its own file.
  EXPECT_NE(LoadModuleEntry(kMp4ModuleFile, kVideoModuleEntry, error),
            LoadModuleEntry(kWebmModuleFile, kVideoModuleEntry, error));
}

// Each format has a module of its own, which records that format only.
TEST(ModuleLoader, EachVideoModuleRecordsItsOwnFormat) {
  for (VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM}) {
    std::string why;
    const VideoModule* video = OpenModuleTable<VideoModule>(VideoModuleFor(format), why);
    ASSERT_NE(video, nullptr) << why;
    const VideoFormat other = format == VideoFormat::Mp4 ? VideoFormat::WebM : VideoFormat::Mp4;
    const VideoStreamSettings own{format, 64, 48}, wrong{other, 64, 48};
    // The caller owns the stream that open returns, so it is held in a unique_ptr and destroyed at
    // the end of the pass.
    std::unique_ptr<VideoStream> stream(video->open(&own, &why));
    EXPECT_NE(stream, nullptr) << why;
    // Cleared so that the text compared below can only come from the refused call.
    why.clear();
    EXPECT_EQ(video->open(&wrong, &why), nullptr);
    EXPECT_EQ(why, "this module records another format");
  }
}

TEST(ModuleLoader, SaysWhereItLookedAndWhatIsMissing) {
  std::string error;
  EXPECT_EQ(LoadModuleEntry("no_such_module.so", "anything", error), nullptr);
  // rfind with position 0 matches at the very start only, so this is a prefix test; the rest of
  // the message depends on where the build lies.
  EXPECT_EQ(error.rfind("cannot find the module no_such_module.so (looked for ", 0), 0u) << error;
  EXPECT_NE(error.find("/lib/tessolaverdine/no_such_module.so"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(LoadModuleEntry(kMp4ModuleFile, "no_such_entry", error), nullptr);
  EXPECT_EQ(error, "the module mp4_stream.so lacks no_such_entry");
}

// Every module is opened through its table: the first call loads it, every later one gets the
// same table, and a table of another version is refused whoever asks.
TEST(ModuleLoader, OpensAModulesTableOnceAndChecksItsVersion) {
  std::string why;
  const VideoModule* video = OpenModuleTable<VideoModule>(kMp4Module, why);
  ASSERT_NE(video, nullptr) << why;
  EXPECT_EQ(video->abi, kVideoModuleAbi);
  EXPECT_NE(video->open, nullptr);
  EXPECT_EQ(OpenModuleTable<VideoModule>(kMp4Module, why), video) << "opened once";

  // File and entry are right and only the version is one too high, so the refusal must come from
  // comparing it with the table's abi.
  const ModuleName stale{kMp4ModuleFile, kVideoModuleEntry, kVideoModuleAbi + 1};
  why.clear();
  EXPECT_EQ(OpenModuleTable<VideoModule>(stale, why), nullptr);
  EXPECT_EQ(why, "the module mp4_stream.so belongs to another build");
  // A refusal must not spoil what is already loaded: the same table pointer comes back afterwards.
  EXPECT_EQ(OpenModuleTable<VideoModule>(kMp4Module, why), video) << "the right version still opens";
}

TEST(ModuleLoader, AModuleThatCannotBeHadSaysSoEveryTime) {
  const ModuleName missing{"no_such_module.so", "anything", 1};
  std::string first, again;
  EXPECT_EQ(OpenModuleTable<VideoModule>(missing, first), nullptr);
  EXPECT_EQ(first.rfind("cannot find the module no_such_module.so (looked for ", 0), 0u) << first;
  // The second attempt writes to a fresh string, so a loader that remembered the failure but not
  // its reason would be caught here.
  EXPECT_EQ(OpenModuleTable<VideoModule>(missing, again), nullptr);
  EXPECT_EQ(again, first);
  const ModuleName noEntry{kMp4ModuleFile, "no_such_entry", kVideoModuleAbi};
  EXPECT_EQ(OpenModuleTable<VideoModule>(noEntry, again), nullptr);
  EXPECT_EQ(again, "the module mp4_stream.so lacks no_such_entry");
}

}  // namespace
