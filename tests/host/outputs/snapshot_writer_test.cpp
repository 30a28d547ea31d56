/*
 * Runs the snapshot writer as an observer of the emulated machine and checks the PNG files it
 * leaves in a scratch directory. A test opens the writer on a directory, attaches it, then draws
 * and pauses; the notices of passing time make it write, and OnExit adds the final picture. File
 * names carry the machine's virtual time, so they are exact and independent of the real clock. The
 * decoded files are compared with the screen's pixels and palette, and the failure cases check the
 * error line, the fault count and the requested stop code.
 */
#include "host/outputs/snapshot_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "displaykit/graphics/text_screen_image.h"
#include "host/host_test_files.h"
#include "host/process/output_faults.h"
#include "support/test_support.h"

namespace {

// Four digits and six are minimum widths: index 3 at 8000 ms gives 0003-008000ms, while 10000 and
// 1234567 are written out in full rather than cut.
TEST(SnapshotName, IndexAndVirtualTimeArePaddedToSortInOrder) {
  struct Case {
    int index;
    int64_t ms;
    bool final;
    const char* name;
  } cases[] = {
      {1, 0, false, "0001-000000ms.png"},
      {3, 8000, false, "0003-008000ms.png"},
      {12, 64000, true, "0012-064000ms-final.png"},
      {9999, 999999, false, "9999-999999ms.png"},
      {10000, 1234567, true, "10000-1234567ms-final.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(SnapshotName(c.index, c.ms, c.final), c.name);
}

// Gives each test an EGA screen, an empty directory and a writer that is neither opened nor
// attached. The writer is declared after the directory, so it is destroyed first.
class SnapshotWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1); }
  // The machine must not keep a pointer to the writer once the fixture is gone, so it is detached
  // here even when an assertion ended the test early.
  void TearDown() override { DetachObserver(&snaps); }
  ScratchDir dir;
  SnapshotWriter snaps;
};

// One picture when each pause begins (not at cursor steps), the screen as it stood then, and
// the final picture on the way out.
TEST_F(SnapshotWriterTest, APictureAtEveryPauseAndOneAtExit) {
  std::string error;
  ASSERT_TRUE(snaps.Open(dir.path, error)) << error;
  AttachObserver(&snaps);

  SetDrawColour(14);
  DrawLine(0, 0, 100, 20);
  // A copy, because the drawing after the pause changes the same pixel buffer.
  const std::vector<uint8_t> firstScreen = machine.screen.pixels;
  Pause(2500);
  // The notice only tells the observers; the clock is moved by hand on the next line. 2500 + 15
  // gives the 2515 in the second file's name, and the cursor step itself adds no picture.
  NotifyAdvance(15, AdvanceKind::CursorDelay);
  machine.timeMs += 15;
  SetBackgroundColour(1);
  DrawRectangle(5, 5, 50, 40);
  const std::vector<uint8_t> secondScreen = machine.screen.pixels;
  Pause(0);  // no time passes, nobody sees it
  Pause(1000);
  CloseGraphics();
  SetTextScreen(2);
  Pause(500);
  snaps.OnExit(machine, 0);
  // A second exit notice must add nothing: the count stays at 4, with a single final picture.
  snaps.OnExit(machine, 0);

  EXPECT_EQ(snaps.Failure(), "");
  EXPECT_EQ(snaps.Count(), 4);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"0001-000000ms.png", "0002-002515ms.png",
                                                   "0003-003515ms.png", "0004-004015ms-final.png"}));

  const DecodedPng first = DecodePng(ReadWholeFile(dir / "0001-000000ms.png"));
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 350);
  EXPECT_EQ(first.pixels, firstScreen);
  ASSERT_EQ(first.palette.size(), 16u);
  EXPECT_EQ(first.palette[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(first.palette[14], (Rgb{0xFF, 0xFF, 0x55}));

  const DecodedPng second = DecodePng(ReadWholeFile(dir / "0002-002515ms.png"));
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(second.pixels, secondScreen);
  EXPECT_EQ(second.palette[0], (Rgb{0, 0, 0xAA}));  // the background colour shows at index 0

  // With graphics closed the pause shows the text screen.
  const TextScreenImage text = RenderTextScreen(machine);
  // Nothing changes the text screen between the pause at 3515 ms and the exit at 4015 ms, so one
  // rendering is the expected content of both files.
  for (const char* name : {"0003-003515ms.png", "0004-004015ms-final.png"}) {
    const DecodedPng png = DecodePng(ReadWholeFile(dir / name));
    ASSERT_TRUE(png.ok) << name << ": " << png.error;
    EXPECT_EQ(png.width, text.width) << name;
    EXPECT_EQ(png.height, text.height) << name;
    EXPECT_EQ(png.pixels, text.pixels) << name;
    ASSERT_EQ(png.palette.size(), 16u);
    EXPECT_EQ(png.palette[7], (Rgb{0xAA, 0xAA, 0xAA})) << name;
  }
}

TEST_F(SnapshotWriterTest, HerculesPicturesShowThePhosphorColour) {
  // Replaces the EGA screen that SetUp opened.
  OpenTestScreen(InstalledAdapter::Hercules, AdapterKind::Hercules, 0);
  machine.phosphor = kPhosphorAmber;
  std::string error;
  ASSERT_TRUE(snaps.Open(dir.path, error)) << error;
  AttachObserver(&snaps);
  DrawLine(0, 0, 719, 347);
  Pause(100);
  const DecodedPng png = DecodePng(ReadWholeFile(dir / "0001-000000ms.png"));
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 720);
  EXPECT_EQ(png.bitDepth, 1);
  // With one bit per pixel the palette has just two entries, black and the phosphor colour chosen
  // above.
  EXPECT_EQ(png.palette, (std::vector<Rgb>{{0, 0, 0}, kPhosphorAmber}));
  EXPECT_EQ(png.pixels, machine.screen.pixels);
}

