#include "displaykit/text_prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/explore_input.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/cursor_scene.h"
#include "support/test_support.h"

namespace {

struct ScreenKind {
  const char* name;
  InstalledAdapter adapter;
  int16_t screenMode;
  bool colourMode;
  int16_t columns;
};
constexpr ScreenKind kScreens[] = {
    {"CGA colour", InstalledAdapter::Cga, kColourGraphicsMode, true, 40},
    {"CGA high-res", InstalledAdapter::Cga, kHighResGraphicsMode, false, 80},
    {"EGA", InstalledAdapter::Ega, kColourGraphicsMode, true, 80},
    {"Hercules", InstalledAdapter::Hercules, kHighResGraphicsMode, false, 90},
};

// A busy picture on the screen kind, and the explore status clean.
void OpenBusyScreen(const ScreenKind& s) {
  OpenCursorScene(s.adapter, s.screenMode, s.colourMode, false);
  PaintDrawing();
  ResetExploreInput();
}

void Type(TextPrompt& p, const std::string& text) {
  for (char c : text) PromptKey(p, CharKey(c));
}

PromptAction Press(TextPrompt& p, Key key) { return PromptKey(p, KeyPress{key}); }

// Pixel rows top..bottom of a framebuffer of the open screen's width.
std::vector<uint8_t> Rows(const std::vector<uint8_t>& pixels, int top, int bottom) {
  const int width = machine.screen.width;
  return std::vector<uint8_t>(pixels.begin() + static_cast<std::ptrdiff_t>(top) * width,
                              pixels.begin() + static_cast<std::ptrdiff_t>(bottom + 1) * width);
}

std::vector<uint8_t> Rows(int top, int bottom) { return Rows(machine.screen.pixels, top, bottom); }

std::vector<uint8_t> Band() { return Rows(TextRowY(kPromptMessageRow), machine.screen.height - 1); }

// The last text written at pixel row y, as the trace sees it (MovePen, then DrawText).
std::string LastTextAt(const std::vector<LoggedCall>& calls, int y) {
  std::string text;
  for (size_t i = 1; i < calls.size(); ++i) {
    if (calls[i].op == "DrawText" && calls[i - 1].op == "MovePen" && calls[i - 1].args[1] == y) text = calls[i].text;
  }
  return text;
}

// On every kind of screen: the band is saved and cleared, the prompt drawn in it and nothing
// drawn above it; a cancel, after typing and an error, puts back every pixel.
TEST(TextPrompt, OpensOverTheBottomBandAndACancelPutsItBackByteForByte) {
  for (const ScreenKind& s : kScreens) {
    SCOPED_TRACE(s.name);
    OpenBusyScreen(s);
    const std::vector<uint8_t> before = machine.screen.pixels;
    const int bandTop = TextRowY(kPromptMessageRow);
    EXPECT_EQ(PromptColumns(), s.columns);

    TextPrompt p;
    CallLog log;
    OpenTextPrompt(p, 200);
    EXPECT_TRUE(p.open);
    EXPECT_TRUE(exploreStatus.promptOpen);
    EXPECT_EQ(Rows(0, bandTop - 1), Rows(before, 0, bandTop - 1)) << "nothing drawn above the band";
    const uint8_t shown = static_cast<uint8_t>(15 & (machine.screen.mode->colours - 1));
    for (uint8_t v : Band()) ASSERT_TRUE(v == 0 || v == shown) << "only the background and the prompt's colour";
    EXPECT_EQ(LastTextAt(log.calls, TextRowY(kPromptTextRow)), "  _");
    EXPECT_EQ(log.Calls("SaveImage").size(), 1u);

    Type(p, "y = sin(x");
    ShowPromptError(p, "unexpected end at 10", 9);
    CancelTextPrompt(p);
    EXPECT_FALSE(p.open);
    EXPECT_FALSE(exploreStatus.promptOpen);
    EXPECT_EQ(machine.screen.pixels, before);
    EXPECT_EQ(log.Calls("RestoreImage").size(), 1u);
    EXPECT_TRUE(log.advances.empty()) << "the prompt takes no time";
  }
}

// Whatever edits came before, the rows show what a fresh prompt shows with the same text and
// place: every stale letter, place mark and caret is cleared.
TEST(TextPrompt, RowsAfterEditsAreThoseOfTheTextTypedStraight) {
  struct Case {
    std::vector<KeyPress> keys;
    std::string text;
    int16_t insertAt;
  };
  const KeyPress left{Key::Left}, back{Key::Backspace}, home{Key::Home}, end{Key::End};
  auto chars = [](const std::string& t) {
    std::vector<KeyPress> k;
    for (char c : t) k.push_back(CharKey(c));
    return k;
  };
  auto join = [](std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {join(chars("y = sin(xx"), {back}), "y = sin(x", 9},
      {join(join(chars("y = sn(x)"), {left, left, left, left}), chars("i")), "y = sin(x)", 6},
      {join(join(chars("= x"), {home}), chars("y ")), "y = x", 2},
      {join(join(chars("ggg"), {home, back, end, back, back, back}), chars("y=q")), "y=q", 3},
      {join(chars("y = x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x"), {home, end, back}),
       "y = x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*x*", 50},
  };
  for (const ScreenKind& s : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << s.name << ": " << c.text);
      OpenBusyScreen(s);
      TextPrompt straight;
      OpenTextPrompt(straight, 200);
      Type(straight, c.text);
      for (int k = c.insertAt; k < static_cast<int>(c.text.size()); ++k) Press(straight, Key::Left);
      const std::vector<uint8_t> expected = Band();
      CancelTextPrompt(straight);

      TextPrompt edited;
      OpenTextPrompt(edited, 200);
      ShowPromptError(edited, "an error to be cleared", 0);
      for (const KeyPress& k : c.keys) PromptKey(edited, k);
      EXPECT_EQ(edited.text, c.text);
      EXPECT_EQ(edited.insertAt, c.insertAt);
      EXPECT_EQ(Band(), expected);
    }
  }
}

