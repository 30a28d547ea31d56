#include "displaykit/explore_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displaykit/coordinate_readout.h"
#include "displaykit/graphics/graphics.h"
#include "support/cursor_scene.h"
#include "support/test_support.h"

namespace {

ExploreEvent Arrow(Key key, bool shift = false, bool alt = false) {
  ExploreEvent e;
  e.key = KeyPress{key, 0, shift, alt};
  return e;
}

ExploreEvent PointerAt(ExploreEvent::Kind kind, int16_t x, int16_t y) {
  ExploreEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

struct ScreenKind {
  const char* name;
  InstalledAdapter adapter;
  int16_t screenMode;
  bool colourMode;
};
constexpr ScreenKind kEga{"EGA", InstalledAdapter::Ega, kColourGraphicsMode, true};
constexpr ScreenKind kCgaColour{"CGA colour", InstalledAdapter::Cga, kColourGraphicsMode, true};
constexpr ScreenKind kCgaHighRes{"CGA high-res", InstalledAdapter::Cga, kHighResGraphicsMode, false};
constexpr ScreenKind kHercules{"Hercules", InstalledAdapter::Hercules, kHighResGraphicsMode, false};

void Open(const ScreenKind& s, bool crosshair) { OpenCursorScene(s.adapter, s.screenMode, s.colourMode, crosshair); }

// Where each event asks the cursor to go from its place, on every kind of screen: the box stays
// wholly on the screen, the crosshair's centre does.
TEST(CursorTargetOf, ArrowsAndThePointerWithinTheScreen) {
  struct Case {
    const ScreenKind* screen;
    bool crosshair;
    int16_t fromX, fromY;
    ExploreEvent event;
    bool moves;
    int16_t x, y;
    const char* what;
  };
  using K = ExploreEvent::Kind;
  const Case cases[] = {
      {&kEga, false, 100, 50, Arrow(Key::Right), true, 101, 50, "one pixel"},
      {&kEga, false, 100, 50, Arrow(Key::Down, true), true, 100, 60, "Shift: ten"},
      {&kEga, false, 100, 50, Arrow(Key::Left, true), true, 90, 50, "Shift+Left"},
      {&kEga, false, 100, 50, Arrow(Key::Up), true, 100, 49, "Up"},
      {&kEga, false, 5, 3, Arrow(Key::Left, true), true, 0, 3, "held at the left edge"},
      {&kEga, false, 5, 3, Arrow(Key::Up, true), true, 5, 0, "held at the top edge"},
      {&kEga, false, 510, 50, Arrow(Key::Right, true), true, 513, 50, "box's right edge on column 639"},
      {&kEga, false, 100, 280, Arrow(Key::Down, true), true, 100, 281, "box's bottom edge on row 349"},
      {&kEga, false, 100, 50, PointerAt(K::PointerMove, 639, 349), true, 513, 281, "pointer in the far corner"},
      {&kEga, false, 100, 50, PointerAt(K::PointerClick, 200, 100), true, 200, 100, "a click places it too"},
      {&kCgaColour, false, 250, 150, PointerAt(K::PointerMove, 319, 199), true, 257, 161, "CGA colour box 63 x 39"},
      {&kCgaHighRes, false, 0, 0, PointerAt(K::PointerMove, 639, 199), true, 513, 161, "CGA high-res box 127 x 39"},
      {&kHercules, false, 0, 0, PointerAt(K::PointerMove, 719, 347), true, 577, 279, "Hercules box 143 x 69"},
      {&kEga, true, 635, 345, Arrow(Key::Right, true), true, 639, 345, "crosshair centre to the last column"},
      {&kEga, true, 635, 345, PointerAt(K::PointerMove, 639, 349), true, 639, 349, "crosshair to the corner"},
      {&kHercules, true, 3, 3, Arrow(Key::Left, true), true, 0, 3, "crosshair held at column 0"},
      {&kEga, false, 100, 50, Arrow(Key::Right, false, true), false, 100, 50, "Alt+arrow is not a move"},
      {&kEga, false, 100, 50, Arrow(Key::Enter), false, 100, 50, "Enter is not a move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen->name) + ": " + c.what);
    Open(*c.screen, c.crosshair);
    CursorMotion m;
    BeginCursorMotion(m);
    m.cursorX = c.fromX;
    m.cursorY = c.fromY;
    int16_t x = -1, y = -1;
    EXPECT_EQ(CursorTargetOf(c.event, m, x, y), c.moves);
    if (c.moves) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}

// A step by hand is a glide step's calls with the readout redrawn while the cursor is away; the
// place the cursor has already is no step at all.
TEST(StepCursorByHand, OneStepOneDelayAndTheReadoutInTheStatus) {
  Open(kEga, false);
  ResetExploreInput();
  CursorMotion m;
  ShowCursorByHand(m, 0, 0);
  EXPECT_EQ(exploreStatus.readout, "(-3.0000,3.0000)");
  CallLog log;
  StepCursorByHand(m, 300, 140);
  std::vector<std::string> ops;
  for (const LoggedCall& c : log.calls) ops.push_back(c.op);
  const std::vector<std::string> restores(4, "RestoreImage");
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 4), restores) << "the box put back first";
  EXPECT_EQ(ops.back(), "CursorDelay");
  EXPECT_EQ(ops[ops.size() - 2], "DrawRectangle") << "the box drawn last, over the new readout";
  EXPECT_EQ(log.Calls("DrawText").back().text, "(-0.1831,0.5931)");
  EXPECT_EQ(exploreStatus.readout, "(-0.1831,0.5931)");
  EXPECT_EQ(log.advances.size(), 1u);
  EXPECT_EQ(log.advances[0].ms, machine.cursorDelayMs);

  log.Clear();
  StepCursorByHand(m, 300, 140);
  EXPECT_TRUE(log.calls.empty());
}

// Walks of every kind, over a busy picture and through the readout's corner: once the cursor and
// the last readout are taken away, the picture is back byte for byte. (A glide, whose box saves
// the readout before redrawing it, may leave digits of an earlier readout behind there.)
TEST(StepCursorByHand, LongWalksOverABusyPictureGiveItBack) {
  struct Case {
    const ScreenKind* screen;
    bool crosshair;
  };
  const Case cases[] = {{&kEga, false}, {&kEga, true}, {&kCgaColour, false}, {&kCgaHighRes, true},
                        {&kHercules, false}, {&kHercules, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen->name) + (c.crosshair ? " crosshair" : " box"));
    Open(*c.screen, c.crosshair);
    PaintDrawing();
    const std::vector<uint8_t> picture = machine.screen.pixels;
    const int16_t maxX = adapterProfile.maxX;
    const int16_t maxY = adapterProfile.maxY;
    // The crosshair saves nothing within 6 columns of the left edge or 4 rows of the top: its walk
    // keeps clear of those, where it is meant to leave its arms.
    const int16_t minX = c.crosshair ? 6 : 0;
    const int16_t minY = c.crosshair ? 4 : 0;

    CursorMotion m;
    ShowCursorByHand(m, minX, minY);
    std::vector<ExploreEvent> walk;
    const Key arrows[] = {Key::Right, Key::Down, Key::Left, Key::Up};
    uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t r = seed >> 16;
      if (r % 9 == 0) {
        walk.push_back(PointerAt(ExploreEvent::Kind::PointerMove, static_cast<int16_t>(r % (maxX + 1)),
                                 static_cast<int16_t>((r / 7) % (maxY + 1))));
      } else {
        walk.push_back(Arrow(arrows[(r / 3) % 4], r % 2 == 0));
      }
    }
    // Down into the readout's corner and along it.
    walk.push_back(PointerAt(ExploreEvent::Kind::PointerMove, 10, static_cast<int16_t>(TextRowY(24) - 10)));
    for (int i = 0; i < 30; ++i) walk.push_back(Arrow(Key::Right));
    for (int i = 0; i < 15; ++i) walk.push_back(Arrow(Key::Down));

    int steps = 0;
    bool metReadout = false;
    for (const ExploreEvent& e : walk) {
      int16_t x, y;
      if (!CursorTargetOf(e, m, x, y)) continue;
      x = std::max(x, minX);
      y = std::max(y, minY);
      if (x != m.cursorX || y != m.cursorY) ++steps;
      StepCursorByHand(m, x, y);
      const Rect cursor = c.crosshair ? Rect{m.cursorX - 6, m.cursorY - 4, m.cursorX + 6, m.cursorY + 4}
                                      : Rect{m.cursorX, m.cursorY, m.cursorX + m.boxWidth - 1, m.cursorY + m.boxHeight - 1};
      if (cursor.Meets(ReadoutArea())) metReadout = true;
    }
    EXPECT_GT(steps, 500);
    EXPECT_TRUE(metReadout);
    ASSERT_NE(machine.screen.pixels, picture);

    EraseCursor(m.cursorX, m.cursorY, m.boxWidth, m.boxHeight);
    WritePanelText(1, TextRowY(24), ShownReadout(m), 0, m.eraseColour);
    int differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) differing += machine.screen.pixels[i] != picture[i];
    EXPECT_EQ(differing, 0);
  }
}

// On a new screen the box keeps its place where the screen's box still fits there, and is moved
// onto the screen where it does not (a narrower screen, a box of another size).
TEST(ShowCursorByHand, KeepsTheBoxOnTheScreenItIsDrawnOn) {
  Open(kCgaColour, false);
  CursorMotion m;
  ShowCursorByHand(m, 500, 190);
  EXPECT_EQ(m.cursorX, 257);
  EXPECT_EQ(m.cursorY, 161);
  EXPECT_EQ(m.boxWidth, 63);
  EXPECT_TRUE(m.readoutTextX.size() > 0 && m.readoutTextY.size() > 0) << "its readout drawn";
  EXPECT_EQ(exploreStatus.readout, ShownReadout(m));
}

}  // namespace