TEST_F(SnapshotWriterTest, OpenCreatesMissingDirectories) {
  const std::string nested = dir / "a/b/c";
  std::string error;
  ASSERT_TRUE(snaps.Open(nested, error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(nested.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  AttachObserver(&snaps);
  Pause(10);
  EXPECT_EQ(snaps.Count(), 1);
  EXPECT_EQ(stat((nested + "/0001-000000ms.png").c_str(), &st), 0);
}

// A plain file stands in the way, first as the target itself and then as its parent; both give the
// same cause.
TEST_F(SnapshotWriterTest, OpenFailsWithOneLineNamingTheDirectory) {
  { std::ofstream(dir / "plain") << "x"; }
  struct Case {
    std::string path;
    const char* cause;
  } cases[] = {
      {dir / "plain", "Not a directory"},
      {dir / "plain/sub", "Not a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(snaps.Open(c.path, error));
    EXPECT_EQ(error, "cannot write snapshots into " + c.path + ": " + c.cause);
  }
  std::string error;
  // For an empty path only some message is required, not its wording. The listing below then shows
  // that no refused Open left anything behind.
  EXPECT_FALSE(snaps.Open("", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"plain"});
}

// Whatever keeps a snapshot from being written, the run hears of it once, in one line naming the
// file, and is asked to end with 74; the series stops rather than going on with a gap.
TEST_F(SnapshotWriterTest, AFailedPictureIsAFaultOfTheRunAndStopsTheSeries) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  struct Case {
    const char* what;
    // spoil breaks the output between the first and second picture; mend undoes it, so that later
    // silence comes from the stopped series and not from a lasting obstacle.
    std::function<void(const std::string& sub)> spoil, mend;
    const char* cause;
    std::vector<std::string> left;  // in the directory at the end: no later picture
  } cases[] = {
      {"the directory removed", [](const std::string& sub) { std::filesystem::remove_all(sub); },
       [](const std::string& sub) { std::filesystem::create_directory(sub); }, "No such file or directory", {}},
      {"a directory in the picture's place",
       [](const std::string& sub) { std::filesystem::create_directory(sub + "/0002-000100ms.png"); },
       [](const std::string&) {}, "Is a directory", {"0001-000000ms.png", "0002-000100ms.png"}},
      {"no file descriptor left",
       [](const std::string&) {
         // dup returns the lowest free descriptor. Made the soft limit, that number is the first
         // one refused, so the next open fails while descriptors already open keep working.
         const int lowest = dup(0);  // every descriptor from here on is refused
         close(lowest);
         rlimit none{};
         getrlimit(RLIMIT_NOFILE, &none);
         none.rlim_cur = static_cast<rlim_t>(lowest);
         setrlimit(RLIMIT_NOFILE, &none);
       },
       [files](const std::string&) { setrlimit(RLIMIT_NOFILE, &files); }, "Too many open files", {"0001-000000ms.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string sub = scratch / "snaps";
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
    // Fault count and stop request outlive a case, and the checks below expect exactly one fault,
    // so both are cleared first.
    ResetOutputFaults();
    ClearStopRequest();
    SnapshotWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(sub, error)) << error;
    AttachObserver(&writer);
    // Writes picture 0001 at 0 ms and moves the clock to 100, which is why the spoiled picture is
    // 0002-000100ms.
    Pause(100);
    c.spoil(sub);
    NotifyAdvance(100, AdvanceKind::Pause);  // not Pause(): the stop it asks for would end the test
    // Must come before the directory is listed: listing needs the directory to exist and a free
    // descriptor.
    c.mend(sub);
    EXPECT_EQ(writer.Failure(), "cannot write " + sub + "/0002-000100ms.png: " + c.cause);
    EXPECT_EQ(OutputFaultCount(), 1);
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(RequestedStopCode(), 74);
    machine.timeMs += 100;
    NotifyAdvance(100, AdvanceKind::Pause);
    writer.OnExit(machine, 0);
    DetachObserver(&writer);
    // The failed picture is counted too: one written, one failed, and none for the later pause or
    // the exit.
    EXPECT_EQ(writer.Count(), 2);
    EXPECT_EQ(OutputFaultCount(), 1);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(sub)) left.push_back(e.path().filename().string());
    // Directory iteration has no set order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }
  ResetOutputFaults();
  ClearStopRequest();
}

// A start that fails after the directory was made takes the directories back.
TEST_F(SnapshotWriterTest, AbandonRemovesTheDirectoriesOpenMade) {
  // This directory exists before Open, so Abandon must leave it and remove only new and
  // new/deeper.
  std::filesystem::create_directory(dir / "kept");
  std::string error;
  ASSERT_TRUE(snaps.Open(dir / "kept/new/deeper", error)) << error;
  snaps.Abandon();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept"});
  EXPECT_TRUE(std::filesystem::is_empty(dir / "kept"));
  snaps.OnExit(machine, 0);  // nothing is written after Abandon
  EXPECT_EQ(snaps.Count(), 0);
}

}  // namespace
