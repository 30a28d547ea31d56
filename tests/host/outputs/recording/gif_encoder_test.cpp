#include "host/outputs/recording/gif_encoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "host/outputs/recording/recorder.h"
#include "host/outputs/recording/recording_checks.h"
#include "support/test_support.h"

namespace {

// A run recorded through the recorder into memory, as --record FILE.gif does into a file.
class GifRecording : public ::testing::Test {
 protected:
  void Start(InstalledAdapter adapter, int16_t kind, int16_t mode, int scale = 1, double speed = 1.0) {
    OpenTestScreen(adapter, kind, mode);
    const PictureSize canvas = GifCanvasSize(adapter, scale);
    W = canvas.w;
    H = canvas.h;
    recorder.Start(std::make_unique<GifEncoder>(&sink, W, H), kGifMinFrame, speed);
    AttachObserver(&recorder);
  }
  GifReading Finish() {
    NotifyExit(0);
    DetachObserver(&recorder);
    EXPECT_EQ(recorder.Failure(), "");
    return DecodeGif(sink.bytes);
  }
  MemorySink sink;
  Recorder recorder;
  int W = 0, H = 0;
};

TEST_F(GifRecording, OneFramePerChangeWithOnlyTheChangedRectangle) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(10, 10, 100, 10);
  Pause(1000);
  const std::vector<uint32_t> first = ScreenOnCanvas(W, H);
  SetDrawColour(4);
  DrawLine(200, 100, 210, 120);
  Pause(500);
  Pause(500);  // nothing new: the same frame goes on
  const std::vector<uint32_t> second = ScreenOnCanvas(W, H);
  SetTextScreen(2);
  GifReading gif = Finish();

  ASSERT_EQ(gif.width, 640);
  ASSERT_EQ(gif.height, 480);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[0].delay, 100);
  EXPECT_EQ(gif.frames[1].delay, 98) << "the final screen takes the last 20 ms";
  EXPECT_EQ(gif.frames[2].delay, 2);
  EXPECT_EQ(gif.frames[0].rect, (PictureRect{0, 0, 640, 480}));
  // Columns map one to one; rows 100..120 of 350 cover picture rows 137..165 of 480.
  EXPECT_EQ(gif.frames[1].rect, (PictureRect{200, 137, 11, 29}));
  for (const auto& f : gif.frames) EXPECT_EQ(f.disposal, DISPOSE_DO_NOT);
  EXPECT_TRUE(gif.frames[0].canvas == first);
  EXPECT_TRUE(gif.frames[1].canvas == second);
  EXPECT_TRUE(gif.frames[2].canvas == ScreenOnCanvas(W, H)) << "the last frame is the final screen";
}

