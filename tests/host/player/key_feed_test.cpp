// The feed of scripted keys: when each key of a script is due, on the timeline (rate 1, keys
// taking no time) and on a real clock (one step apart, waits at the run's speed), and what is
// left when a run ends early.
#include "host/player/key_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every key with the moment it was due, taking each as soon as it is due.
std::string Times(const char* script, double start, double rate, double gapMs) {
  std::vector<KeyStep> steps;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(script, steps, error)) << error;
  KeyFeed feed(steps);
  feed.DueAt(start);
  std::string out;
  KeyPress key;
  double at = 0;
  for (double now = start; !feed.Done() && now < start + 100000; now = std::max(now + 1, feed.Due())) {
    while (feed.Next(now, rate, gapMs, key, at)) out += KeyWord(key) + "@" + std::to_string(static_cast<int>(at)) + " ";
  }
  return out;
}

TEST(KeyFeed, EachKeyIsDueWhereTheWaitsAndStepsPutIt) {
  struct Case {
    const char* script;
    double start, rate, gapMs;
    const char* times;
  } cases[] = {
      {"right wait:1500 s q", 0, 1, 0, "right@0 s@1500 q@1500 "},         // the timeline: keys take no time
      {"wait:20000 home s", 4000, 1, 0, "home@24000 s@24000 "},            // from a start point
      {"a b wait:100 c", 0, 1, 15, "a@0 b@15 c@130 "},                     // a real clock, a step apart
      {"a b wait:100 c", 0, 2, 15, "a@0 b@7 c@65 "},                       // at twice the speed
      {"wait:0 wait:0 a", 10, 1, 0, "a@10 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Times(c.script, c.start, c.rate, c.gapMs), c.times) << c.script;
}

// A key taken later than due (a seek forward, a screen that stood longer) moves the next ones
// on; a seek puts the next key where it lands.
TEST(KeyFeed, CatchingUpAndSeeking) {
  std::vector<KeyStep> steps;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("a wait:100 b c", steps, error)) << error;
  KeyFeed feed(steps);
  EXPECT_FALSE(feed.Started());
  feed.DueAt(0);
  feed.CatchUp(500);
  KeyPress key;
  double at = 0;
  ASSERT_TRUE(feed.Next(500, 1, 0, key, at));
  EXPECT_EQ(at, 500);
  EXPECT_FALSE(feed.Next(599, 1, 0, key, at));
  feed.DueAt(50);  // a seek back to 50
  ASSERT_TRUE(feed.Next(50, 1, 0, key, at));
  EXPECT_EQ(KeyWord(key), "b");
  EXPECT_EQ(at, 50);
}

// What a run that ends leaves: the next key, when it was due, how many follow.
TEST(KeyFeed, WhatIsLeftAtTheEnd) {
  std::vector<KeyStep> steps;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("a wait:300 s wait:5 q wait:9", steps, error)) << error;
  KeyFeed feed(steps);
  feed.DueAt(1000);
  KeyPress key;
  double at = 0;
  ASSERT_TRUE(feed.Next(1000, 1, 0, key, at));
  EXPECT_TRUE(feed.KeysLeft());
  EXPECT_EQ(KeyWord(feed.NextKey()), "s");
  EXPECT_EQ(feed.NextKeyDue(), 1300);
  EXPECT_EQ(feed.KeysAfterNext(), 1u);
  ASSERT_TRUE(feed.Next(1300, 1, 0, key, at));
  ASSERT_TRUE(feed.Next(1305, 1, 0, key, at));
  EXPECT_FALSE(feed.KeysLeft());  // only a wait is left
  EXPECT_FALSE(feed.Done());
}

}  // namespace
