/*
 * Checks how a terminal's abilities are found out and turned into a drawing protocol and a cell
 * size. ProbeTerminal writes the queries and collects replies until the attributes arrive or time
 * runs out; ChooseProtocol and ReadTerminalSize then work from the resulting TerminalReplies. In
 * the pty tests the code under test gets the slave end, while the test plays the terminal on the
 * master end. TerminalModes has to be entered before probing and left afterwards.
 */
#include "host/presenters/terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "host/test_pty.h"

namespace {

TEST(ParseTerminalReplies, WhatEachTerminalSays) {
  // done follows the attributes reply (ESC [ ? ... c), so kitty can already be true while done is
  // false. The first attribute is the class and only later ones are features: ?62;4 reports sixel,
  // ?4;6 is just class 4. A cell size reply gives the height before the width, so 6;20;10 means
  // cellW 10 and cellH 20.
  struct Case {
    const char* what;
    std::string bytes;
    bool done, kitty, sixel;
    int terminalClass, cellW, cellH;
  } cases[] = {
      {"kitty graphics, cell size, attributes", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, true, false, 62, 10, 20},
      {"sixel among the attributes", "\x1b[6;16;8t\x1b[?63;1;2;4;6;9;15;22c", true, false, true, 63, 8, 16},
      {"a plain terminal", "\x1b[?1;2c", true, false, false, 1, 0, 0},
      {"the system console", "\x1b[?6c", true, false, false, 6, 0, 0},
      {"4 as the class is no sixel", "\x1b[?4;6c", true, false, false, 4, 0, 0},
      {"a refused kitty query", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", true, false, false, 62, 0, 0},
      {"a reply to another image", "\x1b_Gi=7;OK\x1b\\\x1b[?62c", true, false, false, 62, 0, 0},
      {"keys typed in between", "ab\x1b[A\x1b_Gi=31;OK\x1b\\x\x1b[?62;4c", true, true, true, 62, 0, 0},
      {"attributes still coming", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4", false, true, false, 0, 0, 0},
      {"nothing yet", "", false, false, false, 0, 0, 0},
      {"a window size is no cell size", "\x1b[4;700;1200t\x1b[?62c", true, false, false, 62, 0, 0},
  };
  for (const Case& c : cases) {
    TerminalReplies r;
    EXPECT_EQ(ParseTerminalReplies(c.bytes, r), c.done) << c.what;
    EXPECT_EQ(r.kitty, c.kitty) << c.what;
    EXPECT_EQ(r.sixel, c.sixel) << c.what;
    EXPECT_EQ(r.terminalClass, c.terminalClass) << c.what;
    EXPECT_EQ(r.cellWidth, c.cellW) << c.what;
    EXPECT_EQ(r.cellHeight, c.cellH) << c.what;
  }
}

TEST(ChooseProtocol, KittyThenSixelThenBlocksUnlessForced) {
  TerminalReplies both;
  both.kitty = both.sixel = both.attributes = true;
  TerminalReplies sixel;
  sixel.sixel = sixel.attributes = true;
  TerminalReplies none;
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Auto, both), TerminalProtocol::Kitty);
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Auto, sixel), TerminalProtocol::Sixel);
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Auto, none), TerminalProtocol::Blocks);
  // A forced protocol wins over the replies, even when the terminal did not report it.
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Blocks, both), TerminalProtocol::Blocks);
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Sixel, none), TerminalProtocol::Sixel);
  EXPECT_EQ(ChooseProtocol(TerminalChoice::Kitty, sixel), TerminalProtocol::Kitty);
}

// The terminal on the other side of a pty answers the queries; a silent one costs the time-out.
TEST(ProbeTerminal, ReadsTheAnswersOrGivesUpAtTheTimeOut) {
  Pty pty(80, 24);
  TerminalModes modes;
  // With line editing on, the reply would be held back for want of a newline, and echo would send
  // it back to the master.
  ASSERT_TRUE(modes.Enter(pty.slave));
  // The answer needs its own thread because ProbeTerminal blocks this one until the reply comes.
  std::thread answer([&] {
    const std::string asked = pty.ReadUntil("\x1b[c");  // the last of the queries
    EXPECT_EQ(asked, std::string(kProbeQueries));
    const char reply[] = "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;4c";
    EXPECT_EQ(write(pty.master, reply, sizeof reply - 1), static_cast<ssize_t>(sizeof reply - 1));
  });
  TerminalReplies r;
  EXPECT_TRUE(ProbeTerminal(pty.slave, pty.slave, 60000, r));  // ends with the reply, not the time-out
  // Joining here also makes sure the thread no longer reads the master when the second probe
  // writes its queries.
  answer.join();
  EXPECT_TRUE(r.kitty);
  EXPECT_TRUE(r.sixel);
  EXPECT_EQ(r.cellWidth, 9);

  // A silent terminal: the probe gives up when its time-out has passed on its clock (here a clock
  // that has always just passed it), however long that is.
  class LateClock : public PlayerClock {
   public:
    // The first call gives start and later ones start + 100000 ms, which is the time-out passed
    // below, so the probe can expire without real waiting. calls is mutable because Now is const.
    PlayerTime Now() const override { return start + std::chrono::milliseconds(calls++ == 0 ? 0 : 100000); }
    PlayerTime start = std::chrono::steady_clock::now();
    mutable int calls = 0;
  } late;
  TerminalReplies silent;
  EXPECT_FALSE(ProbeTerminal(pty.slave, pty.slave, 100000, silent, late));
  EXPECT_FALSE(silent.attributes);
  EXPECT_EQ(pty.ReadAll(), std::string(kProbeQueries)) << "it asked before giving up";
  modes.Leave();
}

TEST(ReadTerminalSize, CellsFromTheWindowSizeOrTheReplyOrTwoToOne) {
  TerminalReplies answered;
  answered.cellWidth = 10;
  answered.cellHeight = 22;
  {
    // The window's pixel size takes precedence over the reply's 10 x 22: 900 / 100 columns = 9 and
    // 600 / 30 rows = 20.
    Pty pty(100, 30, 900, 600);
    TerminalSize t = ReadTerminalSize(pty.slave, -1, answered);
    EXPECT_EQ(t.cols, 100);
    EXPECT_EQ(t.rows, 30);
    EXPECT_EQ(t.cellWidth, 9);
    EXPECT_EQ(t.cellHeight, 20);
    EXPECT_TRUE(t.cellKnown);
  }
  {
    // Without a pixel size the reply decides. The size is found through the second descriptor
    // here, as the first is -1.
    Pty pty(100, 30);
    TerminalSize t = ReadTerminalSize(-1, pty.slave, answered);
    EXPECT_EQ(t.cols, 100);
    EXPECT_EQ(t.cellWidth, 10);
    EXPECT_EQ(t.cellHeight, 22);
    // With neither source the cell is taken as 8 x 16, and cellKnown stays false to mark it as an
    // assumption.
    t = ReadTerminalSize(pty.slave, -1, TerminalReplies{});
    EXPECT_EQ(t.cellWidth, 8);
    EXPECT_EQ(t.cellHeight, 16);
    EXPECT_FALSE(t.cellKnown);
  }
}

TEST(TerminalModes, EchoAndLineEditingOffSignalsOnThenBackAsTheyWere) {
  Pty pty(80, 24);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  TerminalModes modes;
  ASSERT_TRUE(modes.Enter(pty.slave));
  termios during{};
  tcgetattr(pty.slave, &during);
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  // ISIG stays on so that Ctrl-C still raises a signal instead of arriving as a byte.
  EXPECT_NE(during.c_lflag & ISIG, 0u);
  modes.Leave();
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
