#include "host/presenters/terminal/terminal_presenter.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/runtime.h"
#include "host/outputs/console_printer.h"
#include "host/process/exit_codes.h"
#include "host/process/output_faults.h"
#include "host/process/signals.h"
#include "host/terminal_screen.h"
#include "host/test_pty.h"
#include "support/test_support.h"

namespace {

const PresenterSettings kSettings{"test", InstalledAdapter::Ega, false, 0};

bool Lit(const BlockCell& c) { return (c.glyph != U' ' && c.fg != 0) || c.bg != 0; }

Picture Screenshot() {
  Picture p;
  CapturePicture(machine, p);
  return p;
}

// LC_ALL for the life of a test, as the person's shell would set it.
struct LocaleForTest {
  explicit LocaleForTest(const char* all) {
    if (const char* v = std::getenv("LC_ALL")) saved = v, wasSet = true;
    setenv("LC_ALL", all, 1);
  }
  ~LocaleForTest() {
    if (wasSet) {
      setenv("LC_ALL", saved.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  std::string saved;
  bool wasSet = false;
};

// An 80 x 30 terminal of 2:1 cells holds the 4:3 picture exactly: the EGA screen's 350 rows
// fall on 30 rows of cells, 60 rows of quadrant samples.
class TerminalPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pty.MakeRaw();
    OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  }
  void TearDown() override { ResetMachine(); }
  LocaleForTest utf8{"C.UTF-8"};  // a terminal that takes the block symbols, whatever the tests' locale
  Pty pty{80, 30};
  TerminalScreen screen{80, 30};
  SteadyPlayerClock clock;
};

TEST_F(TerminalPresenterTest, SendsOnlyWhatChangedAndGivesTheTerminalBack) {
  TerminalPresenter p(TerminalChoice::Blocks, nullptr, {pty.slave, -1, false});
  std::string error;
  ASSERT_TRUE(p.Open(kSettings, error)) << error;
  EXPECT_EQ(p.Protocol(), TerminalProtocol::Blocks);
  screen.Feed(pty.ReadAll());
  EXPECT_TRUE(screen.modes["?1049"]);
  EXPECT_FALSE(screen.modes["?25"]);
  EXPECT_FALSE(screen.modes["?7"]);

  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  DrawLine(0, 349, 639, 349);
  p.Show(Screenshot(), {});
  screen.Feed(pty.ReadAll());
  EXPECT_EQ(p.FramesSent(), 1);
  for (int c = 0; c < 80; ++c) {
    ASSERT_EQ(screen.At(c, 0).glyph, U'▀') << c;
    ASSERT_EQ(screen.At(c, 0).fg, 0xFFFFFFu) << c;
    ASSERT_EQ(screen.At(c, 29).glyph, U'▄') << c;
    ASSERT_FALSE(Lit(screen.At(c, 15))) << c;
  }

  p.Show(Screenshot(), {});
  EXPECT_EQ(pty.ReadAll(), "");  // the same screen: nothing is sent
  EXPECT_EQ(p.FramesSent(), 1);

  DrawLine(321, 175, 321, 175);  // one pixel
  screen.written = 0;
  p.Show(Screenshot(), {});
  screen.Feed(pty.ReadAll());
  EXPECT_EQ(screen.written, 1);
  EXPECT_TRUE(Lit(screen.At(80 * 321 / 640, 30 * 175 / 350)));

  p.Close();
  screen.Feed(pty.ReadAll());
  EXPECT_FALSE(p.Active());
  ASSERT_GE(screen.modeOrder.size(), 3u);
  std::vector<std::string> last(screen.modeOrder.end() - 3, screen.modeOrder.end());
  EXPECT_EQ(last, (std::vector<std::string>{"?7h", "?25h", "?1049l"}));
}

// The status row while the formula prompt is open carries the prompt's hint at its end: it is cut
// to the terminal's width (one column short of the edge) from the right, like every status, so
// the start (program, screen, level, readout) always shows and a terminal wide enough shows the
// whole hint; nothing cuts it at a fixed width.
TEST_F(TerminalPresenterTest, TheStatusRowIsCutToTheTerminalsWidthFromTheRight) {
  const std::string status =
      "lintarshow \u00b7 EGA 640\u00d7350 \u00b7 explore \u00b7 level 1 \u00b7 (-36.2024,5.4701) \u00b7 "
      "type y = F, y = F; y = G, r = F or x = F; y = G, then Enter (Escape: back)";
  std::u32string wide;  // the status as cells: one a character
  for (size_t i = 0; i < status.size();) {
    const auto c = static_cast<unsigned char>(status[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : 3;
    char32_t ch = len == 1 ? c : len == 2 ? (c & 0x1F) : (c & 0x0F);
    for (size_t k = 1; k < len; ++k) ch = (ch << 6) | (static_cast<unsigned char>(status[i + k]) & 0x3F);
    wide += ch;
    i += len;
  }
  ASSERT_GT(wide.size(), 100u);
  struct Case {
    int cols, rows;
    size_t shown;  // the status's characters on the row
  };
  for (const Case& c : {Case{160, 62, wide.size()}, Case{120, 47, 119}, Case{100, 40, 99}}) {
    SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows);
    Pty pane(c.cols, c.rows);
    pane.MakeRaw();
    TerminalScreen shown(c.cols, c.rows);
    TerminalPresenter p(TerminalChoice::Blocks, nullptr, {pane.slave, -1, false});
    std::string error;
    ASSERT_TRUE(p.Open(kSettings, error)) << error;
    p.Show(Screenshot(), {});
    PlayerStatus st;
    st.text = status;
    p.SetStatus(st);
    shown.Feed(pane.ReadAll());
    std::u32string row;
    for (int col = 0; col < c.cols; ++col) row += shown.At(col, c.rows - 1).glyph;
    EXPECT_EQ(row.substr(0, c.shown), wide.substr(0, c.shown));
    EXPECT_EQ(row.substr(c.shown), std::u32string(static_cast<size_t>(c.cols) - c.shown, U' '));
    p.Close();
  }
}

// The status is the title, and the bottom row where the picture leaves one free; the help is
// text over the picture until it is taken away, when the picture is sent whole again.
TEST_F(TerminalPresenterTest, StatusAndHelpAreShownOverAndBesideThePicture) {
  Pty tall(80, 32);
  tall.MakeRaw();
  TerminalScreen big(80, 32);
  TerminalPresenter p(TerminalChoice::Blocks, nullptr, {tall.slave, -1, false});
  std::string error;
  ASSERT_TRUE(p.Open(kSettings, error)) << error;
  p.Show(Screenshot(), {});
  PlayerStatus status;
  status.text = "test \u00b7 EGA 640\u00d7350 \u00b7 scene 1/2";
  p.SetStatus(status);
  big.Feed(tall.ReadAll());
  EXPECT_EQ(big.title, status.text);
  std::string bottom;
  for (int c = 0; c < 5; ++c) bottom += static_cast<char>(big.At(c, 31).glyph);
  EXPECT_EQ(bottom, "test ");

  Overlay help;
  help.help = {"Space           pause / resume"};
  p.Show(Screenshot(), help);
  big.Feed(tall.ReadAll());
  bool found = false;
  for (int r = 0; r < 32 && !found; ++r) {
    std::string row;
    for (int c = 0; c < 80; ++c) row += static_cast<char>(big.At(c, r).glyph & 0x7F);
    found = row.find("Space           pause / resume") != std::string::npos;
  }
  EXPECT_TRUE(found);
  big.written = 0;
  p.Show(Screenshot(), {});
  big.Feed(tall.ReadAll());
  EXPECT_GE(big.written, 80 * 30) << "the picture is sent whole again";
  p.Close();
}

// In a locale whose character set is not UTF-8 every byte sent is ASCII: the picture is coloured
// spaces, cell for cell where the block symbols would be lit, and the status reads in ASCII. A
// UTF-8 locale keeps the block symbols and the status as it is.
TEST_F(TerminalPresenterTest, OutsideAUtf8LocaleEverythingSentIsAscii) {
  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  DrawLine(0, 349, 639, 349);
  DrawLine(320, 0, 320, 349);
  PlayerStatus status;
  status.text = "test \u00b7 EGA 640\u00d7350 \u00b7 \u00d72";
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    const LocaleForTest env(locale);
    const bool utf8 = std::string(locale) == "C.UTF-8";
    Pty tall(80, 32);
    tall.MakeRaw();
    TerminalScreen big(80, 32);
    TerminalPresenter p(TerminalChoice::Blocks, nullptr, {tall.slave, -1, false});
    std::string error;
    ASSERT_TRUE(p.Open(kSettings, error)) << error;
    p.Show(Screenshot(), {});
    p.SetStatus(status);
    const std::string sent = tall.ReadAll();
    big.Feed(sent);
    p.Close();
    bool ascii = true;
    for (unsigned char c : sent) ascii = ascii && c < 0x80;
    EXPECT_EQ(ascii, !utf8);
    EXPECT_EQ(big.title, utf8 ? status.text : "test - EGA 640x350 - x2");
    // The 350 rows fall on rows 1 to 30 of cells (the status below them): the top and bottom
    // lines and the middle column.
    for (int c = 0; c < 80; ++c) {
      ASSERT_TRUE(Lit(big.At(c, 1))) << c;
      ASSERT_TRUE(Lit(big.At(c, 30))) << c;
      ASSERT_EQ(Lit(big.At(c, 16)), c == 40) << c;
      if (!utf8) {
        ASSERT_EQ(big.At(c, 1).glyph, U' ') << c;
      }
    }
    std::string bottom;
    for (int c = 0; c < 24; ++c) bottom += static_cast<char>(big.At(c, 31).glyph & 0x7F);
    if (utf8) {
      EXPECT_EQ(big.At(10, 1).glyph, U'\u2580');
    } else {
      EXPECT_EQ(bottom, "test - EGA 640x350 - x2 ");
    }
  }
}

// Keys come back in the shared vocabulary: an arrow's sequence, a lone Escape, characters.
// Each wait returns once keys have come; its deadline is only a bound for a wait that never does.
TEST_F(TerminalPresenterTest, KeysAreReadDuringAWait) {
  TerminalPresenter p(TerminalChoice::Blocks, nullptr, {pty.slave, pty.slave, false});
  std::string error;
  ASSERT_TRUE(p.Open(kSettings, error)) << error;
  pty.ReadAll();
  ASSERT_EQ(write(pty.master, "\x1b[1;2C", 6), 6);
  std::vector<InputEvent> input;
  p.Wait(clock.Now() + std::chrono::minutes(1), clock, input);
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].key, (KeyPress{Key::Right, 0, true}));
  ASSERT_EQ(write(pty.master, "\x1b", 1), 1);
  input.clear();
  p.Wait(clock.Now() + std::chrono::minutes(1), clock, input);
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0].key.key, Key::Escape);
  ASSERT_EQ(write(pty.master, " q", 2), 2);
  input.clear();
  p.Wait(clock.Now() + std::chrono::minutes(1), clock, input);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[1].key, CharKey('q'));
  p.Close();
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
    TerminalPresenter p(choice, nullptr, {out.fds[1], -1, false});
    std::string error;
    ASSERT_TRUE(p.Open(kSettings, error)) << error;
    out.ReadAll();
    p.Show(Screenshot(), {});
    const size_t whole = out.ReadAll().size();
    DrawLine(600, 20, 601, 20);
    p.Show(Screenshot(), {});
    const std::string change = out.ReadAll();
    EXPECT_GT(whole, 5000u) << ProtocolName(p.Protocol());
    EXPECT_GT(change.size(), 0u) << ProtocolName(p.Protocol());
    EXPECT_LT(change.size() * 20, whole) << ProtocolName(p.Protocol());
    p.Show(Screenshot(), {});
    EXPECT_EQ(out.ReadAll(), "") << ProtocolName(p.Protocol());
    p.Close();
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
  ConsolePrinter printer(out);
  AttachObserver(&printer);
  {
    TerminalPresenter p(TerminalChoice::Blocks, &printer, {pty.slave, -1, true});
    std::string error;
    ASSERT_TRUE(p.Open(kSettings, error)) << error;
    WriteConsoleLine("first line");
    SetLowIntensity();
    WriteConsoleLine("second line");
    std::fflush(out);
    EXPECT_EQ(std::ftell(out), 0);  // nothing yet
    EXPECT_EQ(machine.text.cells[0][0].ch, 'f');  // the emulated screen shows them as always
    p.Close();
  }
  DetachObserver(&printer);
  std::rewind(out);
  char buf[64] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  EXPECT_EQ(std::string(buf, n), "first line\nsecond line\n");
  std::fclose(out);
}

