/*
 * Saves one captured screen twice where a file of the same name already exists, and checks that
 * the names move on to -2 and -3 while the first file keeps its content.
 */
#include "host/picture/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(Screenshot, NeverReplacesAFile) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("shots-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "lintarshow-ega-21000ms.png") << "mine";
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  Picture p;
  CapturePicture(machine, p);
  std::string name, error;
  ASSERT_TRUE(SaveScreenshot(p, "lintarshow", "ega", 21000, name, error, dir.string())) << error;
  EXPECT_EQ(name, "lintarshow-ega-21000ms-2.png");
  ASSERT_TRUE(SaveScreenshot(p, "lintarshow", "ega", 21000, name, error, dir.string())) << error;
  EXPECT_EQ(name, "lintarshow-ega-21000ms-3.png");
  std::ifstream kept(dir / "lintarshow-ega-21000ms.png");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "mine");
  EXPECT_GT(fs::file_size(dir / "lintarshow-ega-21000ms-2.png"), 100u);
  // A directory that does not exist makes the save fail, with a message naming the file without
  // its directory.
  EXPECT_FALSE(SaveScreenshot(p, "lintarshow", "ega", 0, name, error, (dir / "missing").string()));
  EXPECT_NE(error.find("cannot write lintarshow-ega-0ms.png"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
