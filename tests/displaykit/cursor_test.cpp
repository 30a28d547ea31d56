/*
 * Checks the gliding cursor, box or crosshair, by recording its graphics calls in a CallLog and by
 * reading the pixels of the simulated machine's screen. A table of glides feeds two tests: one
 * compares end points and step counts, the other erases the cursor and compares the picture with
 * the one before. Further tests look at the order of steps, the trail on row 0, the box width and
 * the delays, and the last group calls the drawing and allocation pieces directly. The scene is
 * opened before the log is made, so that the log begins with the calls under test.
 */
#include "displaykit/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displaykit/adapter_profile.h"
#include "displaykit/coordinate_readout.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "support/cursor_scene.h"
#include "support/test_support.h"

namespace {

// One screen a scene may glide on: the adapter, the mode of SetScreenMode, the program's
// colour-mode flag, and the box size that screen must give.
struct ScreenSetup {
  const char* name;
  InstalledAdapter adapter;
  int16_t screenMode;
  // Kept apart from screenMode because on CGA the box width follows this flag, even where the
  // screen mode alone would give another width.
  bool colourMode;
  int16_t boxWidth;
  int16_t boxHeight;
};

// The box sizes match a fifth of the largest coordinate, cut to a whole number: maxX 639 gives
// 127, 719 gives 143 and 319 gives 63, while maxY 349 gives 69.
const ScreenSetup kEgaScreen{"EGA", InstalledAdapter::Ega, 4, true, 127, 69};
const ScreenSetup kHerculesScreen{"Hercules", InstalledAdapter::Hercules, 6, false, 143, 69};
const ScreenSetup kCgaColourScreen{"CGA colour", InstalledAdapter::Cga, 4, true, 63, 39};
const ScreenSetup kCgaHighResScreen{"CGA high-res", InstalledAdapter::Cga, 6, false, 127, 39};

void OpenScene(const ScreenSetup& s, bool crosshair) {
  OpenCursorScene(s.adapter, s.screenMode, s.colourMode, crosshair);
}

struct Point {
  int16_t x, y;
};

// The top-left corner of each outlined box, in drawing order. Erasing restores saved strips and
// draws no rectangle, so the list is the path of the glide with its start at (0, 0) included.
std::vector<Point> BoxPlaces(const CallLog& log) {
  std::vector<Point> places;
  for (const auto& c : log.Calls("DrawRectangle")) {
    places.push_back({static_cast<int16_t>(c.args[0]), static_cast<int16_t>(c.args[1])});
  }
  return places;
}

// ---------------------------------------------------------------------------------------------
// Glides: where they end, how many steps they take, and that they leave the drawing intact.

struct Glide {
  const ScreenSetup* screen;
  bool crosshair;
  Point target;
  // Differs from target after a wrap, or where a negative coordinate gives no motion along that
  // axis.
  Point end;
  // Counts the steps of both axes together; a wrap sends the cursor back to 0 but does not shorten
  // the walk.
  int steps;
  const char* what;
};

// Steps follow from the target: tens then ones across, fives then ones down. For (100, 300) on EGA
// that is 10 + 60 = 70. The box is 69 high, so at y = 285 its bottom edge would be 285 + 68 = 353,
// past 349; the 57th step down goes to 0 instead, and the remaining 3 steps of 5 end at 15. The
// crosshair wraps at the same places as the box, as the row for (300, 300) shows.
const Glide kGlides[] = {
    {&kEgaScreen, false, {300, 80}, {300, 80}, 46, "30 of 10, 16 of 5"},
    {&kEgaScreen, true, {300, 140}, {300, 140}, 58, "crosshair mid-screen"},
    {&kEgaScreen, false, {37, 12}, {37, 12}, 14, "every leg used"},
    {&kEgaScreen, false, {510, 40}, {510, 40}, 59, "last step of 10 from 500 still fits"},
    {&kEgaScreen, false, {512, 40}, {512, 40}, 61, "right edge at 638"},
    {&kEgaScreen, false, {513, 40}, {0, 40}, 62, "wrap on a step of 1"},
    {&kEgaScreen, false, {520, 100}, {0, 100}, 72, "wrap on the 52nd step of 10"},
    {&kEgaScreen, true, {529, 100}, {9, 100}, 81, "crosshair wraps, then steps of 1"},
    {&kEgaScreen, false, {100, 300}, {100, 15}, 70, "bottom wrap, then 3 steps"},
    {&kEgaScreen, true, {300, 300}, {300, 15}, 90, "crosshair bottom wrap"},
    {&kEgaScreen, false, {-15, 20}, {0, 20}, 4, "negative x: no motion across"},
    {&kEgaScreen, true, {40, -7}, {40, 0}, 4, "negative y: no motion down"},
    {&kHerculesScreen, false, {338, 139}, {338, 139}, 72, "Hercules box"},
    {&kHerculesScreen, true, {338, 139}, {338, 139}, 72, "Hercules crosshair"},
    {&kHerculesScreen, false, {580, 60}, {0, 60}, 70, "Hercules right wrap"},
    {&kHerculesScreen, true, {589, 100}, {9, 100}, 87, "Hercules crosshair right wrap"},
    {&kHerculesScreen, false, {200, 300}, {200, 20}, 80, "Hercules bottom wrap"},
    {&kCgaColourScreen, false, {150, 80}, {150, 80}, 31, "CGA colour box"},
    {&kCgaColourScreen, false, {260, 50}, {0, 50}, 36, "CGA colour right wrap at 250"},
    {&kCgaColourScreen, true, {269, 60}, {9, 60}, 47, "CGA colour crosshair right wrap"},
    {&kCgaColourScreen, false, {100, 180}, {100, 15}, 46, "CGA colour bottom wrap"},
    {&kCgaHighResScreen, true, {300, 80}, {300, 80}, 46, "CGA high-res crosshair"},
    {&kCgaHighResScreen, false, {520, 100}, {0, 100}, 72, "CGA high-res right wrap"},
    {&kCgaHighResScreen, true, {214, 180}, {214, 15}, 61, "CGA high-res crosshair bottom wrap"},
};

std::string PointText(int x, int y) {
  std::string s = "(";
  s += std::to_string(x);
  s += ',';
  s += std::to_string(y);
  s += ')';
  return s;
}

std::string Describe(const Glide& g) {
  std::string s = g.screen->name;
  s += g.crosshair ? " crosshair to " : " box to ";
  s += PointText(g.target.x, g.target.y);
  s += ": ";
  s += g.what;
  return s;
}

TEST(MoveCursorTo, EndsWhereTheLegsAndWrapsTakeIt) {
  for (const Glide& g : kGlides) {
    SCOPED_TRACE(Describe(g));
    OpenScene(*g.screen, g.crosshair);
    CallLog log;
    // MoveCursorTo takes the target in x and y and writes the place reached back into them, so
    // every glide needs its own copies.
    int16_t x = g.target.x, y = g.target.y;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);
    EXPECT_EQ(x, g.end.x);
    EXPECT_EQ(y, g.end.y);
    EXPECT_EQ(factor, 5.0);
    // One delay is logged per step, which makes the delays a step counter that works for the box
    // and the crosshair alike.
    EXPECT_EQ(log.Calls("CursorDelay").size(), static_cast<size_t>(g.steps));
    if (!g.crosshair) {
      // The first box, at (0, 0), shows the screen's box size.
      const auto rects = log.Calls("DrawRectangle");
      ASSERT_FALSE(rects.empty());
      // The rectangle is given by its two corners, both drawn, so a box 127 wide starting at
      // column 0 ends at column 126.
      EXPECT_EQ(rects.front().args, (std::vector<int32_t>{0, 0, g.screen->boxWidth - 1, g.screen->boxHeight - 1}));
      // One more than the steps, because the box is also drawn at the start before anything moves.
      EXPECT_EQ(rects.size(), static_cast<size_t>(g.steps + 1));
    }
  }
}

