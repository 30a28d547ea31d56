/*
 * Feeds query texts to ReadPageParams and checks the settings, the messages and the formula texts
 * it returns. The pattern throughout is that a bad value never stops the reading: it leaves one
 * message and a default, and the rest of the query is still read. Formula parameters differ, since
 * one bad one drops the whole set. Tests that compile formulas successfully release them through
 * ReleaseFormulas before they end.
 */
#include "web/page_params.h"

#include <gtest/gtest.h>

#include "formula/formula.h"

namespace {

// The formulas an address compiled, given back (the page keeps its own for the page's life).
void ReleaseFormulas(PageParams& p) {
  for (int i = 0; i < p.settings.curveFormulas.formulaCount; ++i) ReleaseFormula(p.settings.curveFormulas.formulas[i]);
  // The slope is touched only under its given flag, so this also suits a query without an
  // equation.
  if (p.settings.equationFormula.given) ReleaseFormula(p.settings.equationFormula.slope);
}

TEST(PageParams, NoQueryIsTheDefaultRun) {
  // A bare question mark and the empty pieces between ampersands count as no parameter, so they
  // must not be reported as unknown ones.
  for (const char* q : {"", "?", "?&&"}) {
    PageParams p = ReadPageParams(q);
    EXPECT_EQ(p.program, "lintarshow");
    EXPECT_EQ(p.settings.adapter, InstalledAdapter::Ega);
    EXPECT_FALSE(p.settings.startAt.given);
    EXPECT_FALSE(p.settings.startPaused);
    EXPECT_TRUE(p.messages.empty()) << q;
  }
}

TEST(PageParams, ReadsEveryParameterAsTheCommandLineDoes) {
  PageParams p = ReadPageParams(
      "?program=torvashow&adapter=hercules&phosphor=amber&speed=2.5&start-at=41.5s&paused=1&explore=1"
      "&keys=right*3+shift%2Bdown");
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
  EXPECT_EQ(p.program, "torvashow");
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Hercules);
  EXPECT_EQ(p.settings.phosphor, kPhosphorAmber);
  EXPECT_DOUBLE_EQ(p.settings.speed, 2.5);
  // Scene 0 means that a time was given instead: 41.5s fills ms with 41500 and leaves the scene
  // alone.
  EXPECT_EQ(p.settings.startAt.scene, 0);
  EXPECT_EQ(p.settings.startAt.ms, 41500);
  EXPECT_TRUE(p.settings.startPaused);
  EXPECT_TRUE(p.settings.explore);
  // right*3 expands to three steps and %2B decodes to the plus of shift+down, which makes four,
  // the shifted one last.
  ASSERT_EQ(p.settings.keys.size(), 4u);
  EXPECT_EQ(p.settings.keys[3].key, (KeyPress{Key::Down, 0, true}));
}

TEST(PageParams, StartPoints) {
  // A bare number is a scene, and a number with a unit is a time. Seconds may carry three
  // decimals, so 0.125s is exactly 125 ms.
  struct Case {
    const char* value;
    int scene;
    int64_t ms;
  } cases[] = {{"4", 4, 0}, {"41500ms", 0, 41500}, {"41.5s", 0, 41500}, {"2s", 0, 2000}, {"0.125s", 0, 125}};
  for (const Case& c : cases) {
    PageParams p = ReadPageParams(std::string("start-at=") + c.value);
    EXPECT_TRUE(p.messages.empty()) << c.value;
    EXPECT_TRUE(p.settings.startAt.given) << c.value;
    EXPECT_EQ(p.settings.startAt.scene, c.scene) << c.value;
    EXPECT_EQ(p.settings.startAt.ms, c.ms) << c.value;
  }
}

// Adapter and phosphor names in any case, as --adapter and --phosphor take them.
TEST(PageParams, ChoicesInAnyCase) {
  PageParams p = ReadPageParams("adapter=HERCULES&phosphor=Amber");
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Hercules);
  EXPECT_EQ(p.settings.phosphor, kPhosphorAmber);
  EXPECT_EQ(ReadPageParams("adapter=Ega64").settings.adapter, InstalledAdapter::Ega64);
  EXPECT_EQ(ReadPageParams("adapter=cGa").settings.adapter, InstalledAdapter::Cga);
  EXPECT_EQ(ReadPageParams("phosphor=WHITE").settings.phosphor, kPhosphorWhite);
  // Any case is not any spelling.
  EXPECT_EQ(ReadPageParams("adapter=EGA%20").messages.size(), 1u);
  // The %20 decodes to a trailing blank, which is not trimmed away. Ega is the default as well as
  // the near miss, so only the message count shows that the value was refused.
  EXPECT_EQ(ReadPageParams("adapter=EGA%20").settings.adapter, InstalledAdapter::Ega);
}

