/*
 * Checks how a graphics screen is opened, reset and closed, and the state that goes with it: the
 * last error, drawing colour, pen, virtual time and call trace. Most tests choose an installed
 * adapter, register the linked drivers, call OpenGraphics and then compare the global machine with
 * a table row. OpenGraphics takes kind and mode by reference and writes its results into them, so
 * the tests pass copies and set them again after a failure. Reading the error also clears it,
 * which decides where the tests may read it.
 */
#include <gtest/gtest.h>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// Opening fails with DriverNotRegistered when the driver for the kind is not registered, so tests
// that look for other results register everything first.
void RegisterAll() {
  RegisterLinkedDriver(LinkedDriver::Cga);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  RegisterLinkedDriver(LinkedDriver::Herc);
  RegisterLinkedFont();
}

struct DetectCase {
  InstalledAdapter installed;
  int16_t kind;  // what detection reports
  int16_t mode;
};

class DetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTest, ReportsKindAndBestModeAndOpensIt) {
  const DetectCase& c = GetParam();
  FreshMachine(c.installed);
  RegisterAll();
  // 77 is a mode that no case expects, so it shows whether OpenGraphics wrote to the variable.
  int16_t kind = AdapterKind::Detect, mode = 77;
  OpenGraphics(kind, mode);
  EXPECT_EQ(kind, c.kind);
  if (c.installed == InstalledAdapter::None) {
    EXPECT_EQ(mode, 77) << "nothing detected: the mode is left as it was";
    EXPECT_FALSE(machine.graphicsOpen);
    EXPECT_EQ(GraphicsError(), GraphicsErrorCode::NoAdapter);
  } else {
    EXPECT_EQ(mode, c.mode);
    EXPECT_TRUE(machine.graphicsOpen);
    EXPECT_EQ(GraphicsError(), GraphicsErrorCode::None);
  }
  // This matters in the case without an adapter: the first read gave NoAdapter, and the second
  // must find nothing left.
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::None) << "reading the error clears it";
}

// The last row holds an error code in the kind field, because a failed detection stores the code
// there. Its mode of 0 is not compared.
INSTANTIATE_TEST_SUITE_P(EveryAdapter, DetectTest,
                         ::testing::Values(DetectCase{InstalledAdapter::Cga, AdapterKind::Cga, 4},
                                           DetectCase{InstalledAdapter::Ega, AdapterKind::Ega, 1},
                                           DetectCase{InstalledAdapter::Ega64, AdapterKind::Ega64, 1},
                                           DetectCase{InstalledAdapter::Hercules, AdapterKind::Hercules, 0},
                                           DetectCase{InstalledAdapter::Vga, AdapterKind::Vga, 2},
                                           DetectCase{InstalledAdapter::Mcga, AdapterKind::Mcga, 5},
                                           DetectCase{InstalledAdapter::None, GraphicsErrorCode::NoAdapter, 0}));

// One request and its outcome. The sizes and colours are compared only when error is 0, so failing
// rows leave them at 0.
struct OpenCase {
  InstalledAdapter installed;
  int16_t kind;
  int16_t mode;
  int16_t error;  // 0 = opens
  int16_t width, height, colours;
};

class OpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenTest, OpensWhatTheAdapterShowsAndFailsOtherwise) {
  const OpenCase& c = GetParam();
  FreshMachine(c.installed);
  RegisterAll();
  int16_t kind = c.kind, mode = c.mode;
  OpenGraphics(kind, mode);
  // Read once and kept, because a second call would return None.
  const int16_t error = GraphicsError();
  EXPECT_EQ(error, c.error);
  if (c.error == 0) {
    EXPECT_EQ(kind, c.kind);
    ASSERT_TRUE(machine.graphicsOpen);
    EXPECT_EQ(machine.screen.width, c.width);
    EXPECT_EQ(machine.screen.height, c.height);
    EXPECT_EQ(machine.screen.mode->colours, c.colours);
    // The screen keeps one byte for each pixel whatever the number of colours: 320 x 200 gives
    // 64000 bytes in a four-colour mode.
    EXPECT_EQ(machine.screen.pixels.size(), static_cast<size_t>(c.width) * c.height);
  } else {
    EXPECT_EQ(kind, c.error) << "a failure stores the negative code in kind";
    EXPECT_FALSE(machine.graphicsOpen);
  }
}