// A resize during a wait refits at once: the whole picture again, at the new size.
TEST_F(TerminalPresenterTest, ResizeRefitsDuringAWait) {
  TerminalPresenter p(TerminalChoice::Blocks, nullptr, {pty.slave, -1, true});
  std::string error;
  ASSERT_TRUE(p.Open(kSettings, error)) << error;
  SetDrawColour(15);
  DrawLine(0, 0, 639, 0);
  p.Show(Screenshot(), {});
  // A clock whose deadline passes only once the resize has been signalled and the wait has gone
  // round again, however slow the machine: the wait must refit within its own loop.
  class AfterTheResize : public PlayerClock {
   public:
    PlayerTime Now() const override {
      if (signalled && ++callsSince > 2) return start + std::chrono::hours(1);
      return start;
    }
    PlayerTime start = std::chrono::steady_clock::now();
    std::atomic<bool> signalled{false};
    mutable int callsSince = 0;
  } resizeClock;
  std::thread resize([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    winsize ws{15, 40, 0, 0};
    ioctl(pty.master, TIOCSWINSZ, &ws);
    kill(getpid(), SIGWINCH);
    resizeClock.signalled = true;
  });
  std::vector<InputEvent> input;
  p.Wait(resizeClock.start + std::chrono::minutes(1), resizeClock, input);
  resize.join();
  const std::string all = pty.ReadAll();
  const size_t refit = all.rfind("\x1b[2J");
  ASSERT_NE(refit, std::string::npos);
  ASSERT_GT(refit, all.find("\x1b[2J"));  // cleared again after the first frame
  TerminalScreen small(40, 15);
  small.Feed(all.substr(refit));
  EXPECT_GE(small.written, 40 * 14);
  for (int c = 0; c < 40; ++c) EXPECT_EQ(small.At(c, 0).glyph, U'▀') << c;
  p.Close();
}

