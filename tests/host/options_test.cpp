/*
 * Checks how ParseOptions turns a command line into Settings, or into an exit code when the
 * program should not run. Every test goes through Parse, which builds an argv like the one main
 * receives and returns the verdict, the code and the settings together. Accepted lines are judged
 * by their settings; usage errors must give code 2, and help and version code 0.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ProgramInfo kInfo{"lintarshow", "test program", nullptr};

struct Parsed {
  bool run;
  int code;
  Settings settings;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken, since an insertion moves the strings
  // that argv points into.
  args.insert(args.begin(), "lintarshow");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // argv ends with a null pointer as in main, and argc, taken from args, does not count it.
  argv.push_back(nullptr);
  // The code starts at -1, which is neither 0 nor 2, so a parser that stops without setting it
  // fails the tests.
  Parsed p{false, -1, {}};
  p.run = ParseOptions(static_cast<int>(args.size()), argv.data(), kInfo, p.settings, p.code);
  return p;
}

TEST(Options, NoOptionPlaysTheDefaultMachine) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.run);
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Ega);
  EXPECT_TRUE(p.settings.rejected.empty());
  EXPECT_EQ(p.settings.tracePath, "");
  EXPECT_EQ(p.settings.snapshotDir, "");
  EXPECT_FALSE(p.settings.headless);
  EXPECT_EQ(p.settings.phosphor, kPhosphorGreen);
}

TEST(Options, EveryAdapterName) {
  const std::pair<const char*, InstalledAdapter> cases[] = {
      {"cga", InstalledAdapter::Cga},     {"ega", InstalledAdapter::Ega},
      {"ega64", InstalledAdapter::Ega64}, {"hercules", InstalledAdapter::Hercules},
      {"vga", InstalledAdapter::Vga},     {"mcga", InstalledAdapter::Mcga},
      {"none", InstalledAdapter::None},
  };
  for (const auto& [name, adapter] : cases) {
    const Parsed p = Parse({"--adapter", name});
    ASSERT_TRUE(p.run) << name;
    EXPECT_EQ(p.settings.adapter, adapter) << name;
    // The name that selects an adapter is also the name reported for it.
    EXPECT_EQ(InstalledAdapterName(adapter), name);
  }
}

TEST(Options, OutputsAndRepeatedRejections) {
  // Mixes both spellings of a value, as the next argument and after an equals sign, and repeats
  // one option.
  const Parsed p =
      Parse({"--trace", "t.jsonl", "--snapshots=shots", "--reject-driver", "EGA/VGA", "--reject-driver",
             "SansSerif", "--headless", "--phosphor", "amber", "--adapter=hercules"});
  ASSERT_TRUE(p.run);
  EXPECT_EQ(p.settings.tracePath, "t.jsonl");
  EXPECT_EQ(p.settings.snapshotDir, "shots");
  // Repeated rejections add up in the order given, whereas a second --adapter is a usage error.
  EXPECT_EQ(p.settings.rejected,
            (std::vector<Registration>{Registration::EgaVgaDriver, Registration::SansSerifFont}));
  EXPECT_TRUE(p.settings.headless);
  EXPECT_EQ(p.settings.phosphor, kPhosphorAmber);
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Hercules);
}

TEST(Options, UsageErrorsEndWithCodeTwo) {
  // An option is not taken as the value of the one before it: "--snapshots --headless" lacks a
  // directory. An empty value is refused as well, and so is a value given to a plain switch.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"stray"},
      {"--adapter"},
      {"--adapter", "pcjr"},
      {"--adapter", "cga", "--adapter", "ega"},
      {"--reject-driver", "VGA"},
      {"--reject-driver", "CGA", "Herc"},
      {"--trace"},
      {"--trace", ""},
      {"--snapshots", ""},
      {"--snapshots", "--headless"},
      {"--trace", "--adapter", "cga"},
      {"--record", "-x"},
      {"--phosphor", "blue"},
      {"--speed", "0"},
      {"--cursor-delay", "-1"},
      {"--window-scale", "x"},
      {"--headless=maybe"},
  };
  for (const auto& args : cases) {
    const Parsed p = Parse(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(p.run) << joined;
    EXPECT_EQ(p.code, 2) << joined;
  }
}

TEST(Options, HelpAndVersionEndWithCodeZero) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    testing::internal::CaptureStdout();
    const Parsed p = Parse({flag});
    // Ends the capture before the checks, so that their failure messages reach the real output.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(p.run) << flag;
    EXPECT_EQ(p.code, 0) << flag;
    EXPECT_NE(out.find("lintarshow"), std::string::npos) << flag;
  }
}

}  // namespace
