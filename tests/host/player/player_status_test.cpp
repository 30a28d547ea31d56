/*
 * Pins the status line and its clock and speed parts as exact strings, so a change of wording,
 * order or separator fails here.
 */
#include "host/player/player_status.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(PlayerStatus, TheLineSaysWhereTheRunStands) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  const std::string screen = ScreenTitle(InstalledAdapter::Ega, machine);
  EXPECT_EQ(screen, "EGA 640\u00d7350");
  PlayerStatus s;
  s.program = "lintarshow";
  s.scene = 3;
  s.scenes = 8;
  // Times are in milliseconds and cut to whole seconds: 21400 reads 0:21, and 56775 reads 0:56,
  // not 0:57.
  s.t = 21400;
  s.total = 56775;
  EXPECT_EQ(StatusText(s, screen, nullptr, ""),
            "lintarshow \u00b7 EGA 640\u00d7350 \u00b7 scene 3/8 \u00b7 0:21/0:56");
  s.paused = true;
  s.speed = 0.5;
  EXPECT_EQ(StatusText(s, screen, nullptr, "saved lintarshow-ega-21400ms.png"),
            "lintarshow \u00b7 EGA 640\u00d7350 \u00b7 scene 3/8 \u00b7 0:21/0:56 \u00b7 paused \u00b7 \u00d70.5 \u00b7 "
            "saved lintarshow-ega-21400ms.png");
  // Given an ExploreLine, the text drops scene, clock, pause and speed, although s is still paused
  // at 0.5.
  const ExploreLine explore{2, "(3.2293,0.8621)", ""};
  EXPECT_EQ(StatusText(s, screen, &explore, ""),
            "lintarshow \u00b7 EGA 640\u00d7350 \u00b7 explore \u00b7 level 2 \u00b7 (3.2293,0.8621)");
  ResetMachine();
  EXPECT_EQ(ScreenTitle(InstalledAdapter::Hercules, machine), "Hercules 80\u00d725 text");
}

TEST(PlayerStatus, ClockAndSpeedTexts) {
  EXPECT_EQ(ClockText(0), "0:00");
  EXPECT_EQ(ClockText(59999), "0:59");
  EXPECT_EQ(ClockText(61000), "1:01");
  // A time below zero is held at 0:00.
  EXPECT_EQ(ClockText(-5), "0:00");
  EXPECT_EQ(SpeedText(2), "2");
  EXPECT_EQ(SpeedText(0.125), "0.125");
  // Large speeds are written out in full, without an exponent.
  EXPECT_EQ(SpeedText(10000), "10000");
}

}  // namespace