constexpr int16_t kNoAdapter = GraphicsErrorCode::NoAdapter;
constexpr int16_t kInvalidMode = GraphicsErrorCode::InvalidMode;
constexpr int16_t kUnknownKind = GraphicsErrorCode::UnknownKind;

// The failing rows tell three causes apart. NoAdapter means the installed adapter cannot show that
// kind, as with kind 3 on a CGA. InvalidMode means the kind fits but lacks the mode, as with kind
// 3, mode 2 on an EGA. UnknownKind is for numbers such as 5 or -2 that stand for no usable kind.
INSTANTIATE_TEST_SUITE_P(
    EveryAdapter, OpenTest,
    ::testing::Values(
        OpenCase{InstalledAdapter::Cga, 1, 2, 0, 320, 200, 4}, OpenCase{InstalledAdapter::Cga, 1, 4, 0, 640, 200, 2},
        OpenCase{InstalledAdapter::Cga, 3, 1, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::Cga, 7, 0, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::Ega, 3, 1, 0, 640, 350, 16}, OpenCase{InstalledAdapter::Ega, 1, 2, 0, 320, 200, 4},
        OpenCase{InstalledAdapter::Ega, 1, 4, 0, 640, 200, 2},
        OpenCase{InstalledAdapter::Ega, 7, 0, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::Ega, 3, 2, kInvalidMode, 0, 0, 0},
        OpenCase{InstalledAdapter::Ega64, 3, 1, 0, 640, 350, 16},
        OpenCase{InstalledAdapter::Ega64, 4, 1, 0, 640, 350, 4},
        OpenCase{InstalledAdapter::Hercules, 7, 0, 0, 720, 348, 2},
        OpenCase{InstalledAdapter::Hercules, 1, 2, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::Hercules, 3, 1, kNoAdapter, 0, 0, 0},
        // A VGA shows the CGA modes: the start-up's fold of kind 9 to CGA runs with the CGA profile.
        OpenCase{InstalledAdapter::Vga, 1, 2, 0, 320, 200, 4}, OpenCase{InstalledAdapter::Vga, 1, 4, 0, 640, 200, 2},
        OpenCase{InstalledAdapter::Vga, 3, 1, 0, 640, 350, 16},
        OpenCase{InstalledAdapter::Vga, 9, 2, 0, 640, 480, 16},
        OpenCase{InstalledAdapter::Vga, 7, 0, kNoAdapter, 0, 0, 0},
        // MCGA shows the CGA modes, but the start-up retries CGA with the detected mode 5, which
        // the CGA driver lacks: that run ends with exit code 1.
        OpenCase{InstalledAdapter::Mcga, 1, 2, 0, 320, 200, 4},
        OpenCase{InstalledAdapter::Mcga, 2, 5, 0, 640, 480, 2},
        OpenCase{InstalledAdapter::Mcga, 1, 5, kInvalidMode, 0, 0, 0},
        OpenCase{InstalledAdapter::Mcga, 3, 1, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::None, 1, 2, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::None, 1, 0, kNoAdapter, 0, 0, 0},
        OpenCase{InstalledAdapter::Ega, 5, 0, kUnknownKind, 0, 0, 0},
        OpenCase{InstalledAdapter::Ega, -2, 0, kUnknownKind, 0, 0, 0}));

TEST(OpenGraphics, NeedsTheDriverRegistered) {
  FreshMachine(InstalledAdapter::Hercules);
  RegisterLinkedDriver(LinkedDriver::Cga);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  int16_t kind = AdapterKind::Hercules, mode = 0;
  OpenGraphics(kind, mode);
  EXPECT_EQ(kind, GraphicsErrorCode::DriverNotRegistered);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::DriverNotRegistered);
  RegisterLinkedDriver(LinkedDriver::Herc);
  // The failed open replaced kind with the error code, so it has to be set again. mode is reused
  // as it is.
  kind = AdapterKind::Hercules;
  OpenGraphics(kind, mode);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::None);
}

