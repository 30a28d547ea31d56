/*
 * Checks that control bytes come out as visible backslash escapes, bare from Escaped and between
 * single quotes from Quoted.
 */
#include "host/run/message_text.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageText, ControlBytesNeverReachTheLine) {
  // The inputs are std::string because one holds a zero byte: its length of 8 is given, or the
  // text would end after "nul".
  const std::pair<std::string, const char*> cases[] = {
      {"plain text", "plain text"},
      {"two\nlines", "two\\nlines"},
      {"tab\there", "tab\\there"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 text stays as typed
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(Escaped(text), shown);
    const std::string quoted = Quoted(text);
    EXPECT_EQ(quoted.front(), '\'');
    EXPECT_EQ(quoted.back(), '\'');
    EXPECT_EQ(quoted.substr(1, quoted.size() - 2), shown);
  }
}

}  // namespace