// The reader of the output went away: the run (whose signals are set up as the program's are)
// stops with 141 instead of dying of SIGPIPE.
TEST(TerminalPresenter, ClosedOutputStopsTheRunWith141) {
  EXPECT_EXIT(
      {
        InstallStopSignals();
        OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        TerminalPresenter p(TerminalChoice::Blocks, nullptr, {fds[1], -1, true});
        std::string error;
        if (!p.Open(kSettings, error)) std::_Exit(4);
        close(fds[0]);
        SetDrawColour(15);
        DrawLine(0, 0, 639, 349);
        p.Show(Screenshot(), {});
        p.Close();
        std::_Exit(StopRequested() && RequestedStopCode() == kExitBrokenPipe ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A full output is a failed output (74), not a reader that left (141).
TEST(TerminalPresenter, AFullOutputIsAnOutputFault) {
  EXPECT_EXIT(
      {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0) std::_Exit(0);  // nothing to test against
        ResetOutputFaults();
        TerminalPresenter p(TerminalChoice::Blocks, nullptr, {full, -1, false});
        std::string error;
        const bool opened = p.Open(kSettings, error);
        std::_Exit(!opened && OutputFaultCount() == 1 && RequestedStopCode() == kExitOutputFault ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TerminalPresenter, WithoutATerminalOnlyAForcedProtocolPlays) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string error;
  TerminalPresenter automatic(TerminalChoice::Auto, nullptr, {fds[1], -1, false});
  EXPECT_FALSE(automatic.Available(error));
  EXPECT_EQ(error, "standard output is not a terminal");
  TerminalPresenter forced(TerminalChoice::Sixel, nullptr, {fds[1], -1, false});
  EXPECT_TRUE(forced.Available(error));
  EXPECT_TRUE(forced.Open(kSettings, error));
  EXPECT_EQ(forced.Protocol(), TerminalProtocol::Sixel);
  forced.Close();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
