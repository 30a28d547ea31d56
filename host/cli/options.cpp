#include "host/cli/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "host/cli/formula_settings.h"
#include "host/cli/help_text.h"
#include "host/player/key_help.h"
#include "host/process/exit_codes.h"
#include "host/run/decimal_number.h"
#include "host/run/key_script.h"
#include "host/run/message_text.h"
#include "host/run/nearest_name.h"
#include "host/run/option_values.h"
#include "host/run/record_format.h"
#include "host/run/start_point.h"

namespace {

// The key names --keys reads, for its help: "left, right, ..., f12".
std::string JoinedKeyNames() {
  std::string out;
  for (const std::string& name : KeyNames()) out += (out.empty() ? "" : " ") + name;
  return out;
}

// The help's groups, in the order it shows them (the order in which their first option is added).
constexpr const char* kPlaying = "Playing";
constexpr const char* kOwnCurves = "Your own curves";
constexpr const char* kOutputs = "Outputs";
constexpr const char* kMachine = "The emulated PC";
constexpr const char* kInformation = "Information";

// Every value of a choice, spelled once (ChoiceTable, host/run/option_values.h): the adapters and the
// phosphors, which the page takes too, are there; these are the command line's own.
// The registrations as the start-up's refusal line names them.
const ChoiceTable<Registration> kRegistrations{
    {"CGA", Registration::CgaDriver},
    {"EGA/VGA", Registration::EgaVgaDriver},
    {"Herc", Registration::HercDriver},
    {"SansSerif", Registration::SansSerifFont},
};

const ChoiceTable<TerminalChoice> kTerminals{
    {"kitty", TerminalChoice::Kitty}, {"sixel", TerminalChoice::Sixel}, {"blocks", TerminalChoice::Blocks}};

// The ranges of the numbers (the speed's is in host/run/option_values.h).
constexpr NumberRange kRecordScaleRange{1, 4, true};
constexpr NumberRange kWindowScaleRange{1, 8, true};
constexpr NumberRange kCursorDelayRange{0, 1000, true};
constexpr NumberRange kHeapLimitRange{0, 1099511627776.0, true};  // 1 TiB: more than any run takes

template <typename T>
const T& ValueOf(const ChoiceTable<T>& table, const std::string& name) {
  const T* value = ChoiceNamed(table, name);
  return value ? *value : table.front().second;  // always found: the check has passed
}

// The parser takes the next word as the value even when it is an option (--speed --headless):
// that is a forgotten value, not a value.
bool IsOptionWord(const std::string& word) {
  return word.rfind("--", 0) == 0 || word == "-h";
}

std::string MissingBefore(const std::string& word) {
  return "the value is missing before " + word;
}

// A choice: the table's names in any case; the value is turned into the table's own spelling.
template <typename T>
CLI::Validator ChoiceCheck(const ChoiceTable<T>& table) {
  const std::vector<std::string> names = NamesOf(table);
  const CLI::Validator member = CLI::IsMember(names, CLI::ignore_case);
  return CLI::Validator(
      [member, names](std::string& value) {
        if (IsOptionWord(value)) return MissingBefore(value);
        const std::string typed = value;
        if (member(value).empty()) return std::string();
        value = typed;
        std::string why = Quoted(typed) + " is not one of " + Listed(names);
        const std::string near = NearestName(typed, names);
        if (!near.empty()) why += " (did you mean " + near + "?)";
        return why;
      },
      "", "choice");
}

CLI::Validator NumberCheck(NumberRange range) {
  return CLI::Validator(
      [range](std::string& value) {
        if (IsOptionWord(value)) return MissingBefore(value);
        double ignored = 0;
        std::string why;
        return ReadDecimal(value, range, ignored, why) ? std::string() : why;
      },
      "", "number");
}

// For values that are words of their own (--start-at, --keys).
const CLI::Validator kNotAnOption(
    [](std::string& value) { return IsOptionWord(value) ? MissingBefore(value) : std::string(); }, "",
    "word");

// An empty file or directory name would silently mean "no output", and a name that begins with
// - is most likely a forgotten value (--trace --headless): both are usage errors.
const CLI::Validator kOutputPath(
    [](std::string& value) {
      if (value.empty()) return std::string("the name is empty");
      if (value[0] == '-') return MissingBefore(value) + " (write ./" + value + " for a file so named)";
      return std::string();
    },
    "", "output path");

// The recording's format from its file's extension (RecordFormatOf, the recorder's own reading). A
// device or a pipe (/dev/stdout, a FIFO) has no extension to speak of and gets a GIF.
bool ChooseRecordFormat(const std::string& path, RecordFormat& format, std::string& error) {
  std::string why;
  if (RecordFormatOf(path, format, why)) return true;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool noExtension = dot == std::string::npos || (slash != std::string::npos && dot < slash);
  error = "--record: " + Quoted(path) +
          (noExtension ? " has no extension" : " is not a format this program writes") +
          "; a recording's name ends in " + Listed(NamesOf(RecordEndings())) + ", which chooses the format";
  return false;
}

// The one-line message of a parse error. The two errors the parser words for itself (a missing
// value, a value given to a flag) are said again in the words of the rest; an option's own check
// has already worded its message.
std::string UsageMessage(const std::map<std::string, std::string>& wanted, const CLI::ParseError& e) {
  std::string what = e.what();
  const std::string missingTail = " missing";
  const std::string flagTail = " was given a disallowed flag override";
  const size_t colon = what.find(": ");
  if (e.get_name() == "ArgumentMismatch" && colon != std::string::npos && what.size() > missingTail.size() &&
      what.compare(what.size() - missingTail.size(), missingTail.size(), missingTail) == 0) {
    const std::string name = what.substr(0, colon);
    const auto hint = wanted.find(name);
    return name + " needs a value" + (hint == wanted.end() ? "" : ": " + hint->second);
  }
  if (e.get_name() == "ArgumentMismatch" && what.size() > flagTail.size() &&
      what.compare(what.size() - flagTail.size(), flagTail.size(), flagTail) == 0) {
    return "--" + what.substr(0, what.size() - flagTail.size()) + " takes no value";
  }
  return Escaped(what);
}

// The first word the options did not take: an unknown option (with the known one it most likely
// meant) or a stray word.
std::string LeftOverMessage(const CLI::App& app, const std::vector<std::string>& left) {
  // "--" ends the options: what follows it is a word, whatever it looks like.
  const bool afterEnd = left.front() == "--";
  if (afterEnd && left.size() == 1) return "";
  const std::string& word = left[afterEnd ? 1 : 0];
  if (!afterEnd && word.size() > 1 && word[0] == '-') {
    const std::string name = word.substr(0, word.find('='));
    std::vector<std::string> known;
    for (const CLI::Option* opt : app.get_options()) {
      for (const std::string& l : opt->get_lnames()) known.push_back("--" + l);
      for (const std::string& s : opt->get_snames()) known.push_back("-" + s);
    }
    const std::string near = NearestName(name, known);
    return "unknown option " + Escaped(name) +
           (near.empty() ? " (see --help)" : " (did you mean " + near + "?)");
  }
  return "unexpected word " + Quoted(word) +
         ": the programs take options only, each beginning with -- (see --help)";
}

std::vector<HelpGroup> HelpGroups(const CLI::App& app) {
  std::vector<HelpGroup> groups;
  for (const std::string& title : app.get_groups()) {
    HelpGroup g{title, {}};
    for (const CLI::Option* opt :
         app.get_options([&](const CLI::Option* o) { return o->get_group() == title; })) {
      std::string names;
      for (const std::string& s : opt->get_snames()) names += "-" + s + ", ";
      for (const std::string& l : opt->get_lnames()) names += "--" + l + ", ";
      names.resize(names.size() - 2);
      if (!opt->get_type_name().empty()) names += " " + opt->get_type_name();
      g.entries.push_back({names, opt->get_description()});
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

bool Fail(const ProgramInfo& info, const std::string& message, int& exitCode) {
  std::fprintf(stderr, "%s: %s\n", info.name, message.c_str());
  exitCode = kExitBadUsage;
  return false;
}

// --start-at's value, with the command line's message when it points nowhere readable.
bool ReadStartPoint(const std::string& text, StartPoint& out, std::string& error) {
  if (ParseStartPoint(text, out)) return true;
  error = "--start-at: " + Quoted(text) + " is neither a scene number nor a time such as 41.5s or 41500ms";
  return false;
}

// An option's number once the checks have passed (so it reads), or the default when not given.
double CheckedNumber(const std::string& text, NumberRange range, double fallback) {
  double value = fallback;
  std::string ignored;
  if (!text.empty()) ReadDecimal(text, range, value, ignored);
  return value;
}

// The line that refuses a combination of options that cannot mean anything; "" for none.
std::string RefusedCombination(const Settings& s, bool windowScaleGiven, bool terminalGiven) {
  if (!s.headless) return "";
  const char* windowOption = s.fullscreen ? "--fullscreen" : windowScaleGiven ? "--window-scale" : nullptr;
  if (windowOption) {
    return std::string("--headless and ") + windowOption + " cannot go together: --headless opens no window";
  }
  if (terminalGiven) {
    return "--headless and --terminal cannot go together: --headless shows nothing, not even in the terminal";
  }
  return "";
}

}  // namespace

int PrintToStandardOutput(const std::string& text, const ProgramInfo& info, const char* what) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && !std::ferror(stdout)) return 0;
  const int cause = errno;
  std::fprintf(stderr, "%s: cannot write the %s: %s\n", info.name, what,
               cause ? std::strerror(cause) : "write error");
  return kExitOutputFault;
}

bool ParseOptions(int argc, char** argv, const ProgramInfo& info, Settings& s, int& exitCode) {
  CLI::App app{info.description, info.name};
  // Unknown options and stray words are left over for a message of our own (with a suggestion).
  app.allow_extras();
  const Settings defaults;

  // A single-valued option given twice: the last one counts.
  auto single = [](CLI::Option* opt) { return opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast); };
  auto flag = [&](const char* name, bool& target, const char* text, const char* group) {
    return app.add_flag(name, target, text)->disable_flag_override()->group(group);
  };
  // What each option's value may be, for the message when it is missing.
  std::map<std::string, std::string> wanted;
  // defaultText reads after "default": "15", or ": the largest that fits the desktop".
  auto number = [&](const char* name, std::string& text, const char* valueName, NumberRange range,
                    const std::string& what, const std::string& defaultText, const char* group) {
    wanted[name] = "a number, " + RangeText(range);
    return single(
               app.add_option(name, text, what + ", " + RangeText(range) + " (default" + defaultText + ")"))
        ->type_name(valueName)
        ->check(NumberCheck(range))
        ->group(group);
  };
  auto choice = [&](const char* name, std::string& text, const char* valueName, const auto& table,
                    const std::string& what, const std::string& defaultText, const char* group) {
    const std::string options = Listed(NamesOf(table));
    wanted[name] = options;
    return single(app.add_option(name, text, what + ": " + options + " (default" + defaultText + ")"))
        ->type_name(valueName)
        ->transform(ChoiceCheck(table))
        ->group(group);
  };
  auto output = [&](const char* name, std::string& target, const char* valueName, const std::string& what) {
    wanted[name] = std::string("a ") + (std::string(valueName) == "DIR" ? "directory" : "file") + " name";
    return single(app.add_option(name, target, what))
        ->type_name(valueName)
        ->check(kOutputPath)
        ->group(kOutputs);
  };
  auto words = [&](const char* name, std::string& target, const char* valueName, const std::string& what,
                   const std::string& example) {
    wanted[name] = example;
    return single(app.add_option(name, target, what))
        ->type_name(valueName)
        ->check(kNotAnOption)
        ->group(kPlaying);
  };