TEST(MoveCursorTo, WalksTensOnesFivesOnesInThatOrder) {
  OpenScene(kEgaScreen, false);
  CallLog log;
  int16_t x = 37, y = 12;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  const std::vector<Point> places = BoxPlaces(log);
  // The leg across ends before the leg down begins: 3 tens and 7 ones reach x = 37, then 2 fives
  // and 2 ones reach y = 12. With the start that makes 15 places.
  const std::vector<Point> expected = {{0, 0},  {10, 0}, {20, 0}, {30, 0},  {31, 0},  {32, 0},  {33, 0}, {34, 0},
                                       {35, 0}, {36, 0}, {37, 0}, {37, 5}, {37, 10}, {37, 11}, {37, 12}};
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].x, expected[i].x) << "place " << i;
    EXPECT_EQ(places[i].y, expected[i].y) << "place " << i;
  }
}

TEST(MoveCursorTo, WrapAtX520SendsTheBoxBackOnTheLastStep) {
  OpenScene(kEgaScreen, false);
  CallLog log;
  int16_t x = 520, y = 0;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  const std::vector<Point> places = BoxPlaces(log);
  // The start and 52 steps of 10; a target y of 0 adds none. At 510 the right edge is 510 + 126 =
  // 636 and fits, while at 520 it would be 646, past maxX 639, so the last step lands on 0.
  ASSERT_EQ(places.size(), 53u);
  EXPECT_EQ(places[51].x, 510);
  EXPECT_EQ(places[52].x, 0);
  EXPECT_EQ(x, 0);
  // The box never reached past the screen: its right edge stays below maxX.
  for (const Point& p : places) EXPECT_LE(p.x + 127 - 1, 638);
}