// paused=0 after paused=1 takes the pause back; a bad value leaves none.
TEST(PageParams, PausedIsTheSettingsStartPaused) {
  EXPECT_TRUE(ReadPageParams("paused=1").settings.startPaused);
  EXPECT_FALSE(ReadPageParams("paused=1&paused=0").settings.startPaused);
  // The bad value resets the pause to 0; it does not leave the earlier 1 standing.
  EXPECT_FALSE(ReadPageParams("paused=1&paused=yes").settings.startPaused);
}

// A value or a name with control bytes is shown escaped, so it cannot break the page's line.
TEST(PageParams, ValuesInMessagesAreQuotedAndEscaped) {
  // Decoding comes before the check, so %0A is a real line feed by then and the message has to
  // write it as \n again. The name zoom%09 goes the same way.
  PageParams p = ReadPageParams("adapter=e%0Aga&speed=%1B[2J&zoom%09=1");
  ASSERT_EQ(p.messages.size(), 3u);
  EXPECT_EQ(p.messages[0],
            "adapter: 'e\\nga' is not one of cga, ega, ega64, hercules, vga, mcga, none; using ega");
  EXPECT_EQ(p.messages[1], "speed: '\\x1b[2J' is not a number from 0.01 to 10000; using 1");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the list of known names to another test.
  EXPECT_EQ(p.messages[2].rfind("unknown parameter 'zoom\\t' (known: ", 0), 0u) << p.messages[2];
}

// Each bad value falls back to its own default with one message naming it; the good values of
// the same link still count.
TEST(PageParams, BadValuesTakeTheDefaultAndSaySo) {
  // The near misses mark the limits: speed 0 lies below 0.01, 2x has text after its number, scene
  // 0 does not exist, 4.s lacks decimals and 1.2345s has one more than milliseconds can hold. A
  // misspelt key gets a suggestion only when a known one is close, as right is to rigth.
  struct Case {
    const char* query;
    const char* message;
  } cases[] = {
      {"program=notepad", "program: 'notepad' is not lintarshow or torvashow; using lintarshow"},
      {"adapter=vga2", "adapter: 'vga2' is not one of cga, ega, ega64, hercules, vga, mcga, none; using ega"},
      {"phosphor=blue", "phosphor: 'blue' is not green, amber or white; using green"},
      {"speed=0", "speed: '0' is not a number from 0.01 to 10000; using 1"},
      {"speed=2x", "speed: '2x' is not a number from 0.01 to 10000; using 1"},
      {"speed=nan", "speed: 'nan' is not a number from 0.01 to 10000; using 1"},
      {"start-at=0", "start-at: '0' is not a scene number or a time such as 41.5s or 41500ms; using the beginning"},
      {"start-at=4.s", "start-at: '4.s' is not a scene number or a time such as 41.5s or 41500ms; using the beginning"},
      {"start-at=1.2345s", "start-at: '1.2345s' is not a scene number or a time such as 41.5s or 41500ms; using the beginning"},
      {"start-at=", "start-at: '' is not a scene number or a time such as 41.5s or 41500ms; using the beginning"},
      {"paused=yes", "paused: 'yes' is not 0 or 1; using 0"},
      {"explore=2", "explore: '2' is not 0 or 1; using 0"},
      {"keys=rigth", "keys: unknown key 'rigth' (did you mean 'right'?); using no keys"},
      {"volume=11",
       "unknown parameter 'volume' (known: program, adapter, phosphor, speed, start-at, paused, explore, keys, curve, "
       "polar, parametric, range, fit-step, step, equation, field-window)"},
      {"keys=%00", "keys: unknown key '\\x00'; using no keys"},
      {"equation=dy/dx=x&field-window=1:0:0:1",
       "field-window: '1:0:0:1': X0 must be below X1 and Y0 below Y1; playing the script"},
      {"curve=y=x", "curve: torvashow takes equation and field-window; playing the script"},
  };
  for (const Case& c : cases) {
    // Starting from torvashow lets the equation case get as far as its window check and makes
    // curve the wrong kind of parameter. It also means that the program case overrides an earlier
    // good value.
    PageParams p = ReadPageParams(std::string("?program=torvashow&") + c.query);
    ASSERT_EQ(p.messages.size(), 1u) << c.query;
    EXPECT_EQ(p.messages[0], c.message);
    // A bad program name falls back to lintarshow, not to the torvashow given before it, so that
    // case is left out here.
    if (std::string(c.query).rfind("program=", 0) != 0) {
      EXPECT_EQ(p.program, "torvashow") << c.query;
    }
    // The remaining settings must be at their defaults whichever parameter was bad, which shows
    // that no error spills over into another setting.
    EXPECT_EQ(p.settings.adapter, InstalledAdapter::Ega) << c.query;
    EXPECT_DOUBLE_EQ(p.settings.speed, 1.0) << c.query;
    EXPECT_FALSE(p.settings.startAt.given) << c.query;
    EXPECT_TRUE(p.settings.keys.empty()) << c.query;
  }
}

