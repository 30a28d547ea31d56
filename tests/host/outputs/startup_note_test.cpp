/*
 * Checks the line that tells the user why graphics could not be started. Each test resets the
 * machine, picks an installed adapter and attaches the note before detection or opening runs,
 * since the note learns what happened by observing. The death tests let the real start-up end a
 * child process and match its standard error; the others ask a local note for its reason directly.
 */
#include "host/outputs/startup_note.h"

#include <gtest/gtest.h>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"

namespace {

// The real start-up on an adapter that it cannot open: it ends with 1, says nothing on standard
// output, and the note says why on standard error.
TEST(StartUpNoteDeathTest, AnAdapterThatCannotBeOpenedIsExplained) {
  // In this style the child runs the test binary afresh, so the statement under test sets up all
  // the machine state it needs.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The anchors make the pattern cover the whole of standard error: one line and nothing else.
  // Parentheses are escaped because these are regular expressions.
  const std::pair<InstalledAdapter, const char*> cases[] = {
      {InstalledAdapter::None,
       "^lintarshow: graphics could not be started: detection found no graphics adapter, then opening CGA "
       "mode 0 "
       "failed: no adapter that shows the CGA modes is installed\n$"},
      {InstalledAdapter::Mcga,
       "^lintarshow: graphics could not be started: detection found the MCGA \\(best mode 5\\), then opening "
       "CGA "
       "mode 5 failed: the CGA driver has no mode 5\n$"},
  };
  for (const auto& [adapter, line] : cases) {
    EXPECT_EXIT(
        {
          ResetMachine();
          ResetAdapterProfile();
          machine.installed = adapter;
          AttachObserver(&RunStartUpNote("lintarshow"));
          DetectAdapter();
        },
        testing::ExitedWithCode(1), line);
  }
}

// A rejected registration is the program's own line (on standard output): no note.
TEST(StartUpNoteDeathTest, ARejectedRegistrationIsLeftToTheProgram) {
  // The adapter is missing here as well, which alone would produce a note; the empty pattern shows
  // that the rejection silences it, though the exit code is still 1.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ResetMachine();
        ResetAdapterProfile();
        machine.installed = InstalledAdapter::None;
        machine.rejects[static_cast<int>(Registration::HercDriver)] = true;
        AttachObserver(&RunStartUpNote("lintarshow"));
        DetectAdapter();
      },
      testing::ExitedWithCode(1), "^$");
}

TEST(StartUpNote, NothingToSayWhenGraphicsOpened) {
  for (InstalledAdapter a : {InstalledAdapter::Cga, InstalledAdapter::Ega, InstalledAdapter::Ega64,
                             InstalledAdapter::Hercules, InstalledAdapter::Vga}) {
    ResetMachine();
    ResetAdapterProfile();
    machine.installed = a;
    StartUpNote note;
    AttachObserver(&note);
    DetectAdapter();
    // Asked with the start-up failure code, so the empty answer comes from graphics having opened
    // and not from the code.
    EXPECT_EQ(note.Reason(1), "") << InstalledAdapterName(a);
    DetachObserver(&note);
  }
  ResetMachine();
}

// Only detection is attempted, so the reason lacks the "then opening" part seen above. The same
// failure yields nothing for codes 0 and 203.
TEST(StartUpNote, OnlyTheStartUpCodeIsExplained) {
  ResetMachine();
  machine.installed = InstalledAdapter::None;
  StartUpNote note;
  AttachObserver(&note);
  int16_t kind = AdapterKind::Detect, mode = 0;
  OpenGraphics(kind, mode);
  EXPECT_EQ(note.Reason(1), "detection found no graphics adapter");
  EXPECT_EQ(note.Reason(0), "");
  EXPECT_EQ(note.Reason(203), "");
  DetachObserver(&note);
  ResetMachine();
}

}  // namespace