// A cursor step: a small box moves at one side and a readout changes at the far corner, so the
// rectangle spans most of the screen though a handful of pixels change. The step costs little
// more than the pixels that changed, and the picture is exactly the screen; on each adapter, with
// its code width as narrow as its few colours allow.
TEST(GifCursorStep, CostsLittleAndShowsTheScreenExactly) {
  struct Case {
    InstalledAdapter adapter;
    int16_t kind, mode;
    int16_t right, bottom;  // the mode's last column and row
    int16_t mark;           // the drawing colour
  };
  const Case cases[] = {
      {InstalledAdapter::Ega, AdapterKind::Ega, 1, 639, 349, 14},
      {InstalledAdapter::Cga, AdapterKind::Cga, 2, 319, 199, 3},
      {InstalledAdapter::Hercules, AdapterKind::Hercules, 0, 719, 347, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter kind " << c.kind);
    OpenTestScreen(c.adapter, c.kind, c.mode);
    const PictureSize canvas = GifCanvasSize(c.adapter, 1);
    MemorySink sink;
    Recorder recorder;
    recorder.Start(std::make_unique<GifEncoder>(&sink, canvas.w, canvas.h), kGifMinFrame, 1.0);
    AttachObserver(&recorder);
    SetDrawColour(c.mark);
    DrawRectangle(10, 10, 40, 30);  // the box
    DrawLine(0, c.bottom, c.right, c.bottom);
    for (int16_t x = 0; x < c.right; x += 7) DrawLine(x, 60, static_cast<int16_t>(x + 3), 90);  // a busy picture
    Pause(500);
    const std::vector<uint32_t> before = ScreenOnCanvas(canvas.w, canvas.h);
    SetDrawColour(0);
    DrawRectangle(10, 10, 40, 30);
    SetDrawColour(c.mark);
    DrawRectangle(12, 10, 42, 30);                                                   // two pixels on
    DrawLine(static_cast<int16_t>(c.right - 3), static_cast<int16_t>(c.bottom - 1),  // the readout,
             c.right, static_cast<int16_t>(c.bottom - 1));                           // far away
    Pause(500);
    const std::vector<uint32_t> moved = ScreenOnCanvas(canvas.w, canvas.h);
    NotifyExit(0);
    DetachObserver(&recorder);
    ASSERT_EQ(recorder.Failure(), "");
    GifReading gif = DecodeGif(sink.bytes);

    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].transparent, NO_TRANSPARENT_COLOR) << "nothing under the first frame";
    EXPECT_TRUE(gif.frames[0].canvas == before);
    const GifFrame& step = gif.frames[1];
    EXPECT_GT(int64_t{step.rect.w} * step.rect.h, int64_t{canvas.w} * canvas.h / 2) << "box and readout";
    EXPECT_TRUE(step.canvas == moved);

    OpenTestScreen(c.adapter, c.kind, c.mode);
    MemorySink alone;
    Recorder first;
    first.Start(std::make_unique<GifEncoder>(&alone, canvas.w, canvas.h), kGifMinFrame, 1.0);
    AttachObserver(&first);
    SetDrawColour(c.mark);
    DrawRectangle(10, 10, 40, 30);
    DrawLine(0, c.bottom, c.right, c.bottom);
    for (int16_t x = 0; x < c.right; x += 7) DrawLine(x, 60, static_cast<int16_t>(x + 3), 90);
    Pause(1000);
    NotifyExit(0);
    DetachObserver(&first);
    // The same run with only the first frame: the step adds less than a byte for every 256
    // pixels of its rectangle (each of its rows is a stretch of transparency, mostly).
    const int64_t area = int64_t{step.rect.w} * step.rect.h;
    EXPECT_LT(static_cast<int64_t>(sink.bytes.size() - alone.bytes.size()) * 256, area)
        << "the step takes " << sink.bytes.size() - alone.bytes.size() << " bytes for " << area << " pixels";
  }
}

// A cursor gliding in 15 ms steps: frames come at least 20 ms apart, each showing what was on the
// screen at its start, and the glide keeps its real speed.
TEST_F(GifRecording, ShortStepsMergeIntoFramesOfTwentyMilliseconds) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  std::vector<std::vector<uint32_t>> shown;  // the picture during step i, from i * 15 ms
  for (int i = 0; i < 100; ++i) {
    DrawLine(static_cast<int16_t>(i), 5, static_cast<int16_t>(i), 5);
    shown.push_back(ScreenOnCanvas(W, H));
    AdvanceTimeline(15, AdvanceKind::CursorDelay);
  }
  GifReading gif = Finish();

  EXPECT_EQ(gif.TotalDelay(), 150);
  EXPECT_GE(gif.frames.size(), 70u);
  EXPECT_LE(gif.frames.size(), 76u);
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    const GifFrame& f = gif.frames[i];
    EXPECT_GE(f.delay, 2) << "frame " << i;
    if (i + 1 == gif.frames.size()) break;  // the last one is the final screen
    // Frame starts fall on whole hundredths here (multiples of 20 ms, or of 15 ms after a pause).
    size_t step = static_cast<size_t>(f.startMs / 15);
    ASSERT_LT(step, shown.size());
    EXPECT_TRUE(f.canvas == shown[step]) << "frame " << i << " from " << f.startMs << " ms shows step " << step;
  }
}