// The program's name in any case, as the choices are taken.
TEST(PageParams, ProgramInAnyCase) {
  // The name is stored in lower case however it was typed.
  EXPECT_EQ(ReadPageParams("program=TORVASHOW").program, "torvashow");
  EXPECT_TRUE(ReadPageParams("program=TorvaShow").messages.empty());
  EXPECT_EQ(ReadPageParams("program=LintarShow").program, "lintarshow");
}

// The formulas read as the command line's options: the same limits and words, an error with the
// formula's line and a caret under its place; read, they are kept as given for the link.
TEST(PageParams, FormulasAsTheCommandLineReadsThem) {
  // Only the first equals sign ends the name, so the second curve keeps the one in y=x/2.
  PageParams ok = ReadPageParams("curve=y+%3D+sin(x)&curve=y=x/2&range=-2:2&step=0.01");
  EXPECT_TRUE(ok.messages.empty()) << ok.messages.front();
  EXPECT_EQ(ok.settings.curveFormulas.kind, CurveFormulaKind::Rectangular);
  EXPECT_EQ(ok.settings.curveFormulas.formulaCount, 2);
  EXPECT_DOUBLE_EQ(ok.settings.curveFormulas.sampling.rangeStart, -2);
  // Two curves, the range and the step make four entries, kept in decoded form.
  ASSERT_EQ(ok.formulas.size(), 4u);
  EXPECT_EQ(ok.formulas[0], (std::pair<std::string, std::string>{"curve", "y = sin(x)"}));
  ReleaseFormulas(ok);

  PageParams eq = ReadPageParams("program=torvashow&equation=dy/dx=x-y&field-window=-1:1:-2:2");
  EXPECT_TRUE(eq.messages.empty()) << eq.messages.front();
  EXPECT_TRUE(eq.settings.equationFormula.given);
  // The window lists both x ends before the y ends, so the 2 at the end is yMax.
  EXPECT_DOUBLE_EQ(eq.settings.equationFormula.yMax, 2);
  ReleaseFormulas(eq);

  // In the first case y=sin(x has seven characters, so the end is place 8, and the caret stands
  // after two blanks of indent and seven more.
  struct Case {
    const char* query;
    const char* message;
  } cases[] = {
      {"curve=y=sin(x", "curve: unexpected end at 8; playing the script\n  y=sin(x\n         ^"},
      {"curve=y=x&curve=y=2&curve=y=3", "curve: at most two curves: a frame holds two; playing the script"},
      {"range=1:2", "range: needs curve, polar or parametric; playing the script"},
      {"curve=y=x&polar=r=1",
       "curve: one kind of curve per run: curve, polar and parametric do not go together; playing the script"},
      {"curve=y=x&range=2:1", "range: '2:1': the first end must be below the second; playing the script"},
      {"curve=y=x&step=0", "step: '0' is not above 0; playing the script"},
      {"equation=dy/dx=x", "equation: lintarshow takes curve, polar, parametric, range, fit-step and step; playing the script"},
  };
  for (const Case& c : cases) {
    PageParams p = ReadPageParams(c.query);
    ASSERT_EQ(p.messages.size(), 1u) << c.query;
    EXPECT_EQ(p.messages[0], c.message) << c.query;
    // One bad formula parameter discards the good ones too: y=x with step=0 leaves neither a curve
    // nor a text for the link.
    EXPECT_EQ(p.settings.curveFormulas.kind, CurveFormulaKind::None) << c.query;
    EXPECT_TRUE(p.formulas.empty()) << c.query;
    ReleaseFormulas(p);
  }
}

// A later good value after a bad one still wins, and a bad one after a good one resets it.
TEST(PageParams, TheLastValueOfARepeatedParameterCounts) {
  EXPECT_EQ(ReadPageParams("adapter=x&adapter=cga").settings.adapter, InstalledAdapter::Cga);
  EXPECT_EQ(ReadPageParams("adapter=cga&adapter=x").settings.adapter, InstalledAdapter::Ega);
}

TEST(PageParams, DecodesAsABrowserEncodes) {
  // A raw plus is a blank, while %2B is a plus that must not be turned into a blank afterwards.
  EXPECT_EQ(DecodeQueryText("a+b%20c%2B%22d%22"), "a b c+\"d\"");
  EXPECT_EQ(DecodeQueryText("100%"), "100%");
  // A percent sign without two hex digits after it stays as typed: zz are not digits, and %4 has
  // only one.
  EXPECT_EQ(DecodeQueryText("%zz%4"), "%zz%4");
  // The length is given because a plain literal would end at the zero byte and compare as empty.
  EXPECT_EQ(DecodeQueryText("%00"), std::string(1, '\0'));
}

}  // namespace