// What each key does to the text and the place, and what it reports.
TEST(PromptKey, EditsTheTextAndThePlace) {
  struct Case {
    const char* start;      // typed first, the place then at its end
    int lefts;              // Left presses after it
    KeyPress key;
    PromptAction action;
    const char* text;
    int16_t insertAt;
  };
  const Case cases[] = {
      {"y = x", 0, CharKey('2'), PromptAction::Edited, "y = x2", 6},
      {"y = x", 2, CharKey('*'), PromptAction::Edited, "y =* x", 4},
      {"y = x", 0, KeyPress{Key::Char, '(', true}, PromptAction::Edited, "y = x(", 6},  // Shift held for '('
      {"y = x", 0, KeyPress{Key::Char, 'x', false, true}, PromptAction::None, "y = x", 5},  // Alt
      {"y = x", 0, CharKey('\x7f'), PromptAction::None, "y = x", 5},
      {"y = x", 0, CharKey('\t'), PromptAction::None, "y = x", 5},
      {"y = x", 0, KeyPress{Key::Backspace}, PromptAction::Edited, "y = ", 4},
      {"y = x", 5, KeyPress{Key::Backspace}, PromptAction::None, "y = x", 0},
      {"y = x", 2, KeyPress{Key::Backspace}, PromptAction::Edited, "y  x", 2},
      {"y = x", 5, KeyPress{Key::Left}, PromptAction::None, "y = x", 0},
      {"y = x", 0, KeyPress{Key::Right}, PromptAction::None, "y = x", 5},
      {"y = x", 3, KeyPress{Key::Right, 0, true}, PromptAction::Edited, "y = x", 3},  // Shift+Right: one
      {"y = x", 3, KeyPress{Key::Home}, PromptAction::Edited, "y = x", 0},
      {"y = x", 3, KeyPress{Key::End}, PromptAction::Edited, "y = x", 5},
      {"y = x", 0, KeyPress{Key::Enter}, PromptAction::Enter, "y = x", 5},
      {"y = x", 0, KeyPress{Key::Escape}, PromptAction::Cancel, "y = x", 5},
      {"y = x", 0, KeyPress{Key::Tab}, PromptAction::None, "y = x", 5},
      {"y = x", 0, KeyPress{Key::F1}, PromptAction::None, "y = x", 5},
      {"y = x", 0, KeyPress{Key::Up}, PromptAction::None, "y = x", 5},  // nothing entered before
      {"", 0, CharKey(' '), PromptAction::Edited, " ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " / " << c.lefts << " lefts / key " << static_cast<int>(c.key.key)
                                    << " '" << c.key.ch << "'");
    OpenBusyScreen(kScreens[2]);
    TextPrompt p;
    OpenTextPrompt(p, 200);
    Type(p, c.start);
    for (int k = 0; k < c.lefts; ++k) Press(p, Key::Left);
    EXPECT_EQ(PromptKey(p, c.key), c.action);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.insertAt, c.insertAt);
  }
}

