/*
 * Runs key scripts through ParseKeyScript and compares the outcome with a table. Accepted texts
 * must give exactly the listed steps. Refused ones must give a one-line error that starts with
 * "--keys: " and holds the listed fragment. The last test goes the other way, parsing single words
 * and having KeyWord or PointerWord spell them again. Each parse gets a new step list and error
 * string, so no case leans on an earlier one.
 */
#include "host/run/key_script.h"

#include <gtest/gtest.h>

namespace {

KeyStep K(KeyPress k) { return KeyStep{k}; }
KeyStep Wait(int ms) { return KeyStep{KeyPress{}, ms}; }
// The 0 is the wait, so a pointer step is expected to carry no delay of its own.
KeyStep At(KeyStep::Pointer p, int16_t x, int16_t y) { return KeyStep{KeyPress{}, 0, p, x, y}; }

// A repeat is unrolled: "right*3" gives three equal steps, not one step with a count. Quoted text
// gives one key per character, blanks included, so "y = x/7" becomes seven steps. A blank script
// is valid and empty.
TEST(KeyScript, ReadsNamesRepeatsWaitsAndTexts) {
  struct Case {
    const char* text;
    std::vector<KeyStep> steps;
  };
  const Case cases[] = {
      {"right*3", {K({Key::Right}), K({Key::Right}), K({Key::Right})}},
      {"shift+down enter", {K({Key::Down, 0, true}), K({Key::Enter})}},
      {"alt+enter", {K({Key::Enter, 0, false, true})}},
      {"wait:500 space", {Wait(500), K(CharKey(' '))}},
      {"plus minus 0 e Q", {K(CharKey('+')), K(CharKey('-')), K(CharKey('0')), K(CharKey('e')), K(CharKey('Q'))}},
      {"f1 f12 pagedown home end tab escape backspace",
       {K({Key::F1}), K({Key::F12}), K({Key::PageDown}), K({Key::Home}), K({Key::End}), K({Key::Tab}),
        K({Key::Escape}), K({Key::Backspace})}},
      {"\"y = x/7\"", {K(CharKey('y')), K(CharKey(' ')), K(CharKey('=')), K(CharKey(' ')), K(CharKey('x')),
                       K(CharKey('/')), K(CharKey('7'))}},
      {"  ", {}},
      {"point:12,340 click:0,0 click:4095,4095",
       {At(KeyStep::Pointer::Point, 12, 340), At(KeyStep::Pointer::Click, 0, 0),
        At(KeyStep::Pointer::Click, 4095, 4095)}},
      // Names in any case, as --help writes them; a single letter stays as typed.
      {"Right PageDown Shift+Tab ALT+Enter Wait:5 Space F12 Shift+A",
       {K({Key::Right}), K({Key::PageDown}), K({Key::Tab, 0, true}), K({Key::Enter, 0, false, true}), Wait(5),
        K(CharKey(' ')), K({Key::F12}), K({Key::Char, 'A', true})}},
  };
  for (const Case& c : cases) {
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.text, steps, error)) << c.text << ": " << error;
    EXPECT_EQ(steps, c.steps) << c.text;
  }
}

// The limits are tested just past their edge. A repeat of 10000 is accepted and 10001 is not; ten
// repeats of 10000 make exactly 100000 steps, so the final "up" is the one too many. One bad word
// refuses the whole script, even after a good one.
TEST(KeyScript, NamesTheWordAtFault) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {
      {"right bogus", "unknown key 'bogus'"},
      {"rigth", "unknown key 'rigth' (did you mean 'right'?)"},
      {"Shift+PageDwn", "unknown key 'Shift+PageDwn' (did you mean 'shift+pagedown'?)"},
      {"shift+", "unknown key 'shift+'"},
      {"right*0", "'right*0' repeats its key"},
      {"right*10001", "'right*10001'"},
      {"right*x", "'right*x'"},
      {"wait:-5", "'wait:-5' is not a wait"},
      {"wait:0x10", "'wait:0x10' is not a wait"},
      {"\"open", "no closing quote"},
      {"point:1", "'point:1' is not a pointer step (point:X,Y, X and Y from 0 to 4095)"},
      {"click:1,-2", "'click:1,-2' is not a pointer step"},
      {"click:4096,0", "'click:4096,0'"},
      {"point:1,2,3", "'point:1,2,3'"},
      {"right\x01", "unknown key 'right\\x01'"},
      {"up*10000 up*10000 up*10000 up*10000 up*10000 up*10000 up*10000 up*10000 up*10000 up*10000 up",
       "more than 100000 steps"},
  };
  for (const Case& c : cases) {
    std::vector<KeyStep> steps;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, steps, error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(error.rfind("--keys: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The words are in the spelling KeyWord produces. Parsing drops the case of key names, so
// "Shift+Right" could not come back as typed.
TEST(KeyScript, KeyWordsReadBack) {
  for (const char* word : {"shift+right", "e", "plus", "minus", "space", "f11", "alt+enter", "pagedown"}) {
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(word, steps, error)) << word;
    // Must stop the test on failure, since steps[0] is read next.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(KeyWord(steps[0].key), word);
  }
  for (const char* word : {"point:0,349", "click:639,0"}) {
    std::vector<KeyStep> steps;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(word, steps, error)) << word;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(PointerWord(steps[0]), word);
  }
}

}  // namespace
