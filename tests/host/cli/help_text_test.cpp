/*
 * Checks how help text is laid out: the word wrapping, the full --help page with its option
 * groups, and the key lists for the desktop, the page and the overlay. The key lists are built
 * first and then passed on as plain lines, so the tests check both the lists and the text made
 * from them. Most checks search for a fragment, so the wording around it may change freely.
 */
#include "host/cli/help_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(WrapText, BreaksBetweenWordsAndIndentsTheRest) {
  // The arguments after the text are the column where the first line already stands, the indent of
  // later lines and the width. "one two" takes 7 of 9 columns and " three" would make 13, so the
  // line breaks there.
  EXPECT_EQ(WrapText("one two three four", 0, 2, 9), "one two\n  three\n  four");
  EXPECT_EQ(WrapText("one two", 5, 5, 100), "one two");
  EXPECT_EQ(WrapText("a verylongword b", 0, 0, 6), "a\nverylongword\nb");  // a long word stands alone
  EXPECT_EQ(WrapText("  spaced   out  ", 0, 0, 100), "spaced out");
  EXPECT_EQ(WrapText("", 0, 0, 10), "");
}

TEST(HelpText, EntriesInTheirGroupsWithinTheWidth) {
  // The long text is three words of 100, 99 and 99 letters. Help text starts at column 24, so none
  // of them fits in a width of 100.
  const std::vector<HelpGroup> groups = {
      {"Playing", {{"--speed F", "play F times faster, 0.01 to 10000 (default 1)"}}},
      {"Empty", {}},
      {"Outputs",
       {{"--a-very-long-option-name VALUE",
         std::string(300, 'x').replace(100, 1, " ").replace(200, 1, " ")}}},
  };
  const std::string text = HelpText("prog", "Shows things.", groups, PlayingKeyHelp(KeyHelpPlace::Desktop), {});
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind("Shows things.\n\nUsage: prog [OPTIONS]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nPlaying:\n  --speed F             play F times faster"), std::string::npos) << text;
  EXPECT_EQ(text.find("Empty:"), std::string::npos) << "a group without entries is left out";
  // A name wider than its column puts the text on the next line.
  EXPECT_NE(text.find("  --a-very-long-option-name VALUE\n                        xxx"), std::string::npos)
      << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Blank lines are skipped here as well, as they hold nothing but x and space either.
    if (line.find_first_not_of("x ") == std::string::npos) continue;  // the one unbreakable word
    EXPECT_LE(line.size(), 100u) << line;
  }
  EXPECT_NE(text.find("Keys while playing"), std::string::npos);
  EXPECT_NE(text.find("  Right, PageDown or n  next scene\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("explore mode (--explore"), std::string::npos) << "no explorer: no explore keys";
  EXPECT_NE(text.find("Exit codes:"), std::string::npos);
}

// The lists are made from the tables: labels as a person reads them, the explorer's keys first in
// explore mode and then the player's that stay, the page's own words for files and stopping.
TEST(KeyHelp, ListsAreMadeFromTheTables) {
  const std::vector<KeyHelpLine> playing = PlayingKeyHelp(KeyHelpPlace::Desktop);
  ASSERT_FALSE(playing.empty());
  EXPECT_EQ(playing.front().keys, "Space");
  bool fullscreen = false;
  for (const KeyHelpLine& k : playing) fullscreen = fullscreen || k.keys == "f, F11 or Alt+Enter";
  EXPECT_TRUE(fullscreen);

  // Neighbouring characters are joined into a range, "1 .. 3", and the true in the second row
  // becomes "Shift+".
  constexpr ExploreKey kKeys[] = {{{CharKey('1'), CharKey('2'), CharKey('3')}, "a screen", nullptr},
                                  {{{Key::Backspace}, {Key::Left, 0, true}}, "back", nullptr}};
  const ExploreKeyTable table{kKeys, 2};
  const std::vector<KeyHelpLine> exploring = ExploringKeyHelp(&table, KeyHelpPlace::Page);
  // More than the table's two rows: keys of the player have to follow them.
  ASSERT_GE(exploring.size(), 3u);
  EXPECT_EQ(exploring[0].keys, "1 .. 3");
  EXPECT_EQ(exploring[1].keys, "Backspace or Shift+Left");
  std::string page;
  for (const KeyHelpLine& k : exploring) page += k.keys + " " + k.action + "\n";
  EXPECT_EQ(page.find("Space"), std::string::npos) << "pause is not a key of explore mode";
  EXPECT_EQ(page.find("current directory"), std::string::npos) << page;
  EXPECT_NE(page.find("q or Escape stop the run"), std::string::npos) << page;

  const std::vector<std::string> overlay = KeyHelpOverlay({{"Space", "pause"}, {std::string(30, 'k'), "long"}});
  // Actions start at column 22. A wider key gets two spaces and keeps its action on the same line,
  // unlike in HelpText.
  EXPECT_EQ(overlay[0], "Space                 pause");
  EXPECT_EQ(overlay[1], std::string(30, 'k') + "  long");
}

}  // namespace
