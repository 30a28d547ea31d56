#include "host/outputs/recording/recorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "host/host_test_files.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recording_checks.h"
#include "host/process/output_faults.h"
#include "host/process/signals.h"
#include "support/test_support.h"

namespace {

TEST(VideoFrameSize, FourThreeWithEvenSides) {
  struct Case {
    InstalledAdapter adapter;
    int scale, w, h;
  };
  const Case cases[] = {
      {InstalledAdapter::Ega, 1, 1440, 1080},      {InstalledAdapter::Cga, 2, 2880, 2160},
      {InstalledAdapter::Hercules, 1, 1616, 1212}, {InstalledAdapter::Hercules, 2, 3240, 2430},
      {InstalledAdapter::Hercules, 3, 4856, 3642},
  };
  for (const Case& c : cases) {
    const PictureSize s = VideoFrameSize(c.adapter, c.scale);
    EXPECT_EQ(s.w, c.w);
    EXPECT_EQ(s.h, c.h);
    EXPECT_EQ(s.w * 3, s.h * 4);
  }
}

// A recorder watching the test screen (EGA, 640x350) as a run's outputs watch the machine, into a
// file of a scratch folder or into memory; the watch ends with the test at the latest.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1); }
  void TearDown() override { StopWatching(); }

  // A recorder of the file in the format, opened as --record opens it, watching the machine.
  void RecordTo(const std::string& path, RecordFormat format = RecordFormat::Gif) {
    std::string error;
    file = OpenRecorder(path, format, InstalledAdapter::Ega, 1, 1.0, error);
    ASSERT_NE(file, nullptr) << error;
    Watch(*file);
  }
  // The recorder makes a GIF of the screen's 640x480 canvas into the sink, at the speed.
  static void StartGif(Recorder& recorder, ByteSink& sink, double speed) {
    recorder.Start(std::make_unique<GifEncoder>(&sink, 640, 480), kGifMinFrame, speed);
  }
  // A fresh screen and a recorder of it into memory (sink), at the speed; it does not watch yet.
  Recorder& RecordInMemory(double speed) {
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
    StopWatching();
    memory.reset();  // the recorder before, with what it may still write
    sink.bytes.clear();
    memory = std::make_unique<Recorder>();
    StartGif(*memory, sink, speed);
    return *memory;
  }
  void Watch(Recorder& recorder) {
    AttachObserver(&recorder);
    watched_ = &recorder;
  }
  void StopWatching() {
    if (watched_) DetachObserver(watched_);
    watched_ = nullptr;
  }
  // The run ends with the code, which the recorder sees as the last thing it watches.
  void EndRun(int code) {
    NotifyExit(code);
    StopWatching();
  }

  ScratchDir dir;
  std::unique_ptr<Recorder> file;  // declared after dir: gone before the folder is removed
  MemorySink sink;
  std::unique_ptr<Recorder> memory;  // declared after its sink: gone before it

 private:
  Recorder* watched_ = nullptr;
};

// The name is read once, before the recorder is opened: a name without a format is refused there.
TEST_F(RecorderTest, AnUnknownExtensionIsRefusedBeforeAnythingIsWritten) {
  std::string error;
  RecordFormat format = RecordFormat::Gif;
  EXPECT_FALSE(RecordFormatOf(dir / "run.avi", format, error));
  EXPECT_NE(error.find(".gif, .mp4 or .webm"), std::string::npos) << error;
  EXPECT_TRUE(dir.Names().empty());
}

// The recorder writes the format it is given; it does not read the name again.
TEST_F(RecorderTest, WritesTheFormatItIsGiven) {
  const std::string path = dir / "run.bin";
  ASSERT_NO_FATAL_FAILURE(RecordTo(path, RecordFormat::Gif));
  SetDrawColour(15);
  DrawLine(0, 0, 100, 100);
  Pause(100);
  EndRun(0);
  EXPECT_TRUE(file->Finished()) << file->Failure();
  file.reset();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(ReadWholeFile(path).substr(0, 6), "GIF89a");
}

TEST_F(RecorderTest, UnwritablePathFailsAtOnce) {
  std::string error;
  EXPECT_EQ(OpenRecorder("/nonexistent-dir/run.gif", RecordFormat::Gif, InstalledAdapter::Ega, 1, 1.0, error),
            nullptr);
  EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos) << error;
}

