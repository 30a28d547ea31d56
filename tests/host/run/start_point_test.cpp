/*
 * Checks that ParseStartPoint reads a bare number as a scene and a number with "s" or "ms" as a
 * time in milliseconds.
 */
#include "host/run/start_point.h"

#include <gtest/gtest.h>

namespace {

// Seconds take up to three decimals, so "0.125s" is 125 ms and "1.2345s" is refused. Scene 0 is
// refused too.
TEST(StartPoint, ScenesAndTimesAsPeopleWriteThem) {
  struct Case {
    const char* text;
    bool ok;
    int scene;
    int64_t ms;
  };
  const Case cases[] = {
      {"3", true, 3, 0},           {"41.5s", true, 0, 41500},   {"41500ms", true, 0, 41500},
      {"0.125s", true, 0, 125},    {"7s", true, 0, 7000},       {"0ms", true, 0, 0},
      {"0", false, 0, 0},          {"1.5", false, 0, 0},        {"41.s", false, 0, 0},
      {"1.2345s", false, 0, 0},    {"1.5ms", false, 0, 0},      {"-3", false, 0, 0},
      {"1e3s", false, 0, 0},       {"3x", false, 0, 0},         {"", false, 0, 0},
      {"1234567890", false, 0, 0}, {" 3", false, 0, 0},
  };
  for (const Case& c : cases) {
    StartPoint p;
    EXPECT_EQ(ParseStartPoint(c.text, p), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_TRUE(p.given) << c.text;
    EXPECT_EQ(p.scene, c.scene) << c.text;
    EXPECT_EQ(p.ms, c.ms) << c.text;
  }
}

}  // namespace
