/*
 * Checks how console lines become bytes and how ConsolePrinter writes, holds and releases them.
 * Temporary files stand in for the console, and a device that is always full provokes the write
 * error.
 */
#include "host/outputs/console_printer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "host/process/output_faults.h"
#include "support/test_support.h"

namespace {

TEST(ConsolePrinter, FaintAndControlBytesOnlyOnATerminal) {
  EXPECT_EQ(ConsoleLineBytes("SORRY", true, true), "\x1b[2mSORRY\x1b[0m\n");
  EXPECT_EQ(ConsoleLineBytes("SORRY", true, false), "SORRY\n");
  // On a terminal 0x01 and 0x7f turn into question marks while 0xe9 passes; elsewhere the bytes
  // stay as they are.
  EXPECT_EQ(ConsoleLineBytes("a\x01\x7f\xe9", false, true), "a??\xe9\n");
  EXPECT_EQ(ConsoleLineBytes("a\x01\x7f\xe9", false, false), "a\x01\x7f\xe9\n");
}

std::string Contents(FILE* f) {
  // Flushes before moving back to the start; reading to the end then leaves the position where the
  // next line is appended.
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) s += static_cast<char>(c);
  return s;
}

TEST(ConsolePrinter, HeldLinesComeOutInOrderOnRelease) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ConsolePrinter printer(out);
  printer.OnConsoleLine(machine, "one", false);
  printer.Hold(true);
  printer.OnConsoleLine(machine, "two", true);
  printer.OnConsoleLine(machine, "three", false);
  EXPECT_EQ(Contents(out), "one\n");
  printer.OnExit(machine, 0);  // the end of the run releases what is held
  EXPECT_EQ(Contents(out), "one\ntwo\nthree\n");
  std::fclose(out);
}

TEST(ConsolePrinter, ALineThatCannotBeWrittenIsAnOutputFault) {
  FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  ResetOutputFaults();
  ConsolePrinter printer(full);
  printer.OnConsoleLine(machine, "EGA/VGAWrong graphics adapter: program terminated.", false);
  printer.OnConsoleLine(machine, "again", false);
  // Two lines fail, yet the printer counts as one fault.
  EXPECT_EQ(OutputFaultCount(), 1);
  std::fclose(full);
  // The count outlives the printer, so it is cleared for later tests too.
  ResetOutputFaults();
}

}  // namespace