  // Playing.
  std::string speed, cursorDelay, windowScale, terminal, startAt, keys;
  number("--speed", speed, "F", kSpeedRange, "play the timeline F times faster",
         " " + NumberText(defaults.speed), kPlaying);
  CLI::Option* startAtOption =
      words("--start-at", startAt, "N|TIME",
            "start at scene N, or at a time of the timeline: 41.5s, 41500ms (default: the beginning)",
            "a scene number or a time such as 41.5s or 41500ms");
  flag("--loop", s.loop, "play again from the beginning after the end, until you quit", kPlaying);
  flag("--explore", s.explore, "start in explore mode: you drive the cursor", kPlaying);
  words("--keys", keys, "\"KEYS\"",
        "keys taken as if typed, in words: \"right*3 enter wait:500\". A word is a key's name in any case (" +
            JoinedKeyNames() +
            "), a letter or a digit as typed, any of them as shift+NAME or alt+NAME and followed by *N "
            "for N times (1 to 10000); wait:MS waits MS milliseconds of the timeline; a quoted text types its "
            "characters",
        "key words such as \"right*3 enter\"");
  number("--cursor-delay", cursorDelay, "MS", kCursorDelayRange,
         "milliseconds of the timeline that each step of the gliding cursor takes",
         " " + std::to_string(defaults.cursorDelayMs), kPlaying);
  flag("--headless", s.headless,
       "never open a window and never wait: the run takes a moment (default: a window)", kPlaying);
  flag("--fullscreen", s.fullscreen, "open the window full screen", kPlaying);
  bool noOsd = false;
  flag("--no-osd", noOsd,
       "no on-screen display: the window shows the status line over the bottom of the picture for 2 s "
       "after a key or a pointer move, and while paused",
       kPlaying);
  CLI::Option* windowScaleOption =
      number("--window-scale", windowScale, "N", kWindowScaleRange,
             "first window size: N times the 4:3 picture", ": the largest that fits the desktop", kPlaying);
  CLI::Option* terminalOption =
      choice("--terminal", terminal, "KIND", kTerminals,
             "play in the terminal, even with a desktop or into a pipe, with these pictures",
             ": the window; without a desktop, the best the terminal shows", kPlaying);

