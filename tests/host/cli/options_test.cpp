/*
 * Feeds command lines to ParseOptions and checks the settings, the exit code and what is printed.
 * Parse here builds the argv, captures standard error and returns it all in a Parsed. A false run
 * means that the program should end with the given code: 0 after --help and --version,
 * kExitBadUsage after a refusal. Accepted input is checked setting by setting, refusals by the
 * fragment of the message that tells the user what was wanted.
 */
#include "host/cli/options.h"
#include "host/process/exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets no formula pointers, so these tests cover the options a program has without curves or
// equations.
const ProgramInfo kInfo{"lintarshow", "Shows a test program.", nullptr};

struct Parsed {
  bool run;
  int code;
  Settings settings;
  std::string error;  // what went to standard error
};

// The strings in args own the characters argv points to, so the name is inserted before any
// pointer is taken. Standard error is captured only around the call, and standard output is left
// to the tests that need it.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "lintarshow");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Parsed p{false, -1, {}, {}};
  testing::internal::CaptureStderr();
  p.run = ParseOptions(static_cast<int>(args.size()), argv.data(), kInfo, p.settings, p.code);
  p.error = testing::internal::GetCapturedStderr();
  return p;
}

// Gives failure messages the command line of the case, as the loops run many cases through the
// same checks.
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& a : args) joined += a + " ";
  return joined;
}

TEST(Options, NoOptionPlaysTheDefaultMachine) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.run);
  const Settings defaults;
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Ega);
  EXPECT_TRUE(p.settings.rejected.empty());
  EXPECT_EQ(p.settings.tracePath, "");
  EXPECT_EQ(p.settings.snapshotDir, "");
  EXPECT_FALSE(p.settings.headless);
  EXPECT_EQ(p.settings.phosphor, kPhosphorGreen);
  EXPECT_EQ(p.settings.speed, 1.0);
  EXPECT_EQ(p.settings.cursorDelayMs, kDefaultCursorDelayMs);
  // 0 lies outside the 1 to 8 that --window-scale accepts, so it cannot be confused with a scale
  // that was typed.
  EXPECT_EQ(p.settings.windowScale, 0);
  EXPECT_EQ(p.settings.recordScale, 1);
  // -1 stands apart from 0, which --heap-limit accepts as a real limit.
  EXPECT_EQ(p.settings.heapLimit, -1);
  EXPECT_EQ(p.settings.terminal, TerminalChoice::Auto);
  EXPECT_EQ(p.error, "");
}

// Every adapter by the name the README gives it, in any case; the name the rest of the system
// prints for it is the same one.
TEST(Options, EveryAdapterNameInAnyCase) {
  const std::pair<const char*, InstalledAdapter> cases[] = {
      {"cga", InstalledAdapter::Cga},     {"EGA", InstalledAdapter::Ega},
      {"Ega64", InstalledAdapter::Ega64}, {"hercules", InstalledAdapter::Hercules},
      {"VGA", InstalledAdapter::Vga},     {"mCGA", InstalledAdapter::Mcga},
      {"None", InstalledAdapter::None},
  };
  for (const auto& [name, adapter] : cases) {
    const Parsed p = Parse({"--adapter", name});
    ASSERT_TRUE(p.run) << name << ": " << p.error;
    EXPECT_EQ(p.settings.adapter, adapter) << name;
    std::string lower = name;
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The table's spelling in lower case has to be the printed name, so "mCGA" must come back as
    // "mcga".
    EXPECT_EQ(InstalledAdapterName(adapter), lower);
  }
}

TEST(Options, ChoicesInAnyCaseAndRepeatedRejectionsAddUp) {
  // Mixes the two ways of giving a value, "--option value" and "--option=value", which have to
  // mean the same.
  const Parsed p =
      Parse({"--trace", "t.jsonl", "--snapshots=shots", "--reject-driver", "ega/vga", "--reject-driver",
             "SANSSERIF", "--reject-driver=herc", "--headless", "--phosphor", "Amber", "--adapter=Hercules"});
  ASSERT_TRUE(p.run) << p.error;
  EXPECT_EQ(p.settings.tracePath, "t.jsonl");
  EXPECT_EQ(p.settings.snapshotDir, "shots");
  // Each --reject-driver adds to the list, and the order typed is kept. Most other options with a
  // value replace the earlier one instead.
  EXPECT_EQ(p.settings.rejected,
            (std::vector<Registration>{Registration::EgaVgaDriver, Registration::SansSerifFont,
                                       Registration::HercDriver}));
  EXPECT_TRUE(p.settings.headless);
  EXPECT_EQ(p.settings.phosphor, kPhosphorAmber);
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Hercules);

  EXPECT_EQ(Parse({"--terminal", "SIXEL"}).settings.terminal, TerminalChoice::Sixel);
}

