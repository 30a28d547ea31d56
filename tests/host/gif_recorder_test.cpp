#include "host/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "host/signals.h"
#include "support/test_support.h"

namespace {

struct DecodedFrame {
  int delay = 0;
  int disposal = 0;
  PictureRect rect;
  bool localColours = false;
  int tableSize = 0;
  int transparent = NO_TRANSPARENT_COLOR;
  int64_t sentPixels = 0;        // pixels of the rectangle not left as they were
  std::vector<uint32_t> canvas;  // the whole picture after this frame
  int64_t startMs = 0;           // the frame's start in hundredths * 10
};

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<DecodedFrame> frames;
  int TotalDelay() const {
    int sum = 0;
    for (const auto& f : frames) sum += f.delay;
    return sum;
  }
};

struct Reader {
  const std::string* bytes;
  size_t at = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<int>(n);
}

Decoded Decode(const std::string& bytes) {
  Decoded d;
  Reader reader{&bytes};
  int err = 0;
  GifFileType* gif = DGifOpen(&reader, &ReadFromString, &err);
  EXPECT_NE(gif, nullptr) << GifErrorString(err);
  if (!gif) return d;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(d.width) * d.height, 0);
  int64_t t = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    DecodedFrame f;
    f.delay = gcb.DelayTime;
    f.disposal = gcb.DisposalMode;
    f.startMs = t;
    t += gcb.DelayTime * 10;
    const GifImageDesc& desc = img.ImageDesc;
    f.rect = {desc.Left, desc.Top, desc.Width, desc.Height};
    f.localColours = desc.ColorMap != nullptr;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    f.tableSize = map->ColorCount;
    f.transparent = gcb.TransparentColor;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        int index = img.RasterBits[static_cast<size_t>(y) * desc.Width + x];
        if (index == gcb.TransparentColor) continue;  // the picture under it stays
        ++f.sentPixels;
        EXPECT_LT(index, map->ColorCount) << "frame " << i;
        GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(desc.Top + y) * d.width + desc.Left + x] =
            (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    f.canvas = canvas;
    d.frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, &err);
  return d;
}

// The screen as it stands, scaled into the canvas by the recording's nearest-pixel rule.
std::vector<uint32_t> Expected(int W, int H) {
  Picture pic;
  CapturePicture(machine, pic);
  RgbImage rgb;
  ToRgb(pic, rgb);
  std::vector<int32_t> cols = NearestAxis(pic.width, W), rows = NearestAxis(pic.height, H);
  std::vector<uint32_t> out(static_cast<size_t>(W) * H);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) out[static_cast<size_t>(Y) * W + X] = rgb.pixels[static_cast<size_t>(rows[Y]) * pic.width + cols[X]];
  }
  return out;
}

class GifRecorderTest : public ::testing::Test {
 protected:
  void StartRecording(InstalledAdapter adapter, int16_t kind, int16_t mode, int scale = 1) {
    OpenTestScreen(adapter, kind, mode);
    std::string error;
    ASSERT_TRUE(recorder.Start(&sink, adapter, scale, error)) << error;
    AttachObserver(&recorder);
  }
  Decoded Finish() {
    NotifyExit(0);
    DetachObserver(&recorder);
    EXPECT_EQ(recorder.Failure(), "");
    return Decode(sink.bytes);
  }
  MemorySink sink;
  GifRecorder recorder;
};