  // Your own curves (group kOwnCurves): the options that read formulas are added here.
  FormulaOptionValues formulaValues;
  for (const auto& [name, hint] : AddFormulaOptions(app, info, formulaValues, kOwnCurves)) wanted[name] = hint;

  // Outputs.
  std::string recordScale;
  output("--trace", s.tracePath, "FILE", "write every graphics and console call to FILE as JSON Lines");
  output("--snapshots", s.snapshotDir, "DIR",
         "write a PNG of the screen into DIR whenever a pause begins, and one of the final screen");
  output("--screenshot-dir", s.screenshotDir, "DIR",
         "where the screenshot key (s, F12) saves its PNGs (default: the current directory)");
  output("--record", s.recordPath, "FILE",
         "record the whole run; the name's ending chooses the format: " + Listed(NamesOf(RecordEndings())));
  number("--record-scale", recordScale, "N", kRecordScaleRange,
         "size of the recording: a GIF is N times 640x480 (720x540 with Hercules), a video N times "
         "1440x1080 (1620x1215 with Hercules, made even: 1616x1212 at 1)",
         " " + std::to_string(defaults.recordScale), kOutputs);

  // The emulated PC.
  std::string adapter, phosphor, heapLimit;
  std::vector<std::string> rejected;
  choice("--adapter", adapter, "KIND", AdapterChoices(), "the display adapter installed in the emulated PC",
         " " + NameOfChoice(AdapterChoices(), defaults.adapter), kMachine);
  choice("--phosphor", phosphor, "COLOUR", PhosphorChoices(), "colour of the Hercules monochrome screen",
         " " + NameOfChoice(PhosphorChoices(), defaults.phosphor), kMachine);
  wanted["--reject-driver"] = Listed(NamesOf(kRegistrations));
  app.add_option("--reject-driver", rejected,
                 "make the registration of this driver or font fail, to see the start-up refuse: " +
                     Listed(NamesOf(kRegistrations)) + "; repeatable, one name each time (default: none)")
      ->type_name("NAME")
      ->transform(ChoiceCheck(kRegistrations))
      ->allow_extra_args(false)
      ->group(kMachine);
  number("--heap-limit", heapLimit, "BYTES", kHeapLimitRange, "bytes of heap the emulated program may take",
         ": no limit", kMachine);