TEST(Options, TheLastOfASingleValuedOptionCounts) {
  // A repeated option is no error: the later value replaces the earlier, and a second --headless
  // changes nothing.
  const Parsed p = Parse({"--speed",
                          "4",
                          "--speed",
                          "8",
                          "--adapter",
                          "cga",
                          "--adapter",
                          "vga",
                          "--trace",
                          "a",
                          "--trace",
                          "b",
                          "--cursor-delay",
                          "1",
                          "--cursor-delay=2",
                          "--phosphor",
                          "white",
                          "--phosphor",
                          "green",
                          "--headless",
                          "--headless",
                          "--start-at",
                          "2",
                          "--start-at",
                          "3s"});
  ASSERT_TRUE(p.run) << p.error;
  EXPECT_EQ(p.settings.speed, 8.0);
  EXPECT_EQ(p.settings.adapter, InstalledAdapter::Vga);
  EXPECT_EQ(p.settings.tracePath, "b");
  EXPECT_EQ(p.settings.cursorDelayMs, 2);
  EXPECT_EQ(p.settings.phosphor, kPhosphorGreen);
  EXPECT_TRUE(p.settings.headless);
  // "2" is a scene number and "3s" a time. The later one has to replace the whole setting, so the
  // scene goes back to 0 instead of staying 2 beside the 3000 ms.
  EXPECT_EQ(p.settings.startAt.ms, 3000);
  EXPECT_EQ(p.settings.startAt.scene, 0);
}

// Numbers are read as decimals: a leading zero is not octal, a point is allowed where the value
// is whole, and the ends of every range are in it.
TEST(Options, NumbersAreDecimal) {
  // One of the two member pointers is set in each case and tells which field the option fills; the
  // other is null.
  struct Case {
    std::vector<std::string> args;
    double Settings::*real;
    int Settings::*whole;
    double want;
  };
  // Read as octal, "010" would be 8 and "08" would not be a number at all; as decimals they are 10
  // and 8. "2.0" passes for a whole number, while "2.5" is refused in the usage errors below.
  const Case cases[] = {
      {{"--speed", "0.01"}, &Settings::speed, nullptr, 0.01},
      {{"--speed", "10000"}, &Settings::speed, nullptr, 10000},
      {{"--speed", "007.50"}, &Settings::speed, nullptr, 7.5},
      {{"--speed", ".5"}, &Settings::speed, nullptr, 0.5},
      {{"--cursor-delay", "010"}, nullptr, &Settings::cursorDelayMs, 10},
      {{"--cursor-delay", "08"}, nullptr, &Settings::cursorDelayMs, 8},
      {{"--cursor-delay", "0"}, nullptr, &Settings::cursorDelayMs, 0},
      {{"--cursor-delay", "1000"}, nullptr, &Settings::cursorDelayMs, 1000},
      {{"--window-scale", "2.0"}, nullptr, &Settings::windowScale, 2},
      {{"--window-scale", "8"}, nullptr, &Settings::windowScale, 8},
      {{"--record-scale", "04"}, nullptr, &Settings::recordScale, 4},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_TRUE(p.run) << Joined(c.args) << p.error;
    // The conditional turns an int field into double, so both kinds compare with want. The whole
    // numbers used here are exact as doubles.
    EXPECT_EQ(c.real ? p.settings.*c.real : p.settings.*c.whole, c.want) << Joined(c.args);
  }
  // 1099511627776 is 2 to the 40th, which does not fit in 32 bits, so the limit must be held and
  // parsed in a wider type.
  EXPECT_EQ(Parse({"--heap-limit", "1099511627776"}).settings.heapLimit, 1099511627776LL);
  EXPECT_EQ(Parse({"--heap-limit", "0"}).settings.heapLimit, 0);
}

TEST(Options, RecordFormatFromTheExtension) {
  // Only the extension of the last path part counts, in any case: "a.b/run.WebM" is WebM in spite
  // of the dot in the directory. By the same rule "dir.d/run" is refused further down as having no
  // extension.
  const std::pair<const char*, RecordFormat> cases[] = {
      {"run.gif", RecordFormat::Gif},     {"RUN.GIF", RecordFormat::Gif},
      {"out/run.mp4", RecordFormat::Mp4}, {"a.b/run.WebM", RecordFormat::Webm},
      {"/dev/null", RecordFormat::Gif},  // a device has no format of its own
  };
  for (const auto& [path, format] : cases) {
    const Parsed p = Parse({"--record", path});
    ASSERT_TRUE(p.run) << path << ": " << p.error;
    EXPECT_EQ(p.settings.recordFormat, format) << path;
    // The path itself is kept as typed; the case is ignored only for finding the format.
    EXPECT_EQ(p.settings.recordPath, path);
  }
}

