/*
 * Turns key steps and whole moments into text and reads them back, through KeyScriptText and
 * ParseKeyScript for keys and LinkQuery and ReadPageParams for links. Both tests pin the exact
 * text as well as the values read from it, so a change that writer and reader make together still
 * shows. Formulas compiled while reading must be released by the test that read them.
 */
#include "web/page_link.h"

#include <gtest/gtest.h>

#include "formula/formula.h"

#include "host/run/key_script.h"
#include "web/page_params.h"

namespace {

// The formulas an address compiled, given back (the page keeps its own for the page's life).
void ReleaseFormulas(PageParams& p) {
  for (int i = 0; i < p.settings.curveFormulas.formulaCount; ++i) ReleaseFormula(p.settings.curveFormulas.formulas[i]);
  if (p.settings.equationFormula.given) ReleaseFormula(p.settings.equationFormula.slope);
}

// The steps as a --keys text read back as the same steps: typed runs in quotes, repeats counted,
// the pointer by its pixel.
TEST(PageLink, KeysReadBackAsTheSameSteps) {
  std::vector<KeyStep> keys = {KeyStep{CharKey('x')}, KeyStep{{Key::Right}}, KeyStep{{Key::Right}},
                               KeyStep{{Key::Right}}, KeyStep{{Key::Down, 0, true}}};
  // A lone x is written bare, while this longer run, with its blanks, needs quotes.
  for (char c : std::string("ey = sin(x)*2 + 1")) keys.push_back(KeyStep{CharKey(c)});
  keys.push_back(KeyStep{{Key::Enter}});
  // The blank at the end has to stay inside the quotes, since outside them a blank only separates
  // steps.
  for (char c : std::string("(+ ")) keys.push_back(KeyStep{CharKey(c)});
  keys.push_back(KeyStep{KeyPress{}, 0, KeyStep::Pointer::Point, 100, 200});
  keys.push_back(KeyStep{KeyPress{}, 0, KeyStep::Pointer::Click, 100, 200});
  keys.push_back(KeyStep{{Key::Backspace}});
  const std::string text = KeyScriptText(keys);
  EXPECT_EQ(text, "x right*3 shift+down \"ey = sin(x)*2 + 1\" enter \"(+ \" point:100,200 click:100,200 backspace");
  std::vector<KeyStep> steps;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(text, steps, error)) << error;
  // The text right*3 must come back as three separate steps, not as one step with a count.
  EXPECT_EQ(steps, keys);
}

// A link reads back, through the page's own parameters, as the moment it was made of.
TEST(PageLink, ALinkReadsBackAsItsMoment) {
  LinkMoment script;
  script.program = "torvashow";
  script.adapter = InstalledAdapter::Hercules;
  script.phosphor = kPhosphorAmber;
  script.speed = 0.5;
  script.timeMs = 12345;
  script.paused = true;
  const std::string q = LinkQuery(script);
  EXPECT_EQ(q, "program=torvashow&adapter=hercules&phosphor=amber&speed=0.5&start-at=12345ms&paused=1");
  PageParams p = ReadPageParams(q);
  EXPECT_TRUE(p.messages.empty());
  EXPECT_EQ(p.settings.startAt.ms, 12345);
  EXPECT_TRUE(p.settings.startPaused);

  LinkMoment explore;
  explore.program = "lintarshow";
  explore.formulas = {{"curve", "y = x/2 + 1"}, {"range", "-1:1"}};
  explore.exploring = true;
  explore.explored.fromScript = true;
  explore.explored.leftAtMs = 4000;
  explore.explored.steps = {KeyStep{{Key::Right, 0, true}}, KeyStep{{Key::Enter}}};
  const std::string e = LinkQuery(explore);
  // The steps hold no x: the link puts it in front itself, because these steps began from the
  // script, at 4000 ms.
  EXPECT_EQ(e, "program=lintarshow&adapter=ega&curve=y+%3D+x/2+%2B+1&range=-1:1&start-at=4000ms&paused=1"
               "&keys=x+shift%2Bright+enter");
  PageParams ep = ReadPageParams(e);
  EXPECT_TRUE(ep.messages.empty()) << ep.messages.front();
  EXPECT_EQ(ep.formulas, explore.formulas);
  // Three keys for two explored steps, the x being first, so shift+right sits at index 1.
  ASSERT_EQ(ep.settings.keys.size(), 3u);
  EXPECT_EQ(ep.settings.keys[1].key, (KeyPress{Key::Right, 0, true}));
  ReleaseFormulas(ep);

  explore.explored.fromScript = false;
  explore.startExplore = true;
  // Without a script moment there is no start-at and no leading x; explore=1 takes their place.
  EXPECT_EQ(LinkQuery(explore).find("start-at"), std::string::npos);
  EXPECT_NE(LinkQuery(explore).find("&explore=1&keys=shift%2Bright+enter"), std::string::npos);
}

}  // namespace
