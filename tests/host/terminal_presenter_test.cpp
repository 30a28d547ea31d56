#include "host/terminal_presenter.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "support/test_support.h"
#include "host/terminal_screen.h"
#include "host/test_pty.h"

namespace {

PresenterSettings Fast() { return {"test", InstalledAdapter::Ega, 1000.0, false, 0}; }

bool Lit(const BlockCell& c) { return (c.glyph != U' ' && c.fg != 0) || c.bg != 0; }

// An 80 x 30 terminal of 2:1 cells holds the 4:3 picture exactly: the EGA screen's 350 rows
// fall on 30 rows of cells, 60 rows of quadrant samples.
class TerminalPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pty.MakeRaw();
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  }
  void TearDown() override { ResetMachine(); }
  Pty pty{80, 30};
  TerminalScreen screen{80, 30};
};

// Each pause is long enough (at speed 1) that no frame is overdue when it is due to be sent.
TEST_F(TerminalPresenterTest, FramesOnlyWhenTimeAdvancesAndOnlyWhatChanged) {
  TerminalPresenter p;
  std::string error;
  ASSERT_TRUE(p.Open({"test", InstalledAdapter::Ega, 1.0, false, 0}, TerminalChoice::Blocks, error,
                     {pty.slave, -1, false}))
      << error;
  EXPECT_EQ(p.Protocol(), TerminalProtocol::Blocks);
  screen.Feed(pty.ReadAll());
  EXPECT_TRUE(screen.modes["?1049"]);
  EXPECT_FALSE(screen.modes["?25"]);
  EXPECT_FALSE(screen.modes["?7"]);

  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  DrawLine(0, 349, 639, 349);
  EXPECT_EQ(pty.ReadAll(), "");  // drawing alone sends nothing
  p.OnAdvance(machine, 0, 150, AdvanceKind::Pause);
  screen.Feed(pty.ReadAll());
  EXPECT_EQ(p.FramesSent(), 1);
  for (int c = 0; c < 80; ++c) {
    ASSERT_EQ(screen.At(c, 0).glyph, U'▀') << c;
    ASSERT_EQ(screen.At(c, 0).fg, 0xFFFFFFu) << c;
    ASSERT_EQ(screen.At(c, 29).glyph, U'▄') << c;
    ASSERT_FALSE(Lit(screen.At(c, 15))) << c;
  }

  p.OnAdvance(machine, 150, 150, AdvanceKind::CursorDelay);
  EXPECT_EQ(pty.ReadAll(), "");  // the same screen: nothing is sent
  EXPECT_EQ(p.FramesSent(), 1);

  DrawLine(321, 175, 321, 175);  // one pixel
  screen.written = 0;
  p.OnAdvance(machine, 300, 150, AdvanceKind::Pause);
  screen.Feed(pty.ReadAll());
  EXPECT_EQ(screen.written, 1);
  EXPECT_TRUE(Lit(screen.At(80 * 321 / 640, 30 * 175 / 350)));

  p.OnExit(machine, 0);
  screen.Feed(pty.ReadAll());
  EXPECT_FALSE(p.Active());
  ASSERT_GE(screen.modeOrder.size(), 3u);
  std::vector<std::string> last(screen.modeOrder.end() - 3, screen.modeOrder.end());
  EXPECT_EQ(last, (std::vector<std::string>{"?7h", "?25h", "?1049l"}));
}

// A frame whose time is over before it could be sent (a slow link, a fast speed) is left out;
// the next frame brings the terminal up to date with everything that changed.
TEST_F(TerminalPresenterTest, AnOverdueFrameIsLeftOutAndTheNextCarriesItsChanges) {
  TerminalPresenter p;
  std::string error;
  ASSERT_TRUE(p.Open(Fast(), TerminalChoice::Blocks, error, {pty.slave, -1, false})) << error;
  pty.ReadAll();
  p.OnAdvance(machine, 0, 1, AdvanceKind::Pause);
  screen.Feed(pty.ReadAll());
  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.OnAdvance(machine, 1, 1, AdvanceKind::CursorDelay);  // due 2 microseconds after the start
  EXPECT_EQ(pty.ReadAll(), "");
  EXPECT_EQ(p.FramesSent(), 1);
  DrawLine(0, 349, 639, 349);
  p.OnAdvance(machine, 100000, 1, AdvanceKind::Pause);  // due 100 ms after the start
  screen.Feed(pty.ReadAll());
  EXPECT_EQ(p.FramesSent(), 2);
  EXPECT_EQ(screen.At(10, 0).glyph, U'▀');
  EXPECT_EQ(screen.At(10, 29).glyph, U'▄');
  p.Restore();
}

