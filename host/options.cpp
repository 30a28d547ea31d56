/*
 * Turns the command line into a Settings record in two stages. Options whose value needs no
 * translation are bound straight to fields of the record, while names such as the adapter, and the
 * start point and key script, land in local strings first. Once the parser has accepted the whole
 * line, those strings are converted and stored. Any failure ends with one line on stderr, an exit
 * code and false, and the record may then be partly filled.
 */
#include "host/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>

#include "host/formula_settings.h"

namespace {

// The keys here, and in the three tables below, must match the names ParseOptions admits with
// IsMember: the lookups use at(), which throws on an unknown key, outside the try block.
const std::map<std::string, InstalledAdapter> kAdapters{
    {"cga", InstalledAdapter::Cga},     {"ega", InstalledAdapter::Ega},
    {"ega64", InstalledAdapter::Ega64}, {"hercules", InstalledAdapter::Hercules},
    {"vga", InstalledAdapter::Vga},     {"mcga", InstalledAdapter::Mcga},
    {"none", InstalledAdapter::None},
};

const std::map<std::string, Registration> kRegistrations{
    {"CGA", Registration::CgaDriver},
    {"EGA/VGA", Registration::EgaVgaDriver},
    {"Herc", Registration::HercDriver},
    {"SansSerif", Registration::SansSerifFont},
};

const std::map<std::string, Rgb> kPhosphors{
    {"green", kPhosphorGreen}, {"amber", kPhosphorAmber}, {"white", kPhosphorWhite}};

const std::map<std::string, TerminalChoice> kTerminals{
    {"kitty", TerminalChoice::Kitty}, {"sixel", TerminalChoice::Sixel}, {"blocks", TerminalChoice::Blocks}};

// An empty file or directory name would silently mean "no output", and the parser takes the next
// word as the value even when it is an option (--trace --headless): both are usage errors.
const CLI::Validator kOutputPath(
    [](std::string& value) {
      // The parser takes a non-empty string from a validator as the error and an empty one as
      // acceptance.
      if (value.empty()) return std::string("the name is empty");
      if (value[0] == '-')
        return "the value is missing before " + value + " (write ./" + value + " for a file so named)";
      return std::string();
    },
    "", "output path");

}  // namespace

bool ParseStartPoint(const std::string& text, StartPoint& out, std::string& error) {
  // A scene number, or a time: decimal digits with an optional fraction, then s or ms.
  auto fail = [&]() {
    error = "--start-at: '" + text + "' is neither a scene number nor a time such as 41.5s or 41500ms";
    return false;
  };
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Nine digits at most keep stoi within int (999999999 fits) and leave room for the
  // multiplication by 1000 below.
  if (digits == 0 || digits > 9) return fail();
  if (digits == text.size()) {
    out = StartPoint{std::stoi(text), 0, true};
    if (out.scene < 1) return fail();
    return true;
  }
  // Not all of the text was digits, so rest holds at least one character and rest[0] is valid.
  std::string rest = text.substr(digits);
  long long whole = std::stoll(text.substr(0, digits));
  std::string fraction;
  if (rest[0] == '.') {
    // For "41.5s", rest is ".5s": f stops at 2, the fraction becomes "5" and rest shrinks to the
    // unit "s". A bare dot, as in "41.s", is refused.
    size_t f = 1;
    while (f < rest.size() && rest[f] >= '0' && rest[f] <= '9') ++f;
    fraction = rest.substr(1, f - 1);
    if (fraction.empty()) return fail();
    rest = rest.substr(f);
  }
  long long ms = 0;
  if (rest == "s") {
    // The fraction is padded on the right to count milliseconds: "5" becomes "500", so 41.5s gives
    // 41 * 1000 + 500 = 41500. A fourth digit is refused rather than rounded.
    if (fraction.size() > 3) return fail();
    while (fraction.size() < 3) fraction += '0';
    ms = whole * 1000 + std::stoll(fraction);
  } else if (rest == "ms" && fraction.empty()) {
    ms = whole;
  } else {
    return fail();
  }
  // Scene 0 cannot be confused with a requested scene, because numbers below 1 were refused above.
  out = StartPoint{0, ms, true};
  return true;
}

bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Settings& s, int& exitCode) {
  CLI::App app{info.description, info.name};
  app.set_version_flag("--version", std::string(info.name) + " " + DEMO_VERSION);
  app.footer(
      "Exit codes: 0 played to the end; 1 graphics could not be started; 2 bad options or an output\n"
      "that cannot be written; 74 an output failed during the run; 129 the terminal hung up;\n"
      "130/143 interrupted (SIGINT/SIGTERM); 141 the output was closed; 200 division by zero;\n"
      "203 out of memory; 205 overflow; 207 invalid floating point operation.");

  // The parser keeps references to this string and the other locals below, so they must stay alive
  // until app.parse has returned.
  std::string adapter = "ega";
  app.add_option("--adapter", adapter, "Installed display adapter of the emulated PC")
      ->check(CLI::IsMember({"cga", "ega", "ega64", "hercules", "vga", "mcga", "none"}))
      ->default_str("ega");
  // Each use of the option takes exactly one name, so a following word is not swallowed; repeated
  // uses add up in the vector.
  std::vector<std::string> rejected;
  app.add_option(
         "--reject-driver", rejected,
         "Make the registration of this driver or font fail (repeatable): CGA, EGA/VGA, Herc, SansSerif")
      ->check(CLI::IsMember({"CGA", "EGA/VGA", "Herc", "SansSerif"}))
      ->take_all()
      ->allow_extra_args(false);
  app.add_option("--snapshots", s.snapshotDir, "Write a PNG of the screen into DIR whenever a pause begins")
      ->type_name("DIR")
      ->check(kOutputPath);
  app.add_option("--trace", s.tracePath, "Write every graphics and console call to FILE as JSON Lines")
      ->type_name("FILE")
      ->check(kOutputPath);
  app.add_option("--record", s.recordPath, "Record the whole run as an animated GIF")
      ->type_name("FILE.gif")
      ->check(kOutputPath);
  app.add_option("--record-scale", s.recordScale, "Size multiplier of the GIF recording")
      ->check(CLI::Range(1, 4));
  app.add_flag("--headless", s.headless, "Never open a window and never wait");
  app.add_flag("--fullscreen", s.fullscreen, "Open the window full screen");
  app.add_option("--window-scale", s.windowScale, "First window size as a multiple of the 4:3 picture")
      ->check(CLI::Range(1, 8));
  std::string phosphor = "green";
  app.add_option("--phosphor", phosphor, "Colour of the Hercules monochrome screen")
      ->check(CLI::IsMember({"green", "amber", "white"}))
      ->default_str("green");
  // The lower bound keeps the speed above zero, so that a length of timeline can be divided by it:
  // at 0.01, 1000 ms last 100 seconds.
  app.add_option("--speed", s.speed, "Play the timeline F times faster")->check(CLI::Range(0.01, 10000.0));
  app.add_option("--cursor-delay", s.cursorDelayMs, "Milliseconds of timeline per cursor step")
      ->check(CLI::Range(0, 1000));
  std::string terminal;
  app.add_option("--terminal", terminal, "Play in the terminal with this protocol: kitty, sixel, blocks")
      ->check(CLI::IsMember({"kitty", "sixel", "blocks"}));
  app.add_option("--heap-limit", s.heapLimit, "Bytes of heap the emulated program may take")
      ->check(CLI::Range(0LL, 1LL << 40));

  std::string startAt;
  app.add_option("--start-at", startAt, "Start at scene N, or at a time (41.5s, 41500ms)");
  app.add_flag("--loop", s.loop, "Play again from the beginning after the end, until quit");
  std::string keys;
  app.add_option("--keys", keys, "Keys taken as if typed (see the README)");
  app.add_flag("--list-scenes", s.listScenes, "Print the scenes (number, start in ms, title) and exit");
  app.add_flag("--explore", s.explore, "Start in explore mode: drive the cursor yourself");
  FormulaOptionValues formulaValues;
  AddFormulaOptions(app, info, formulaValues);

  // Help and version requests are themselves kinds of ParseError, so they must be caught before
  // it; otherwise they would be reported as usage errors. For these two, app.exit prints the text
  // and returns the code.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    exitCode = app.exit(e);
    return false;
  } catch (const CLI::CallForVersion& e) {
    exitCode = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // A parser message may span several lines; joining them keeps the report to one.
    for (char& c : what) {
      if (c == '\n') c = ' ';
    }
    std::fprintf(stderr, "%s: %s (see --help)\n", info.name, what.c_str());
    exitCode = kExitBadUsage;
    return false;
  }

  // at() finds its key here: the value is either the default or one that IsMember let through.
  s.adapter = kAdapters.at(adapter);
  for (const auto& r : rejected) s.rejected.push_back(kRegistrations.at(r));
  s.phosphor = kPhosphors.at(phosphor);
  // An empty string means the option was not given, and the record keeps the terminal choice it
  // came with.
  if (!terminal.empty()) s.terminal = kTerminals.at(terminal);
  std::string error;
  if (!startAt.empty() && !ParseStartPoint(startAt, s.startAt, error)) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    exitCode = kExitBadUsage;
    return false;
  }
  if (!keys.empty() && !ParseKeyScript(keys, s.keys, error)) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    exitCode = kExitBadUsage;
    return false;
  }
  if (!ReadFormulaOptions(formulaValues, s, error)) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    exitCode = kExitBadUsage;
    return false;
  }
  return true;
}