  // Information.
  flag("--list-scenes", s.listScenes, "print the scenes (number, start in ms, title) and exit", kInformation);
  app.set_help_flag("-h,--help", "print this help and exit")->group(kInformation);
  app.set_version_flag("--version", std::string(info.name) + " " + DEMO_VERSION, "print the version and exit")
      ->group(kInformation);

  // The information flags answer whatever else the line holds (a bad option beside --help or
  // --version is no reason to withhold either), and take no value.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    for (const std::string_view flag : {"--help", "-h", "--version"}) {
      if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=') {
        return Fail(info, std::string(flag) + " takes no value (see --help)", exitCode);
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      exitCode = PrintToStandardOutput(
          HelpText(info.name, info.description, HelpGroups(app), PlayingKeyHelp(KeyHelpPlace::Desktop),
                   info.explore ? ExploringKeyHelp(info.exploreKeys, KeyHelpPlace::Desktop) : std::vector<KeyHelpLine>{}),
          info, "help");
      return false;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--version") {
      exitCode = PrintToStandardOutput(std::string(info.name) + " " + DEMO_VERSION + "\n", info, "version");
      return false;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    exitCode = PrintToStandardOutput(HelpText(info.name, info.description, HelpGroups(app), PlayingKeyHelp(KeyHelpPlace::Desktop),
                                              info.explore ? ExploringKeyHelp(info.exploreKeys, KeyHelpPlace::Desktop)
                                                           : std::vector<KeyHelpLine>{}), info, "help");
    return false;
  } catch (const CLI::CallForVersion&) {
    exitCode = PrintToStandardOutput(std::string(info.name) + " " + DEMO_VERSION + "\n", info, "version");
    return false;
  } catch (const CLI::ParseError& e) {
    return Fail(info, UsageMessage(wanted, e), exitCode);
  }
  if (const std::vector<std::string> left = app.remaining(); !left.empty()) {
    if (const std::string message = LeftOverMessage(app, left); !message.empty()) {
      return Fail(info, message, exitCode);
    }
  }

  // The checks have passed, so every value reads.
  s.speed = CheckedNumber(speed, kSpeedRange, defaults.speed);
  s.cursorDelayMs = static_cast<int>(CheckedNumber(cursorDelay, kCursorDelayRange, defaults.cursorDelayMs));
  s.windowScale = static_cast<int>(CheckedNumber(windowScale, kWindowScaleRange, defaults.windowScale));
  s.recordScale = static_cast<int>(CheckedNumber(recordScale, kRecordScaleRange, defaults.recordScale));
  s.heapLimit =
      static_cast<long long>(CheckedNumber(heapLimit, kHeapLimitRange, static_cast<double>(defaults.heapLimit)));
  if (!adapter.empty()) s.adapter = ValueOf(AdapterChoices(), adapter);
  if (!phosphor.empty()) s.phosphor = ValueOf(PhosphorChoices(), phosphor);
  if (!terminal.empty()) s.terminal = ValueOf(kTerminals, terminal);
  for (const std::string& r : rejected) s.rejected.push_back(ValueOf(kRegistrations, r));

  s.osd = !noOsd;
  const std::string refused = RefusedCombination(s, windowScaleOption->count() > 0, terminalOption->count() > 0);
  if (!refused.empty()) return Fail(info, refused, exitCode);

  std::string error;
  if (!s.recordPath.empty() && !ChooseRecordFormat(s.recordPath, s.recordFormat, error)) {
    return Fail(info, error, exitCode);
  }
  if (startAtOption->count() > 0 && !ReadStartPoint(startAt, s.startAt, error))
    return Fail(info, error, exitCode);
  if (s.explore && s.startAt.scene > 0) {
    return Fail(info, "--start-at " + std::to_string(s.startAt.scene) +
                          " names a scene, and explore mode has none: give a time (--start-at 5s)",
                exitCode);
  }
  if (!keys.empty() && !ParseKeyScript(keys, s.keys, error)) return Fail(info, error, exitCode);
  if (!ReadFormulaOptions(formulaValues, s, error)) return Fail(info, error, exitCode);
  return true;
}