TEST(MoveCursorTo, SaveUnderGivesBackTheDrawingByteForByte) {
  for (const Glide& g : kGlides) {
    SCOPED_TRACE(Describe(g));
    OpenScene(*g.screen, g.crosshair);
    PaintDrawing();
    // Copied after PaintDrawing and before the glide, so that it holds the drawing with no cursor
    // or readout on it.
    const std::vector<uint8_t> before = machine.screen.pixels;
    CallLog log;
    int16_t x = g.target.x, y = g.target.y;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);
    // Without this check a glide that drew nothing would pass the comparison below.
    ASSERT_NE(machine.screen.pixels, before) << "the cursor should be on the screen";

    // Where a saved block met the readout, the glide may have put back letters of an earlier
    // readout; the picture there is not compared.
    const Rect readout = ReadoutArea();
    bool readoutCovered = false;
    for (const auto& c : log.Calls("SaveImage")) {
      if (Rect{c.args[0], c.args[1], c.args[2], c.args[3]}.Meets(readout)) readoutCovered = true;
    }

    // The glide leaves its last cursor standing. Erasing at the returned x and y, not at the
    // target, matters after a wrap, because the saved background belongs to the place reached.
    EraseCursor(x, y, g.screen->boxWidth, g.screen->boxHeight);
    const auto texts = log.Calls("DrawText");
    // Writes the last readout again in the background colour, as the next step of a glide would
    // have done, so that its letters do not count as differences.
    if (!texts.empty()) WritePanelText(1, TextRowY(24), texts.back().text, 0, BackgroundColour());

    const Screen& s = machine.screen;
    int differing = 0;
    std::string first;
    for (int py = 0; py < s.height; ++py) {
      // The crosshair's arm along row 0 is never saved: that trail is checked on its own.
      if (g.crosshair && py == 0) continue;
      for (int px = 0; px < s.width; ++px) {
        if (readoutCovered && readout.Contains(px, py)) continue;
        const size_t i = static_cast<size_t>(py) * s.width + px;
        if (s.pixels[i] != before[i]) {
          // Keeps the first differing pixel for the message and goes on counting the rest.
          if (differing++ == 0) first = PointText(px, py);
        }
      }
    }
    EXPECT_EQ(differing, 0) << "first difference at " << first;
  }
}

TEST(MoveCursorTo, CrosshairLeavesItsRowZeroTrailInTheStartColourThenWhite) {
  OpenScene(kEgaScreen, true);
  SetDrawColour(2);  // as the slope field leaves it
  int16_t x = 300, y = 80;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  // The first step's arm (4..16) is drawn before any readout set colour 15; every later one after.
  for (int px = 0; px < 640; ++px) {
    // The arm reaches 6 pixels to each side. At x = 10 it covers 4..16 in colour 2; at x = 20 it
    // covers 14..26 in colour 15 and overwrites the overlap, so colour 2 survives at 4..13. The
    // last arm on row 0, at x = 300, ends at 306.
    const int expected = px < 4 ? 0 : px < 14 ? 2 : px <= 306 ? 15 : 0;
    ASSERT_EQ(PixelAt(px, 0), expected) << "x = " << px;
  }
}

TEST(MoveCursorTo, BoxWidthFollowsTheProgramsColourModeOnlyOnCga) {
  struct Case {
    const ScreenSetup* screen;
    bool colourMode;
    int16_t boxWidth;
  };
  const Case cases[] = {
      {&kCgaColourScreen, true, 63},   {&kCgaColourScreen, false, 63},  // maxX 319 either way
      {&kCgaHighResScreen, true, 63},  {&kCgaHighResScreen, false, 127},
      {&kEgaScreen, true, 127},        {&kEgaScreen, false, 127},
      {&kHerculesScreen, true, 143},   {&kHerculesScreen, false, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen->name) + (c.colourMode ? " colourMode" : " no colourMode"));
    OpenScene(*c.screen, false);
    // Set after the scene is open, so that the flag changes while the screen mode stays as it was.
    // On the CGA high-res screen this alone takes the width from 127 to 63.
    sceneColourMode = c.colourMode;
    CallLog log;
    // A target of (0, 0) needs no steps, so the log holds just the starting box.
    int16_t x = 0, y = 0;
    double factor = 0.0;
    MoveCursorTo(x, y, factor);
    const auto rects = log.Calls("DrawRectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args[2], c.boxWidth - 1);
  }
}