TEST_F(RecorderTest, TheFileAppearsOnlyWhenFinished) {
  const std::string path = dir / "unfinished.gif";
  ASSERT_NO_FATAL_FAILURE(RecordTo(path));
  Pause(100);
  EXPECT_FALSE(std::filesystem::exists(path));
  StopWatching();
  file.reset();  // gone without finishing: nothing may look like a recording
  EXPECT_TRUE(dir.Names().empty());
}

// A run that ends before its timeline first advances (a start-up that fails) shows nothing:
// no file at all, rather than a picture of a black screen.
TEST_F(RecorderTest, NothingShownLeavesNoRecording) {
  ASSERT_NO_FATAL_FAILURE(RecordTo(dir / "nothing.gif"));
  SetDrawColour(15);
  DrawLine(0, 0, 100, 100);
  EndRun(1);
  EXPECT_EQ(file->Failure(), "");
  EXPECT_FALSE(file->Finished());
  EXPECT_TRUE(dir.Names().empty());
}

// --speed 4: the recording lasts a quarter of the timeline, and its frames keep their order.
TEST_F(RecorderTest, TheSpeedDividesTheRecordingsLength) {
  for (double speed : {4.0, 0.5}) {
    Watch(RecordInMemory(speed));
    SetDrawColour(15);
    DrawLine(0, 0, 100, 0);
    Pause(4000);
    DrawLine(0, 10, 100, 10);
    Pause(2000);
    EndRun(0);
    GifReading gif = DecodeGif(sink.bytes);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, static_cast<int>(400 / speed)) << speed;
    EXPECT_EQ(gif.TotalDelay(), static_cast<int>(600 / speed)) << speed;
  }
}

// A recording from a start point begins there: the first screen it sees (at 21 500, the rest of a
// pause that began earlier) lasts until the next change, not from the timeline's 0 on.
TEST_F(RecorderTest, ARecordingFromAStartPointBeginsThere) {
  for (double speed : {1.0, 10.0}) {
    Recorder& recorder = RecordInMemory(speed);
    machine.timeMs = 21500;
    recorder.OnAdvance(machine, 21500, 2500, AdvanceKind::Resumed);
    machine.timeMs = 24000;
    SetDrawColour(15);
    DrawLine(0, 10, 100, 10);
    recorder.OnAdvance(machine, 24000, 1000, AdvanceKind::Pause);
    machine.timeMs = 25000;
    recorder.OnExit(machine, 0);
    GifReading gif = DecodeGif(sink.bytes);
    ASSERT_EQ(gif.frames.size(), 2u) << speed;
    EXPECT_EQ(gif.frames[0].delay, static_cast<int>(250 / speed)) << speed;
    EXPECT_EQ(gif.TotalDelay(), static_cast<int>(350 / speed)) << speed;
  }
}

TEST_F(RecorderTest, AFailingOutputIsAFaultOfTheRun) {
  struct Refusing : ByteSink {
    bool Write(const void*, size_t) override { return false; }
  } refusing;
  ResetOutputFaults();
  Recorder recorder;
  StartGif(recorder, refusing, 1.0);
  Watch(recorder);
  Pause(100);
  EndRun(0);
  EXPECT_NE(recorder.Failure(), "");
  EXPECT_EQ(OutputFaultCount(), 1);
  ResetOutputFaults();
  ClearStopRequest();
}

// SIGINT in the middle: the run ends with 130 at the next step of the timeline and the recording
// holds what was shown until then.
TEST_F(RecorderTest, AnInterruptedRunLeavesAValidRecording) {
  const std::string path = dir / "interrupted.gif";
  EXPECT_EXIT(
      {
        RecordTo(path);
        if (!file) std::_Exit(3);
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
  GifReading gif = DecodeGif(ReadWholeFile(path));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.TotalDelay(), 100) << "what was shown until the stop: the first pause";
  // The last frame is the screen at the stop, with both diagonals and without the later line.
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  SetDrawColour(15);
  DrawLine(0, 0, 639, 349);
  DrawLine(0, 349, 639, 0);
  EXPECT_TRUE(gif.frames.back().canvas == ScreenOnCanvas(640, 480));
}

}  // namespace