// A pipe with room for a whole frame of graphics, read by the test (forced protocols play into
// a pipe too; its size is then 80 x 24 cells of 8 x 16 pixels).
struct BigPipe {
  int fds[2] = {-1, -1};
  BigPipe() {
    EXPECT_EQ(pipe(fds), 0);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~BigPipe() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string ReadAll() {
    std::string s;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
  }
};

// Kitty and sixel: a change of one pixel sends a small part of the picture, not all of it.
TEST_F(TerminalPresenterTest, GraphicsSendOnlyTheChangedPart) {
  for (TerminalChoice choice : {TerminalChoice::Kitty, TerminalChoice::Sixel}) {
    BigPipe out;
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
    SetDrawColour(14);
    for (int y = 0; y < 350; y += 7) DrawLine(0, static_cast<int16_t>(y), 639, static_cast<int16_t>(349 - y));
    TerminalPresenter p;
    std::string error;
    ASSERT_TRUE(p.Open(Fast(), choice, error, {out.fds[1], -1, false})) << error;
    out.ReadAll();
    p.OnAdvance(machine, 0, 10, AdvanceKind::Pause);
    const size_t whole = out.ReadAll().size();
    DrawLine(600, 20, 601, 20);
    p.OnAdvance(machine, 100000, 10, AdvanceKind::Pause);  // due 100 ms after the first
    const std::string change = out.ReadAll();
    EXPECT_GT(whole, 5000u) << ProtocolName(p.Protocol());
    EXPECT_GT(change.size(), 0u) << ProtocolName(p.Protocol());
    EXPECT_LT(change.size() * 20, whole) << ProtocolName(p.Protocol());
    p.OnAdvance(machine, 200000, 10, AdvanceKind::Pause);
    EXPECT_EQ(out.ReadAll(), "") << ProtocolName(p.Protocol());
    p.Restore();
    const std::string back = out.ReadAll();
    EXPECT_NE(back.find("\x1b[?25h"), std::string::npos);
    if (choice == TerminalChoice::Kitty) {
      EXPECT_EQ(back.rfind("\x1b_Ga=d,d=I,i=9,q=2\x1b\\", 0), 0u);
    }
  }
}

TEST_F(TerminalPresenterTest, ConsoleLinesAreHeldBackAndPrintedInOrderAfterwards) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  machine.console.out = out;
  {
    TerminalPresenter p;
    std::string error;
    ASSERT_TRUE(p.Open(Fast(), TerminalChoice::Blocks, error, {pty.slave, -1, true})) << error;
    AttachObserver(&p);
    WriteConsoleLine("first line");
    SetLowIntensity();
    WriteConsoleLine("second line");
    std::fflush(out);
    EXPECT_EQ(std::ftell(out), 0);  // nothing yet
    EXPECT_EQ(machine.text.cells[0][0].ch, 'f');  // the emulated screen shows them as always
    p.Restore();
    DetachObserver(&p);
    EXPECT_EQ(machine.console.out, out);
  }
  std::rewind(out);
  char buf[64] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  EXPECT_EQ(std::string(buf, n), "first line\nsecond line\n");
  std::fclose(out);
  machine.console.out = nullptr;
}

// A resize during a pause refits at once: the whole picture again, at the new size.
TEST_F(TerminalPresenterTest, ResizeRefitsDuringAWait) {
  TerminalPresenter p;
  std::string error;
  ASSERT_TRUE(p.Open({"test", InstalledAdapter::Ega, 1.0, false, 0}, TerminalChoice::Blocks, error,
                     {pty.slave, -1, true}))
      << error;
  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  std::thread resize([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    winsize ws{15, 40, 0, 0};
    ioctl(pty.master, TIOCSWINSZ, &ws);
    kill(getpid(), SIGWINCH);
  });
  p.OnAdvance(machine, 0, 250, AdvanceKind::Pause);
  resize.join();
  const std::string all = pty.ReadAll();
  const size_t refit = all.rfind("\x1b[2J");
  ASSERT_NE(refit, std::string::npos);
  ASSERT_GT(refit, all.find("\x1b[2J"));  // cleared again after the first frame
  TerminalScreen small(40, 15);
  small.Feed(all.substr(refit));
  EXPECT_EQ(small.written, 40 * 15);
  for (int c = 0; c < 40; ++c) EXPECT_EQ(small.At(c, 0).glyph, U'▀') << c;
  p.Restore();
}

// The reader of the output went away: the run stops with 141 instead of dying of SIGPIPE.
TEST(TerminalPresenter, ClosedOutputStopsTheRunWith141) {
  EXPECT_EXIT(
      {
        OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        TerminalPresenter p;
        std::string error;
        if (!p.Open(Fast(), TerminalChoice::Blocks, error, {fds[1], -1, true})) std::_Exit(4);
        close(fds[0]);
        SetDrawColour(15);
        DrawLine(0, 0, 639, 349);
        p.OnAdvance(machine, 0, 10, AdvanceKind::Pause);
        p.Restore();
        std::_Exit(StopRequested() && RequestedStopCode() == kExitBrokenPipe ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TerminalPresenter, WithoutATerminalOnlyAForcedProtocolPlays) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalPresenter p;
  std::string error;
  EXPECT_FALSE(p.Open(Fast(), TerminalChoice::Auto, error, {fds[1], -1, false}));
  EXPECT_EQ(error, "standard output is not a terminal");
  EXPECT_TRUE(p.Open(Fast(), TerminalChoice::Sixel, error, {fds[1], -1, false}));
  EXPECT_EQ(p.Protocol(), TerminalProtocol::Sixel);
  p.Restore();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