// The length given at opening is the most the prompt holds; a key beyond it is refused in the
// status and changes nothing on the screen.
TEST(PromptKey, RefusesACharacterBeyondTheLength) {
  OpenBusyScreen(kScreens[2]);
  TextPrompt p;
  OpenTextPrompt(p, 5);
  Type(p, "y = x");
  const std::vector<uint8_t> full = Band();
  EXPECT_EQ(PromptKey(p, CharKey('2')), PromptAction::None);
  EXPECT_EQ(p.text, "y = x");
  EXPECT_EQ(exploreStatus.message, "the prompt holds at most 5 characters");
  EXPECT_EQ(Band(), full);
  Press(p, Key::Backspace);
  EXPECT_EQ(PromptKey(p, CharKey('2')), PromptAction::Edited);
  EXPECT_EQ(p.text, "y = 2");
}

// A text wider than the row (40 columns on the CGA colour screen: 38 after "> ") scrolls so that
// the place stays in view, and back when the place goes to the start; on 80 columns it all fits.
TEST(TextPrompt, ScrollsAWideTextToKeepThePlaceInView) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "x*" + std::to_string(i % 10) + "+";  // 48 characters
  struct Case {
    const ScreenKind* screen;
    std::string atEnd;        // row 24 with the place at the end
    std::string placeAtEnd;
  };
  const Case cases[] = {
      {&kScreens[0], "> " + text.substr(48 - 37), std::string(39, ' ') + "_"},
      {&kScreens[2], "> " + text, std::string(50, ' ') + "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen->name);
    OpenBusyScreen(*c.screen);
    TextPrompt p;
    CallLog log;
    OpenTextPrompt(p, 200);
    Type(p, text);
    const int y = TextRowY(kPromptTextRow);
    EXPECT_EQ(p.shown.text, c.atEnd);
    EXPECT_EQ(p.shown.place, c.placeAtEnd);
    EXPECT_EQ(LastTextAt(log.calls, y), c.placeAtEnd);
    Press(p, Key::Home);
    EXPECT_EQ(p.shown.text, "> " + text.substr(0, static_cast<size_t>(PromptColumns() - 2)));
    EXPECT_EQ(p.shown.place, "  _");
    // Deleting from the end of a scrolled text brings its start back into view.
    Press(p, Key::End);
    for (int k = 0; k < 20; ++k) Press(p, Key::Backspace);
    EXPECT_EQ(p.shown.text, "> " + text.substr(0, 28));
  }
}

// An error: its words on row 23, a caret under its place on row 25 (the command line's two
// columns of indent are the mark's), the place where the next character goes moved there; moving
// the place keeps the error, a change of the text takes it away.
TEST(ShowPromptError, WordsAboveTheTextAndACaretUnderItsPlace) {
  for (const ScreenKind& s : kScreens) {
    SCOPED_TRACE(s.name);
    OpenBusyScreen(s);
    TextPrompt p;
    OpenTextPrompt(p, 200);
    Type(p, "y = sin(t)");
    const std::vector<uint8_t> clean = Band();
    Press(p, Key::Left);
    Press(p, Key::Right);  // back to the end, as before the error
    CallLog log;
    ShowPromptError(p, "unknown name 't' at 9", 8);
    EXPECT_EQ(LastTextAt(log.calls, TextRowY(kPromptMessageRow)), "unknown name 't' at 9");
    EXPECT_EQ(LastTextAt(log.calls, PromptCaretY()), "          ^");
    EXPECT_EQ(LastTextAt(log.calls, TextRowY(kPromptTextRow)), "          _");
    EXPECT_EQ(p.insertAt, 8);
    Press(p, Key::Right);
    EXPECT_EQ(p.shown.caret, "          ^") << "kept while only the place moves";
    PromptKey(p, CharKey('x'));
    Press(p, Key::Backspace);
    EXPECT_EQ(p.errorPlace, -1);
    Press(p, Key::End);
    EXPECT_EQ(Band(), clean) << "the words and the caret cleared";
    CancelTextPrompt(p);
  }

  // On 40 columns: a place out of view is brought into it, and words wider than the row are cut.
  OpenBusyScreen(kScreens[0]);
  TextPrompt p;
  OpenTextPrompt(p, 200);
  const std::string text = "y = " + std::string(60, '1') + "+";
  Type(p, text);
  ShowPromptError(p, std::string(50, 'w'), 2);
  EXPECT_EQ(p.viewStart, 2);
  EXPECT_EQ(p.shown.caret, "  ^");
  EXPECT_EQ(p.shown.message, std::string(40, 'w'));
  ShowPromptError(p, "at the end", static_cast<int16_t>(text.size() + 5));
  EXPECT_EQ(p.errorPlace, static_cast<int16_t>(text.size())) << "held to the text";
  EXPECT_EQ(p.shown.caret, std::string(39, ' ') + "^");
}