TEST(OpenGraphics, RejectedRegistrationReturnsNegativeAndDoesNotRegister) {
  FreshMachine(InstalledAdapter::Ega);
  // The array is indexed by the Registration value, and a marked entry makes just that
  // registration fail: the CGA driver below still returns 0.
  machine.rejects[static_cast<int>(Registration::EgaVgaDriver)] = true;
  machine.rejects[static_cast<int>(Registration::SansSerifFont)] = true;
  EXPECT_EQ(RegisterLinkedDriver(LinkedDriver::Cga), 0);
  EXPECT_LT(RegisterLinkedDriver(LinkedDriver::EgaVga), 0);
  EXPECT_LT(RegisterLinkedFont(), 0);
  int16_t kind = AdapterKind::Ega, mode = 1;
  OpenGraphics(kind, mode);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::DriverNotRegistered);
}

TEST(OpenGraphics, SuccessfulOpenClearsAnEarlierError) {
  FreshMachine(InstalledAdapter::Mcga);
  RegisterAll();
  // CGA has no mode 5, so the first open fails. Its error is deliberately left unread, since
  // reading would clear it and the last check would then prove nothing about the second open.
  int16_t kind = AdapterKind::Cga, mode = 5;
  OpenGraphics(kind, mode);
  kind = AdapterKind::Cga;
  mode = 2;
  OpenGraphics(kind, mode);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::None);
}

// highest is the number of colours less one, which is the drawing colour expected after opening:
// four colours give 3, sixteen give 15.
struct ResetCase {
  InstalledAdapter installed;
  int16_t kind, mode, highest;
};

class OpenResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P(OpenResetTest, ClearsTheScreenAndResetsTheDrawingState) {
  const ResetCase& c = GetParam();
  OpenTestScreen(c.installed, c.kind, c.mode);
  ASSERT_TRUE(machine.graphicsOpen);
  // Every setting is moved away from its default and something is drawn, so that each check after
  // the second open can fail if that part is not reset.
  SetDrawColour(1);
  SetBackgroundColour(5);
  SetTextFont(kStrokeFont, 0, 5);
  MovePen(100, 40);
  DrawLine(0, 0, 50, 50);
  DrawText("X");

  int16_t kind = c.kind, mode = c.mode;
  // Opens again without closing first; an open screen is reset in the same way.
  OpenGraphics(kind, mode);
  EXPECT_EQ(machine.draw.colour, c.highest);
  EXPECT_EQ(BackgroundColour(), 0);
  EXPECT_EQ(machine.draw.font, kBitmapFont);
  EXPECT_EQ(machine.draw.direction, 0);
  EXPECT_EQ(machine.draw.size, 1);
  EXPECT_EQ(PenX(), 0);
  EXPECT_EQ(PenY(), 0);
  for (uint8_t p : machine.screen.pixels) ASSERT_EQ(p, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, OpenResetTest,
                         ::testing::Values(ResetCase{InstalledAdapter::Cga, 1, 2, 3},
                                           ResetCase{InstalledAdapter::Cga, 1, 4, 1},
                                           ResetCase{InstalledAdapter::Ega, 3, 1, 15},
                                           ResetCase{InstalledAdapter::Ega64, 4, 1, 3},
                                           ResetCase{InstalledAdapter::Hercules, 7, 0, 1},
                                           ResetCase{InstalledAdapter::Vga, 9, 2, 15},
                                           ResetCase{InstalledAdapter::Mcga, 2, 5, 1}));

TEST(CloseGraphics, BringsTheTextScreenBackAndDrawingFails) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  CloseGraphics();
  EXPECT_FALSE(machine.graphicsOpen);
  // The mode pointer is null while graphics is closed, so code that reads it has to know that a
  // screen is open.
  EXPECT_EQ(machine.screen.mode, nullptr);
  DrawLine(0, 0, 10, 10);
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::NotOpen);
  DrawText("A");
  // The read above cleared the error of DrawLine, so this one comes from DrawText itself.
  EXPECT_EQ(GraphicsError(), GraphicsErrorCode::NotOpen);
  // Reading a pixel with no screen open gives 0.
  EXPECT_EQ(PixelAt(0, 0), 0);
}