TEST_F(GifRecorderTest, OneFramePerChangeWithOnlyTheChangedRectangle) {
  StartRecording(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(10, 10, 100, 10);
  Pause(1000);
  const std::vector<uint32_t> first = Expected(640, 480);
  SetDrawColour(4);
  DrawLine(200, 100, 210, 120);
  Pause(500);
  Pause(500);  // nothing new: the same frame goes on
  const std::vector<uint32_t> second = Expected(640, 480);
  SetTextScreen(2);
  Decoded gif = Finish();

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
  EXPECT_TRUE(gif.frames[2].canvas == Expected(640, 480)) << "the last frame is the final screen";
}

// A cursor step: a small mark moves at one side and a readout changes at the far corner, so the
// rectangle spans most of the screen though a handful of pixels change. Everything between them
// is sent as "leave it", and the picture is exactly the screen.
TEST(GifRecorderTransparency, UnchangedPixelsOfTheRectangleAreLeftAsTheyWere) {
  struct Case {
    InstalledAdapter adapter;
    int16_t kind, mode;
    int16_t right, bottom;  // the mode's last column and row
    int16_t mark;           // the drawing colour
    int colours, table;     // palette size, and the table with its spare index
    int canvasW, canvasH;
  };
  const Case cases[] = {
      {InstalledAdapter::Ega, AdapterKind::Ega, 1, 639, 349, 14, 16, 32, 640, 480},
      {InstalledAdapter::Cga, AdapterKind::Cga, 2, 319, 199, 3, 4, 8, 640, 480},
      {InstalledAdapter::Hercules, AdapterKind::Hercules, 0, 719, 347, 1, 2, 4, 720, 540},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter kind " << c.kind);
    OpenTestScreen(c.adapter, c.kind, c.mode);
    MemorySink sink;
    GifRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start(&sink, c.adapter, 1, error)) << error;
    AttachObserver(&recorder);
    SetDrawColour(c.mark);
    DrawRectangle(10, 10, 40, 30);  // the box
    DrawLine(0, c.bottom, c.right, c.bottom);
    Pause(500);
    SetDrawColour(0);
    DrawRectangle(10, 10, 40, 30);
    SetDrawColour(c.mark);
    DrawRectangle(12, 10, 42, 30);                                                   // two pixels on
    DrawLine(static_cast<int16_t>(c.right - 3), static_cast<int16_t>(c.bottom - 1),  // the readout,
             c.right, static_cast<int16_t>(c.bottom - 1));                           // far away
    Pause(500);
    const std::vector<uint32_t> moved = Expected(c.canvasW, c.canvasH);
    NotifyExit(0);
    DetachObserver(&recorder);
    ASSERT_EQ(recorder.Failure(), "");
    Decoded gif = Decode(sink.bytes);

    ASSERT_EQ(gif.frames.size(), 2u);
    const DecodedFrame& first = gif.frames[0];
    const DecodedFrame& step = gif.frames[1];
    EXPECT_EQ(first.transparent, NO_TRANSPARENT_COLOR) << "nothing under the first frame";
    EXPECT_EQ(first.sentPixels, int64_t{c.canvasW} * c.canvasH);
    EXPECT_EQ(first.tableSize, c.table);
    EXPECT_EQ(step.tableSize, c.table);
    EXPECT_EQ(step.transparent, c.colours) << "the spare index past the palette";
    const int64_t area = int64_t{step.rect.w} * step.rect.h;
    EXPECT_GT(area, int64_t{c.canvasW} * c.canvasH / 2) << "the rectangle spans box and readout";
    EXPECT_GT(step.sentPixels, 0);
    EXPECT_LT(step.sentPixels * 50, area) << step.sentPixels << " of " << area << " pixels sent";
    EXPECT_TRUE(step.canvas == moved);
  }
}

// A cursor gliding in 15 ms steps: frames come at least 20 ms apart, each showing what was on the
// screen at its start, and the glide keeps its real speed.
TEST_F(GifRecorderTest, ShortStepsMergeIntoFramesOfTwentyMilliseconds) {
  StartRecording(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  std::vector<std::vector<uint32_t>> shown;  // the picture during step i, from i * 15 ms
  for (int i = 0; i < 100; ++i) {
    DrawLine(static_cast<int16_t>(i), 5, static_cast<int16_t>(i), 5);
    shown.push_back(Expected(640, 480));
    AdvanceTimeline(15, AdvanceKind::CursorDelay);
  }
  Decoded gif = Finish();

  EXPECT_EQ(gif.TotalDelay(), 150);
  EXPECT_GE(gif.frames.size(), 70u);
  EXPECT_LE(gif.frames.size(), 76u);
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    const DecodedFrame& f = gif.frames[i];
    EXPECT_GE(f.delay, 2) << "frame " << i;
    if (i + 1 == gif.frames.size()) break;  // the last one is the final screen
    // Frame starts fall on whole hundredths here (multiples of 20 ms, or of 15 ms after a pause).
    size_t step = static_cast<size_t>(f.startMs / 15);
    ASSERT_LT(step, shown.size());
    EXPECT_TRUE(f.canvas == shown[step]) << "frame " << i << " from " << f.startMs << " ms shows step " << step;
  }
}