TEST(MoveCursorTo, EachStepTakesTheMachinesCursorDelayAfterItsReadout) {
  OpenScene(kEgaScreen, true);
  CallLog log;
  int16_t x = 300, y = 80;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  ASSERT_EQ(log.advances.size(), 46u);
  for (const auto& a : log.advances) {
    EXPECT_EQ(a.ms, 15);
    EXPECT_EQ(a.kind, AdvanceKind::CursorDelay);
  }
  // 46 steps of 15 ms make 690 ms, so nothing else in the glide moved the clock.
  EXPECT_EQ(machine.timeMs, 690);
  EXPECT_TRUE(log.Calls("Pause").empty());
  // The screen a person sees during each delay already shows that step's readout.
  for (size_t i = 0; i < log.calls.size(); ++i) {
    if (log.calls[i].op != "CursorDelay") continue;
    EXPECT_EQ(log.calls[i].args, std::vector<int32_t>{15});
    // Stops the test before calls[i - 1] could be read ahead of the first entry.
    ASSERT_GT(i, 0u);
    EXPECT_EQ(log.calls[i - 1].op, "DrawText");
  }
}

TEST(MoveCursorTo, ZeroCursorDelayStillTracesEachStepButTakesNoTime) {
  OpenScene(kEgaScreen, false);
  machine.cursorDelayMs = 0;
  CallLog log;
  int16_t x = 300, y = 80;
  double factor = 0.0;
  MoveCursorTo(x, y, factor);
  const auto delays = log.Calls("CursorDelay");
  // A zero delay is still logged, so step counts taken from the log do not depend on the machine's
  // speed.
  ASSERT_EQ(delays.size(), 46u);
  EXPECT_EQ(delays.front().args, std::vector<int32_t>{0});
  EXPECT_TRUE(log.advances.empty());
  EXPECT_EQ(machine.timeMs, 0);
}

// ---------------------------------------------------------------------------------------------
// The pieces of a glide.