// colour is the value handed to SetDrawColour, and shown is the pixel value that ends up on the
// screen.
struct MaskCase {
  InstalledAdapter installed;
  int16_t kind, mode;
  int16_t colour;
  uint8_t shown;
};

class ColourMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ColourMaskTest, ColourAboveTheModesLargestIsMasked) {
  const MaskCase& c = GetParam();
  OpenTestScreen(c.installed, c.kind, c.mode);
  SetDrawColour(c.colour);
  EXPECT_EQ(machine.draw.colour, c.colour) << "the colour is kept as set";
  // A line whose ends are the same point draws that one pixel.
  DrawLine(3, 4, 3, 4);
  EXPECT_EQ(PixelAt(3, 4), c.shown);
}

// The mask is the number of colours less one. With four colours 6 & 3 = 2, with two colours 2 & 1
// = 0, which draws in black, and with sixteen 17 & 15 = 1 and -1 & 15 = 15.
INSTANTIATE_TEST_SUITE_P(EveryMode, ColourMaskTest,
                         ::testing::Values(MaskCase{InstalledAdapter::Cga, 1, 2, 15, 3},
                                           MaskCase{InstalledAdapter::Cga, 1, 2, 6, 2},
                                           MaskCase{InstalledAdapter::Cga, 1, 4, 15, 1},
                                           MaskCase{InstalledAdapter::Cga, 1, 4, 7, 1},
                                           MaskCase{InstalledAdapter::Cga, 1, 4, 2, 0},
                                           MaskCase{InstalledAdapter::Hercules, 7, 0, 15, 1},
                                           MaskCase{InstalledAdapter::Ega, 3, 1, 15, 15},
                                           MaskCase{InstalledAdapter::Ega, 3, 1, 17, 1},
                                           MaskCase{InstalledAdapter::Ega, 3, 1, -1, 15}));

TEST(Pen, MovesAndReads) {
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  // The pen takes the whole 16-bit range and is not clipped to the screen.
  MovePen(-32768, 32767);
  EXPECT_EQ(PenX(), -32768);
  EXPECT_EQ(PenY(), 32767);
}

TEST(Pause, AdvancesTheVirtualTimelineWithoutWaiting) {
  FreshMachine();
  CallLog log;
  // Only the positive pauses move the clock: 4000 + 2500 = 6500. The calls with 0 and -5 are
  // traced but report no advance, so there are two advances for four calls.
  Pause(4000);
  Pause(0);
  Pause(-5);
  Pause(2500);
  EXPECT_EQ(machine.timeMs, 6500);
  ASSERT_EQ(log.advances.size(), 2u);
  EXPECT_EQ(log.advances[0].from, 0);
  EXPECT_EQ(log.advances[0].ms, 4000);
  EXPECT_EQ(log.advances[1].from, 4000);
  EXPECT_EQ(log.advances[1].kind, AdvanceKind::Pause);
  EXPECT_EQ(log.Calls("Pause").size(), 4u) << "every call is traced, also the empty ones";
}

TEST(Trace, OpenReportsItsResultsAndRegistrationsTheirStatus) {
  FreshMachine(InstalledAdapter::Ega);
  // The log is attached after FreshMachine, because a fresh machine has no observers.
  CallLog log;
  RegisterAll();
  int16_t kind = 0, mode = 0;
  OpenGraphics(kind, mode);
  // Called only for its trace entry.
  GraphicsError();
  const auto opens = log.Calls("OpenGraphics");
  ASSERT_EQ(opens.size(), 1u);
  // args holds the values on entry and ret those after the call: kind 0 asks for detection, and an
  // EGA answers with kind 3, mode 1.
  EXPECT_EQ(opens[0].args, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(opens[0].ret, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(log.Calls("RegisterLinkedDriver").size(), 3u);
  EXPECT_EQ(log.Calls("RegisterLinkedFont")[0].ret, (std::vector<int32_t>{0}));
  EXPECT_EQ(log.Calls("GraphicsError")[0].ret, (std::vector<int32_t>{0}));
}

}  // namespace
