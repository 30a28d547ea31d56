/*
 * Checks that RecordFormatOf picks the recording format from the end of the path, and that
 * RecordEndings lists the same endings.
 */
#include "host/run/record_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the last ending of the file name counts, so "dir.gif/run" and "run.gif.txt" are refused.
// "/dev/null" has no ending yet is accepted as Gif.
TEST(RecordFormat, ChosenByTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    bool ok;
    // Not compared in rows where ok is false.
    RecordFormat format;
  };
  const Case cases[] = {
      {"run.gif", true, RecordFormat::Gif},     {"out/RUN.GIF", true, RecordFormat::Gif},
      {"run.mp4", true, RecordFormat::Mp4},     {"a.b/run.Mp4", true, RecordFormat::Mp4},
      {"run.webm", true, RecordFormat::Webm},   {"run.WebM", true, RecordFormat::Webm},
      {"run.png", false, RecordFormat::Gif},    {"run", false, RecordFormat::Gif},
      {"dir.gif/run", false, RecordFormat::Gif}, {"run.gif.txt", false, RecordFormat::Gif},
      {"/dev/null", true, RecordFormat::Gif},   {"/tmp", false, RecordFormat::Gif},
  };
  for (const Case& c : cases) {
    RecordFormat format = RecordFormat::Gif;
    std::string error;
    EXPECT_EQ(RecordFormatOf(c.path, format, error), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(format, c.format) << c.path;
    } else {
      EXPECT_EQ(error, std::string("cannot record ") + c.path + ": the file name must end in .gif, .mp4 or .webm");
    }
  }
}

TEST(RecordFormat, TheEndingsAreTheTableOfTheMessages) {
  std::vector<std::string> endings;
  for (const auto& [ending, format] : RecordEndings()) {
    endings.push_back(ending);
    RecordFormat read = RecordFormat::Gif;
    std::string error;
    EXPECT_TRUE(RecordFormatOf("run" + ending, read, error)) << ending;
    EXPECT_EQ(read, format) << ending;
  }
  // Comparing the whole list also fixes the order, which is the order the refusal message names
  // them in.
  EXPECT_EQ(endings, (std::vector<std::string>{".gif", ".mp4", ".webm"}));
}

}  // namespace