TEST(DrawCrosshair, SavesOnlyClearOfTheLeftAndTopEdgesAndCutsArmsAtTheOthers) {
  struct Case {
    int16_t x, y;
    std::vector<std::vector<int32_t>> saves;
    std::vector<std::vector<int32_t>> lines;
  };
  // EGA: maxX 639, maxY 349.
  const Case cases[] = {
      {100, 50, {{94, 46, 106, 54}}, {{94, 50, 106, 50}, {100, 46, 100, 54}}},
      {6, 50, {{0, 46, 12, 54}}, {{6, 46, 6, 54}}},        // saved, but no horizontal arm
      {100, 4, {{94, 0, 106, 8}}, {{94, 4, 106, 4}}},      // saved, but no vertical arm
      {7, 5, {{1, 1, 13, 9}}, {{1, 5, 13, 5}, {7, 1, 7, 9}}},
      {5, 50, {}, {{5, 46, 5, 54}}},                        // not saved: the arm stays
      {100, 0, {}, {{94, 0, 106, 0}}},                      // row 0: the trail
      {0, 0, {}, {}},
      {634, 346, {{628, 342, 640, 350}}, {{628, 346, 639, 346}, {634, 342, 634, 349}}},  // cut at the edges
      {633, 345, {{627, 341, 639, 349}}, {{627, 345, 639, 345}, {633, 341, 633, 349}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PointText(c.x, c.y));
    OpenScene(kEgaScreen, true);
    CallLog log;
    DrawCrosshair(c.x, c.y);
    std::vector<std::vector<int32_t>> saves, lines;
    for (const auto& s : log.Calls("SaveImage")) saves.push_back(s.args);
    for (const auto& l : log.Calls("DrawLine")) lines.push_back(l.args);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(lines, c.lines);
    // The crosshair is drawn in whatever colour is in force, which is why the trail on row 0
    // starts in the colour the scene left.
    EXPECT_TRUE(log.Calls("SetDrawColour").empty());
  }
}

TEST(DrawBox, SavesFourStripsThenOutlinesAndEraseGivesThemBack) {
  OpenScene(kEgaScreen, false);
  PaintDrawing();
  const std::vector<uint8_t> before = machine.screen.pixels;
  CallLog log;
  DrawBox(600, 300, 39, 49, 15);  // the right and bottom edges on the screen's last pixels
  std::vector<std::vector<int32_t>> saves;
  for (const auto& s : log.Calls("SaveImage")) saves.push_back(s.args);
  // The strips are two pixels thick and share pixels at the corners. All four must be saved before
  // the outline is drawn; otherwise a strip restored late would put outline pixels back over the
  // drawing.
  EXPECT_EQ(saves, (std::vector<std::vector<int32_t>>{
                       {600, 300, 638, 301}, {600, 347, 638, 348}, {600, 301, 601, 347}, {637, 301, 638, 348}}));
  EXPECT_EQ(PixelAt(638, 348), 15);
  EXPECT_EQ(PixelAt(600, 320), 15);
  EraseCursor(600, 300, 39, 49);
  std::vector<std::vector<int32_t>> restores;
  for (const auto& r : log.Calls("RestoreImage")) restores.push_back(r.args);
  EXPECT_EQ(restores, (std::vector<std::vector<int32_t>>{
                          {600, 300, 0}, {600, 347, 0}, {600, 301, 0}, {637, 301, 0}}));
  EXPECT_EQ(machine.screen.pixels, before);
}

TEST(AllocCursorBuffers, TakesOnlyTheChosenKindsBuffersSizedForTheModeInForce) {
  struct Case {
    const ScreenSetup* screen;
    bool crosshair;
  };
  const Case cases[] = {{&kEgaScreen, false},       {&kEgaScreen, true},       {&kCgaColourScreen, false},
                        {&kCgaColourScreen, true}, {&kHerculesScreen, false}, {&kHerculesScreen, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen->name) + (c.crosshair ? " crosshair" : " box"));
    FreshMachine(c.screen->adapter);
    ResetAdapterProfile();
    ResetCursor();
    DetectAdapter();
    // Must be set before AllocCursorBuffers, which chooses the buffers by it.
    crosshairMode = c.crosshair;
    adapterProfile.screenMode = kColourGraphicsMode;
    SetScreenMode();
    const int16_t maxX = adapterProfile.maxX, maxY = adapterProfile.maxY;
    EXPECT_EQ(maxX, c.screen->adapter == InstalledAdapter::Cga ? 319 : c.screen->adapter == InstalledAdapter::Ega ? 639 : 719);
    // Read just before the allocation, so that what the set-up steps took from the heap is not
    // counted.
    const int64_t heapBefore = machine.heapTaken;
    AllocCursorBuffers();
    const int64_t taken = machine.heapTaken - heapBefore;
    if (c.crosshair) {
      EXPECT_NE(cursorBuffers.crossBlock, nullptr);
      EXPECT_EQ(cursorBuffers.topStrip, nullptr);
      EXPECT_EQ(cursorBuffers.leftStrip, nullptr);
      // The crosshair's block has the same size in every mode, so its buffer does not depend on
      // maxX or maxY.
      EXPECT_EQ(taken, ImageBytes(0, 0, 13, 9));
    } else {
      EXPECT_EQ(cursorBuffers.crossBlock, nullptr);
      EXPECT_NE(cursorBuffers.topStrip, nullptr);
      EXPECT_NE(cursorBuffers.bottomStrip, nullptr);
      EXPECT_NE(cursorBuffers.leftStrip, nullptr);
      EXPECT_NE(cursorBuffers.rightStrip, nullptr);
      // The strips are sized for the whole screen width and height, not for the current box, so a
      // box of any size that fits the screen can be saved in them.
      EXPECT_EQ(taken, 2 * ImageBytes(0, 0, maxX, 1) + 2 * ImageBytes(0, 0, 1, maxY));
    }
  }
  // Leaves fresh cursor state for whichever test runs next.
  ResetCursor();
}

TEST(AllocCursorBuffersDeathTest, OutOfHeapEndsWithTheMemoryStop) {
  // In this style the child process starts the test program anew and runs up to the statement,
  // instead of continuing from a fork. The set-up is inside the statement because the limit has to
  // be placed after the mode is set, where the buffers are the next thing to ask for heap.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FreshMachine(InstalledAdapter::Ega);
        ResetAdapterProfile();
        ResetCursor();
        DetectAdapter();
        adapterProfile.screenMode = kColourGraphicsMode;
        SetScreenMode();
        machine.heapLimit = machine.heapTaken + 100;  // less than one edge strip
        AllocCursorBuffers();
      },
      ::testing::ExitedWithCode(203), "heap");
}

}  // namespace
