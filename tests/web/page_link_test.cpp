#include "web/page_link.h"

#include <gtest/gtest.h>

#include "host/run/key_script.h"
#include "web/page_params.h"

namespace {

// The keys as a --keys text read back as the same keys: typed runs in quotes, repeats counted.
TEST(PageLink, KeysReadBackAsTheSameKeys) {
  std::vector<KeyPress> keys = {CharKey('x'), {Key::Right}, {Key::Right}, {Key::Right}, {Key::Down, 0, true}};
  for (char c : std::string("ey = sin(x)*2 + 1")) keys.push_back(CharKey(c));
  keys.push_back({Key::Enter});
  keys.push_back(CharKey('('));
  keys.push_back(CharKey('+'));
  keys.push_back(CharKey(' '));
  keys.push_back({Key::Backspace});
  const std::string text = KeyScriptText(keys);
  EXPECT_EQ(text, "x right*3 shift+down \"ey = sin(x)*2 + 1\" enter \"(+ \" backspace");
  std::vector<KeyStep> steps;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(text, steps, error)) << error;
  std::vector<KeyPress> back;
  for (const KeyStep& s : steps) back.push_back(s.key);
  EXPECT_EQ(back, keys);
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
  explore.explored.keys = {{Key::Right, 0, true}, {Key::Enter}};
  const std::string e = LinkQuery(explore);
  EXPECT_EQ(e, "program=lintarshow&adapter=ega&curve=y+%3D+x/2+%2B+1&range=-1:1&start-at=4000ms&paused=1"
               "&keys=x+shift%2Bright+enter");
  PageParams ep = ReadPageParams(e);
  EXPECT_TRUE(ep.messages.empty()) << ep.messages.front();
  EXPECT_EQ(ep.formulas, explore.formulas);
  ASSERT_EQ(ep.settings.keys.size(), 3u);
  EXPECT_EQ(ep.settings.keys[1].key, (KeyPress{Key::Right, 0, true}));

  explore.explored.fromScript = false;
  explore.startExplore = true;
  EXPECT_EQ(LinkQuery(explore).find("start-at"), std::string::npos);
  EXPECT_NE(LinkQuery(explore).find("&explore=1&keys=shift%2Bright+enter"), std::string::npos);
}

}  // namespace
