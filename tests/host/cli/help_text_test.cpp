#include "host/cli/help_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(WrapText, BreaksBetweenWordsAndIndentsTheRest) {
  EXPECT_EQ(WrapText("one two three four", 0, 2, 9), "one two\n  three\n  four");
  EXPECT_EQ(WrapText("one two", 5, 5, 100), "one two");
  EXPECT_EQ(WrapText("a verylongword b", 0, 0, 6), "a\nverylongword\nb");  // a long word stands alone
  EXPECT_EQ(WrapText("  spaced   out  ", 0, 0, 100), "spaced out");
  EXPECT_EQ(WrapText("", 0, 0, 10), "");
}

TEST(HelpText, EntriesInTheirGroupsWithinTheWidth) {
  const std::vector<HelpGroup> groups = {
      {"Playing", {{"--speed F", "play F times faster, 0.01 to 10000 (default 1)"}}},
      {"Empty", {}},
      {"Outputs",
       {{"--a-very-long-option-name VALUE",
         std::string(300, 'x').replace(100, 1, " ").replace(200, 1, " ")}}},
  };
  const std::string text = HelpText("prog", "Shows things.", groups);
  EXPECT_EQ(text.rfind("Shows things.\n\nUsage: prog [OPTIONS]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nPlaying:\n  --speed F             play F times faster"), std::string::npos) << text;
  EXPECT_EQ(text.find("Empty:"), std::string::npos) << "a group without entries is left out";
  // A name wider than its column puts the text on the next line.
  EXPECT_NE(text.find("  --a-very-long-option-name VALUE\n                        xxx"), std::string::npos)
      << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of("x ") == std::string::npos) continue;  // the one unbreakable word
    EXPECT_LE(line.size(), 100u) << line;
  }
  EXPECT_NE(text.find("Keys while playing"), std::string::npos);
  EXPECT_NE(text.find("Exit codes:"), std::string::npos);
}

}  // namespace
