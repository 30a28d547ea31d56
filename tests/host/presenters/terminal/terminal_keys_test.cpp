/*
 * Feeds raw terminal bytes to DecodeTerminalKeys and checks both the keys it yields and what it
 * leaves in the pending string. The decoder removes the bytes it has dealt with, so a caller can
 * append later input to the rest and call again. Its last argument settles a trailing ESC: with
 * false it stays pending, with true it becomes the Escape key.
 */
#include "host/presenters/terminal/terminal_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalKeys, SequencesOfXtermTmuxAndTheConsole) {
  struct Case {
    const char* bytes;
    std::vector<KeyPress> keys;
  };
  const KeyPress shiftRight{Key::Right, 0, true};
  // In xterm's sequences the modifier parameter is 1 plus a bit mask: 2 is Shift and sets the
  // third member, 3 is Alt and sets the fourth. An ESC right before Enter also counts as Alt.
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {{Key::Up}, {Key::Down}, {Key::Right}, {Key::Left}}},
      {"\x1bOA\x1bOD", {{Key::Up}, {Key::Left}}},
      {"\x1b[1;2C", {shiftRight}},
      {"\x1b[1;3D", {{Key::Left, 0, false, true}}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", {{Key::Home}, {Key::End}, {Key::Home}, {Key::End}, {Key::Home}}},
      {"\x1b[5~\x1b[6~\x1b[5;2~", {{Key::PageUp}, {Key::PageDown}, {Key::PageUp, 0, true}}},
      {"\x1bOP\x1b[23~\x1b[24~\x1b[11~", {{Key::F1}, {Key::F11}, {Key::F12}, {Key::F1}}},
      {"\x1b[[A\x1b[[E", {{Key::F1}, {Key::F5}}},
      {" +q\r\x7f\t", {CharKey(' '), CharKey('+'), CharKey('q'), {Key::Enter}, {Key::Backspace}, {Key::Tab}}},
      {"\x1b\r", {{Key::Enter, 0, false, true}}},
      {"\x1b[Z", {{Key::Tab, 0, true}}},
      // Replies to queries and unknown sequences are skipped whole.
      {"\x1b[?62;4c\x1b[6;16;8tq", {CharKey('q')}},
      {"\x1b_Gi=31;OK\x1b\\n", {CharKey('n')}},
      {"\x1b]11;rgb:0000/0000/0000\x07p", {CharKey('p')}},
  };
  for (const Case& c : cases) {
    std::string pending = c.bytes;
    std::vector<KeyPress> keys;
    DecodeTerminalKeys(pending, keys, true);
    // The + 1 skips the first byte, mostly an ESC, which would garble the failure message.
    EXPECT_EQ(keys, c.keys) << c.bytes + 1;
    EXPECT_TRUE(pending.empty());
  }
}

TEST(TerminalKeys, AnEscapeAtTheEndWaitsForWhatFollows) {
  std::string pending("a\x1b", 2);
  std::vector<KeyPress> keys;
  DecodeTerminalKeys(pending, keys, false);
  EXPECT_EQ(keys, (std::vector<KeyPress>{CharKey('a')}));
  EXPECT_EQ(pending, "\x1b");
  pending.push_back('[');
  pending.push_back('C');
  DecodeTerminalKeys(pending, keys, false);
  // keys was not cleared after the first call, so only the newest entry is compared.
  EXPECT_EQ(keys.back(), KeyPress{Key::Right});
  pending = std::string(1, '\x1b');
  keys.clear();
  DecodeTerminalKeys(pending, keys, true);  // nothing came: it was the Escape key
  EXPECT_EQ(keys, (std::vector<KeyPress>{{Key::Escape}}));
  // A sequence cut off inside its parameters must stay pending byte for byte, or its final letter
  // would later be read as a typed character.
  pending = std::string("\x1b[1;", 4);
  keys.clear();
  DecodeTerminalKeys(pending, keys, false);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(pending, "\x1b[1;");
}

}  // namespace