TEST_F(GifRecording, DelaysRoundTheRunningTotal) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  for (int i = 0; i < 300; ++i) {
    DrawLine(static_cast<int16_t>(i), 0, static_cast<int16_t>(i), 0);
    Pause(33);
  }
  GifReading gif = Finish();
  ASSERT_EQ(gif.frames.size(), 300u);
  EXPECT_EQ(gif.TotalDelay(), 990) << "rounding each delay alone would drift to 900";
  for (const auto& f : gif.frames) {
    EXPECT_GE(f.delay, 2);
    EXPECT_LE(f.delay, 4);
  }
}

// Modes and palettes change: every frame still shows exactly the screen, a colour table comes
// with a frame only when the global one cannot serve it, and the code width follows the colours
// each frame sends.
TEST_F(GifRecording, ModeAndPaletteChangesShowExactly) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  std::vector<std::vector<uint32_t>> screens;
  for (int16_t colour = 1; colour < 16; ++colour) {  // every EGA colour once
    SetDrawColour(colour);
    DrawRectangle(static_cast<int16_t>(colour * 10), 0, static_cast<int16_t>(colour * 10 + 5), 349);
  }
  Pause(200);
  screens.push_back(ScreenOnCanvas(W, H));
  int16_t kind = AdapterKind::Cga, mode = 2;
  OpenGraphics(kind, mode);  // 320x200 in cyan, magenta and white
  SetDrawColour(2);
  DrawLine(0, 199, 319, 0);
  Pause(300);
  screens.push_back(ScreenOnCanvas(W, H));
  SetBackgroundColour(1);  // index 0 turns blue: every pixel of the background changes colour
  Pause(300);
  screens.push_back(ScreenOnCanvas(W, H));
  SetDrawColour(3);
  DrawLine(5, 5, 6, 6);
  Pause(300);
  screens.push_back(ScreenOnCanvas(W, H));
  GifReading gif = Finish();

  ASSERT_EQ(gif.frames.size(), 4u) << "the last screen is also the final one";
  for (size_t i = 0; i < screens.size(); ++i) EXPECT_TRUE(gif.frames[i].canvas == screens[i]) << "frame " << i;
  EXPECT_EQ(gif.frames[2].rect, (PictureRect{0, 0, 640, 480}));
  EXPECT_LE(gif.frames[3].rect.w, 6) << "a small change after a mode change is small again";
  EXPECT_EQ(gif.TotalDelay(), 110);
}

TEST_F(GifRecording, HerculesCanvasIsScaledByTheRecordScale) {
  Start(InstalledAdapter::Hercules, AdapterKind::Hercules, 0, 2);
  machine.phosphor = kPhosphorAmber;
  SetDrawColour(1);
  DrawLine(0, 0, 719, 347);
  Pause(100);
  const std::vector<uint32_t> picture = ScreenOnCanvas(1440, 1080);
  GifReading gif = Finish();
  ASSERT_EQ(gif.width, 1440);
  ASSERT_EQ(gif.height, 1080);
  ASSERT_GE(gif.frames.size(), 1u);
  EXPECT_TRUE(gif.frames[0].canvas == picture);
  EXPECT_EQ(gif.frames[0].canvas[0], PackRgb(kPhosphorAmber));
}

TEST_F(GifRecording, ARunShorterThanAFrameStillHasAValidDelay) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(0, 0, 5, 5);
  Pause(5);
  GifReading gif = Finish();
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].delay, 2);
  EXPECT_TRUE(gif.frames[0].canvas == ScreenOnCanvas(W, H));
}

// A pause longer than a GIF delay can carry (655.35 s, at --speed 0.01) goes on in frames that
// change nothing, so the recording still lasts the whole time.
TEST_F(GifRecording, AVeryLongPauseKeepsItsLength) {
  Start(InstalledAdapter::Ega, AdapterKind::Ega, 1, 1, 0.01);
  SetDrawColour(15);
  DrawLine(0, 0, 5, 5);
  Pause(8000);  // 800 s
  DrawLine(10, 0, 15, 5);
  Pause(1000);  // 100 s
  const std::vector<uint32_t> last = ScreenOnCanvas(W, H);
  GifReading gif = Finish();
  EXPECT_EQ(gif.TotalDelay(), 90000);
  for (const auto& f : gif.frames) EXPECT_LE(f.delay, 65535);
  EXPECT_TRUE(gif.frames.back().canvas == last);
}

}  // namespace