// The caret never touches the row above it: the error puts the place ('_', on the bottom pixel
// row of its cell) right over the caret ('^', from the top of its cell), and on CGA the 8-pixel
// rows have no gap, so there the caret is drawn lower. At least one blank pixel row lies between
// the lowest lit pixel of the text's row and the caret's tip, on every screen; the caret stays
// inside its own row; the 14-pixel screens draw it where they always have.
TEST(ShowPromptError, TheCaretDoesNotTouchThePlaceAboveIt) {
  for (const ScreenKind& s : kScreens) {
    SCOPED_TRACE(s.name);
    OpenBusyScreen(s);
    TextPrompt p;
    OpenTextPrompt(p, 200);
    Type(p, "y = sin(t)");
    ShowPromptError(p, "unknown name 't' at 9", 8);
    const bool cga = s.adapter == InstalledAdapter::Cga;
    EXPECT_EQ(PromptCaretY(), TextRowY(kPromptCaretRow) + (cga ? 2 : 0));

    const int width = machine.screen.width;
    const int textTop = TextRowY(kPromptTextRow), caretRowTop = TextRowY(kPromptCaretRow);
    const int caretRowBottom = std::min<int>(caretRowTop + (cga ? 8 : 14), machine.screen.height) - 1;
    const int caretX = 8 * (static_cast<int>(kPromptMark.size()) + 8);
    int lowestAbove = -1, caretTop = -1, caretBottom = -1;
    for (int y = textTop; y <= caretRowBottom; ++y) {
      for (int x = caretX - 1; x <= caretX + 8; ++x) {
        if (machine.screen.pixels[static_cast<size_t>(y) * width + x] == 0) continue;
        if (y < caretRowTop) lowestAbove = y;
        if (y >= caretRowTop && caretTop < 0) caretTop = y;
        if (y >= caretRowTop) caretBottom = y;
      }
    }
    ASSERT_GE(lowestAbove, 0) << "the place is drawn";
    ASSERT_GE(caretTop, 0) << "the caret is drawn";
    EXPECT_GE(caretTop - lowestAbove, 2) << "a blank pixel row between the place and the caret";
    EXPECT_LE(caretBottom, caretRowBottom) << "the caret inside its own row";
    CancelTextPrompt(p);
  }
}

// The texts entered, newest first; Down back to the newest and to what was being typed. An empty
// text and the newest again are not kept twice, and the oldest goes beyond ten.
TEST(TextPrompt, UpRecallsTheTextsEnteredBeforeNewestFirst) {
  OpenBusyScreen(kScreens[2]);
  TextPrompt p;
  for (const char* t : {"y = a", "y = b", "", "y = c", "y = c"}) {
    OpenTextPrompt(p, 200);
    Type(p, t);
    RememberPromptText(p);
    CloseTextPrompt(p);
  }
  ASSERT_EQ(p.historyCount, 3);
  OpenTextPrompt(p, 200);
  EXPECT_EQ(p.text, "") << "a new prompt starts empty";
  Type(p, "y = d");
  const char* const up[] = {"y = c", "y = b", "y = a"};
  for (const char* expected : up) {
    EXPECT_EQ(Press(p, Key::Up), PromptAction::Edited);
    EXPECT_EQ(p.text, expected);
    EXPECT_EQ(p.insertAt, static_cast<int16_t>(p.text.size()));
    EXPECT_EQ(p.shown.text, std::string("> ") + expected);
  }
  EXPECT_EQ(Press(p, Key::Up), PromptAction::None);
  EXPECT_EQ(p.text, "y = a");
  for (const char* expected : {"y = b", "y = c", "y = d"}) {
    EXPECT_EQ(Press(p, Key::Down), PromptAction::Edited);
    EXPECT_EQ(p.text, expected);
  }
  EXPECT_EQ(Press(p, Key::Down), PromptAction::None);
  CloseTextPrompt(p);

  for (int i = 0; i < 12; ++i) {
    OpenTextPrompt(p, 200);
    Type(p, "y = " + std::to_string(i));
    RememberPromptText(p);
    CloseTextPrompt(p);
  }
  EXPECT_EQ(p.historyCount, kPromptHistoryLength);
  EXPECT_EQ(p.history[0], "y = 11");
  EXPECT_EQ(p.history[kPromptHistoryLength - 1], "y = 2");
}

}  // namespace
