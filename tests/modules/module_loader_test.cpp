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

}  // namespace