// Every refusal: exit code 2, one line on standard error that names the program and says what
// was wanted.
TEST(Options, UsageErrorsSayWhatWasWanted) {
  // A word with a leading dash is judged by the option before it: "-1" after --cursor-delay is a
  // number out of range, while "-x" after --record means that the value is missing. Options that
  // exclude each other are refused in either order, and a bad later value is refused even after a
  // good one, as in "--speed 4 --speed 0x10".
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--adaptor", "ega"}, "unknown option --adaptor (did you mean --adapter?)"},
      {{"--cursor-dealy=3"}, "unknown option --cursor-dealy (did you mean --cursor-delay?)"},
      {{"stray"}, "unexpected word 'stray'"},
      {{"--adapter"}, "--adapter needs a value: cga, ega, ega64, hercules, vga, mcga or none"},
      {{"--adapter", "pcjr"}, "--adapter: 'pcjr' is not one of cga, ega, ega64, hercules, vga, mcga or none"},
      {{"--adapter", "--headless"}, "--adapter: the value is missing before --headless"},
      {{"--reject-driver", "VGA"}, "'VGA' is not one of CGA, EGA/VGA, Herc or SansSerif"},
      {{"--reject-driver", "CGA", "Herc"}, "unexpected word 'Herc'"},
      {{"--trace"}, "--trace needs a value: a file name"},
      {{"--trace", ""}, "--trace: the name is empty"},
      {{"--snapshots", "--headless"}, "the value is missing before --headless"},
      {{"--record", "-x"}, "the value is missing before -x (write ./-x for a file so named)"},
      {{"--record", "run.avi"}, "'run.avi' is not a format this program writes"},
      {{"--record", "dir.d/run"}, "'dir.d/run' has no extension"},
      {{"--phosphor", "blue"}, "'blue' is not one of green, amber or white"},
      {{"--speed", "nan"}, "--speed: 'nan' is not a number (0.01 to 10000)"},
      {{"--speed", "0"}, "--speed: '0' is out of range (0.01 to 10000)"},
      {{"--speed", "4", "--speed", "0x10"}, "'0x10' is not a number"},
      {{"--cursor-delay", "-1"}, "--cursor-delay: '-1' is out of range (0 to 1000)"},
      {{"--window-scale", "2.5"}, "--window-scale: '2.5' is not a whole number (1 to 8)"},
      {{"--headless=maybe"}, "--headless takes no value"},
      {{"--headless", "--fullscreen"}, "--headless and --fullscreen cannot go together"},
      {{"--window-scale", "2", "--headless"}, "--headless and --window-scale cannot go together"},
      {{"--headless", "--terminal", "kitty"}, "--headless and --terminal cannot go together"},
      {{"--start-at", ""}, "--start-at: '' is neither a scene number nor a time"},
      {{"--keys", "--headless"}, "--keys: the value is missing before --headless"},
  };
  for (const auto& [args, fragment] : cases) {
    const Parsed p = Parse(args);
    EXPECT_FALSE(p.run) << Joined(args);
    EXPECT_EQ(p.code, kExitBadUsage) << Joined(args);
    // A match at position 0 means that the message starts with the program name.
    EXPECT_EQ(p.error.rfind("lintarshow: ", 0), 0u) << Joined(args) << p.error;
    EXPECT_NE(p.error.find(fragment), std::string::npos) << Joined(args) << ": " << p.error;
    // The first line end has to be the last character, so there is exactly one line. On empty text
    // both sides would be npos and agree, but the two checks above fail then.
    EXPECT_EQ(p.error.find('\n'), p.error.size() - 1) << Joined(args) << ": one line: " << p.error;
  }
}

TEST(Options, ControlCharactersInWhatWasTypedStayOnOneLine) {
  // Control characters come back as visible escapes, so a newline in a typed word cannot split the
  // message in two.
  EXPECT_EQ(
      Parse({"--adapter", "e\nga\x1b"}).error,
      "lintarshow: --adapter: 'e\\nga\\x1b' is not one of cga, ega, ega64, hercules, vga, mcga or none\n");
  // The unknown name is cut at the equals sign, and the suggestion is still found with a control
  // character in the name.
  EXPECT_EQ(Parse({"--ad\napter=x"}).error,
            "lintarshow: unknown option --ad\\napter (did you mean --adapter?)\n");
  // A raw escape byte would let the typed word send a control sequence to the terminal.
  EXPECT_EQ(Parse({"\x1b[2J"}).error.find('\x1b'), std::string::npos);
}

TEST(Options, HelpShowsTheGroupsInOrderWithEveryOption) {
  // Standard output is captured here and standard error inside Parse; Google Test keeps the two
  // captures apart, so they may overlap.
  testing::internal::CaptureStdout();
  const Parsed p = Parse({"--help"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(out.rfind("Shows a test program.\n", 0), 0u) << out;
  // Each search starts where the last part was found, so a part that is present but too early
  // counts as missing.
  size_t at = 0;
  for (const char* part :
       {"Playing:", "--speed F", "--cursor-delay MS", "(default 15)", "Outputs:", "--record FILE",
        "The emulated PC:", "--adapter KIND", "(default ega)", "Information:", "-h, --help",
        "Keys while playing", "Space", "Exit codes:", "207"}) {
    const size_t found = out.find(part, at);
    // Has to stop the test: going on with npos as the start would make all later searches fail
    // too.
    ASSERT_NE(found, std::string::npos) << part << " missing or out of order in:\n" << out;
    at = found;
  }
}

TEST(Options, VersionEndsWithCodeZero) {
  testing::internal::CaptureStdout();
  const Parsed p = Parse({"--version"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.code, 0);
  EXPECT_EQ(out.rfind("lintarshow ", 0), 0u) << out;
  // The version is a single line, ended by the only newline.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

}  // namespace
