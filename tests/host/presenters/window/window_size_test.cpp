#include "host/presenters/window/window_size.h"

#include <gtest/gtest.h>

namespace {

constexpr PictureSize kEgaBase{640, 480};
constexpr PictureSize kHerculesBase{720, 540};

TEST(ChooseWindowSize, TheLargestFourThreeSizeThatFitsForEveryAdapter) {
  const struct {
    PictureSize base;
    int scale;
    WindowSize usable;
    WindowSize want;
  } cases[] = {
      // A 1920x1080 desktop without panels: 1904 x 1016 of room, 1016 rows decide.
      {kEgaBase, 0, {1920, 1080}, {1352, 1014}},
      {kHerculesBase, 0, {1920, 1080}, {1352, 1014}},  // not held to whole multiples of 720x540
      {kEgaBase, 0, {1920, 1053}, {1316, 987}},        // a panel takes 27 rows
      {kEgaBase, 0, {1024, 768}, {936, 702}},
      {kEgaBase, 0, {1080, 1920}, {1064, 798}},  // a portrait desktop: the width decides
      {kEgaBase, 0, {3840, 2160}, {2792, 2094}},
      {kEgaBase, 0, {400, 300}, {320, 240}},     // never below half the picture
      {kEgaBase, 2, {1920, 1080}, {1280, 960}},  // fits as asked
      {kEgaBase, 1, {1920, 1080}, {640, 480}},
      {kHerculesBase, 1, {1920, 1080}, {720, 540}},
      {kEgaBase, 3, {0, 0}, {1920, 1440}},  // the desktop is not known: as asked
      {kEgaBase, 0, {0, 0}, {640, 480}},
      {kHerculesBase, 0, {0, 0}, {720, 540}},
  };
  for (const auto& c : cases) {
    const WindowSizeChoice got = ChooseWindowSize(c.base, c.scale, c.usable);
    EXPECT_EQ(got.size, c.want) << c.base.w << " scale " << c.scale << " on " << c.usable.w << "x"
                                << c.usable.h << ": got " << got.size.w << "x" << got.size.h;
    EXPECT_EQ(got.size.w * 3, got.size.h * 4) << "4:3";
    EXPECT_EQ(got.note, "") << "nothing to say when the size is as asked or none was asked";
  }
}

TEST(ChooseWindowSize, AScaleLargerThanTheDesktopIsFittedAndSaidSo) {
  const WindowSizeChoice ega = ChooseWindowSize(kEgaBase, 3, {1920, 1080});
  EXPECT_EQ(ega.size, (WindowSize{1352, 1014}));
  EXPECT_EQ(
      ega.note,
      "--window-scale 3 (1920x1440) does not fit the desktop (1920x1080): the window opens at 1352x1014");

  const WindowSizeChoice hercules = ChooseWindowSize(kHerculesBase, 2, {1920, 1080});
  EXPECT_EQ(hercules.size, (WindowSize{1352, 1014}));
  EXPECT_NE(hercules.note.find("(1440x1080)"), std::string::npos) << hercules.note;
  EXPECT_EQ(hercules.note.find('\n'), std::string::npos);

  // Room for the frame counts: 640x480 on a 640x480 desktop would put the title bar off it.
  EXPECT_NE(ChooseWindowSize(kEgaBase, 1, {640, 480}).note, "");
}

}  // namespace