TEST_F(GifRecorderTest, DelaysRoundTheRunningTotal) {
  StartRecording(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  for (int i = 0; i < 300; ++i) {
    DrawLine(static_cast<int16_t>(i), 0, static_cast<int16_t>(i), 0);
    Pause(33);
  }
  Decoded gif = Finish();
  ASSERT_EQ(gif.frames.size(), 300u);
  EXPECT_EQ(gif.TotalDelay(), 990) << "rounding each delay alone would drift to 900";
  for (const auto& f : gif.frames) {
    EXPECT_GE(f.delay, 2);
    EXPECT_LE(f.delay, 4);
  }
}

TEST_F(GifRecorderTest, ModeChangeCarriesItsOwnColoursAndAspect) {
  StartRecording(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(2);
  DrawRectangle(0, 0, 639, 349);
  Pause(200);
  int16_t kind = AdapterKind::Cga, mode = 2;
  OpenGraphics(kind, mode);  // 320x200 in cyan, magenta and white
  SetDrawColour(2);
  DrawLine(0, 199, 319, 0);
  Pause(300);
  const std::vector<uint32_t> cga = Expected(640, 480);
  SetBackgroundColour(1);  // index 0 turns blue: every pixel of the background changes colour
  Pause(300);
  const std::vector<uint32_t> blue = Expected(640, 480);
  Decoded gif = Finish();

  ASSERT_EQ(gif.frames.size(), 3u) << "the blue screen is also the final one";
  EXPECT_FALSE(gif.frames[0].localColours);
  EXPECT_TRUE(gif.frames[1].localColours);
  EXPECT_TRUE(gif.frames[1].canvas == cga);
  EXPECT_TRUE(gif.frames[2].canvas == blue);
  EXPECT_EQ(gif.frames[2].rect, (PictureRect{0, 0, 640, 480}));
  EXPECT_EQ(gif.TotalDelay(), 80);
}

TEST_F(GifRecorderTest, HerculesCanvasIsScaledByTheRecordScale) {
  StartRecording(InstalledAdapter::Hercules, AdapterKind::Hercules, 0, 2);
  machine.phosphor = kPhosphorAmber;
  SetDrawColour(1);
  DrawLine(0, 0, 719, 347);
  Pause(100);
  const std::vector<uint32_t> picture = Expected(1440, 1080);
  Decoded gif = Finish();
  ASSERT_EQ(gif.width, 1440);
  ASSERT_EQ(gif.height, 1080);
  ASSERT_GE(gif.frames.size(), 1u);
  EXPECT_TRUE(gif.frames[0].canvas == picture);
  EXPECT_EQ(gif.frames[0].canvas[0], PackRgb(kPhosphorAmber));
}

TEST_F(GifRecorderTest, ARunShorterThanAFrameStillHasAValidDelay) {
  StartRecording(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(0, 0, 5, 5);
  Pause(5);
  Decoded gif = Finish();
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].delay, 2);
  EXPECT_TRUE(gif.frames[0].canvas == Expected(640, 480));
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))).string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GifRecorderFile, AppearsOnlyWhenFinished) {
  const std::string path = TempPath("unfinished.gif");
  {
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
    GifRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, InstalledAdapter::Ega, 1, error)) << error;
    AttachObserver(&recorder);
    Pause(100);
    EXPECT_FALSE(std::filesystem::exists(path));
    DetachObserver(&recorder);
  }  // gone without finishing: nothing may look like a recording
  EXPECT_FALSE(std::filesystem::exists(path));
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    EXPECT_EQ(entry.path().string().rfind(path, 0), std::string::npos) << "left behind: " << entry.path();
  }
}

TEST(GifRecorderFile, UnwritablePathFailsAtOnce) {
  GifRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open("/nonexistent-dir/run.gif", InstalledAdapter::Ega, 1, error));
  EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos) << error;
}

// SIGINT in the middle: the run ends with 130 at the next step of the timeline and the recording
// holds what was shown until then.
TEST(GifRecorderFile, InterruptedRunLeavesAValidRecording) {
  const std::string path = TempPath("interrupted.gif");
  std::filesystem::remove(path);
  EXPECT_EXIT(
      {
        OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
        static GifRecorder recorder;
        std::string error;
        if (!recorder.Open(path, InstalledAdapter::Ega, 1, error)) std::_Exit(3);
        AttachObserver(&recorder);
        InstallStopSignals();
        SetDrawColour(15);
        DrawLine(0, 0, 639, 349);
        Pause(1000);
        DrawLine(0, 349, 639, 0);
        std::raise(SIGINT);
        Pause(1000);  // the stop is taken here
        DrawLine(0, 100, 639, 100);
        Pause(1000);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(130), "");
  ASSERT_TRUE(std::filesystem::exists(path));
  Decoded gif = Decode(ReadAll(path));
  std::filesystem::remove(path);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.TotalDelay(), 100) << "what was shown until the stop: the first pause";
  // The last frame is the screen at the stop, with both diagonals and without the later line.
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(0, 0, 639, 349);
  DrawLine(0, 349, 639, 0);
  EXPECT_TRUE(gif.frames.back().canvas == Expected(640, 480));
}

}  // namespace
