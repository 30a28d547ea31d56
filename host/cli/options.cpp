#include "host/cli/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "host/cli/formula_settings.h"
#include "host/cli/help_text.h"
#include "host/cli/option_kinds.h"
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


// The options' values as typed, read into the settings once every check has passed, and the
// options whose presence the later checks ask about.
struct TypedValues {
  std::string speed, cursorDelay, windowScale, terminal, startAt, keys;
  bool noOsd = false;
  FormulaOptionValues formulas;
  std::string recordScale;
  std::string adapter, phosphor, heapLimit;
  std::vector<std::string> rejected;
  CLI::Option* startAtOption = nullptr;
  CLI::Option* windowScaleOption = nullptr;
  CLI::Option* terminalOption = nullptr;
};

// The options, group by group in the order --help shows them (a group's place is that of its
// first option).
void AddPlayingOptions(OptionKinds& add, Settings& s, TypedValues& typed) {
  const Settings defaults;
  add.Number("--speed", typed.speed, "F", kSpeedRange, "play the timeline F times faster",
             " " + NumberText(defaults.speed), kPlaying);
  typed.startAtOption =
      add.Words("--start-at", typed.startAt, "N|TIME",
                "start at scene N, or at a time of the timeline: 41.5s, 41500ms (default: the beginning)",
                "a scene number or a time such as 41.5s or 41500ms", kPlaying);
  add.Flag("--loop", s.loop, "play again from the beginning after the end, until you quit", kPlaying);
  add.Flag("--explore", s.explore, "start in explore mode: you drive the cursor", kPlaying);
  add.Words("--keys", typed.keys, "\"KEYS\"",
            "keys taken as if typed, in words: \"right*3 enter wait:500\". A word is a key's name in any case (" +
                JoinedKeyNames() +
                "), a letter or a digit as typed, any of them as shift+NAME or alt+NAME and followed by *N "
                "for N times (1 to 10000); wait:MS waits MS milliseconds of the timeline; a quoted text types its "
                "characters",
            "key words such as \"right*3 enter\"", kPlaying);
  add.Number("--cursor-delay", typed.cursorDelay, "MS", kCursorDelayRange,
             "milliseconds of the timeline that each step of the gliding cursor takes",
             " " + std::to_string(defaults.cursorDelayMs), kPlaying);
  add.Flag("--headless", s.headless,
           "never open a window and never wait: the run takes a moment (default: a window)", kPlaying);
  add.Flag("--fullscreen", s.fullscreen, "open the window full screen", kPlaying);
  add.Flag("--no-osd", typed.noOsd,
           "no on-screen display: the window shows the status line over the bottom of the picture for 2 s "
           "after a key or a pointer move, and while paused",
           kPlaying);
  typed.windowScaleOption =
      add.Number("--window-scale", typed.windowScale, "N", kWindowScaleRange,
                 "first window size: N times the 4:3 picture", ": the largest that fits the desktop", kPlaying);
  typed.terminalOption =
      add.Choice("--terminal", typed.terminal, "KIND", NamesOf(kTerminals),
                 "play in the terminal, even with a desktop or into a pipe, with these pictures",
                 ": the window; without a desktop, the best the terminal shows", kPlaying);
}

void AddOutputOptions(OptionKinds& add, Settings& s, TypedValues& typed) {
  const Settings defaults;
  add.Output("--trace", s.tracePath, "FILE", "write every graphics and console call to FILE as JSON Lines", kOutputs);
  add.Output("--snapshots", s.snapshotDir, "DIR",
             "write a PNG of the screen into DIR whenever a pause begins, and one of the final screen", kOutputs);
  add.Output("--screenshot-dir", s.screenshotDir, "DIR",
             "where the screenshot key (s, F12) saves its PNGs (default: the current directory)", kOutputs);
  add.Output("--record", s.recordPath, "FILE",
             "record the whole run; the name's ending chooses the format: " + Listed(NamesOf(RecordEndings())),
             kOutputs);
  add.Number("--record-scale", typed.recordScale, "N", kRecordScaleRange,
             "size of the recording: a GIF is N times 640x480 (720x540 with Hercules), a video N times "
             "1440x1080 (1620x1215 with Hercules, made even: 1616x1212 at 1)",
             " " + std::to_string(defaults.recordScale), kOutputs);
}

void AddMachineOptions(OptionKinds& add, TypedValues& typed) {
  const Settings defaults;
  add.Choice("--adapter", typed.adapter, "KIND", NamesOf(AdapterChoices()),
             "the display adapter installed in the emulated PC",
             " " + NameOfChoice(AdapterChoices(), defaults.adapter), kMachine);
  add.Choice("--phosphor", typed.phosphor, "COLOUR", NamesOf(PhosphorChoices()),
             "colour of the Hercules monochrome screen", " " + NameOfChoice(PhosphorChoices(), defaults.phosphor),
             kMachine);
  add.RepeatedChoice("--reject-driver", typed.rejected, "NAME", NamesOf(kRegistrations),
                     "make the registration of this driver or font fail, to see the start-up refuse: " +
                         Listed(NamesOf(kRegistrations)) + "; repeatable, one name each time (default: none)",
                     kMachine);
  add.Number("--heap-limit", typed.heapLimit, "BYTES", kHeapLimitRange, "bytes of heap the emulated program may take",
             ": no limit", kMachine);
}

void AddInformationOptions(CLI::App& app, OptionKinds& add, const ProgramInfo& info, Settings& s) {
  add.Flag("--list-scenes", s.listScenes, "print the scenes (number, start in ms, title) and exit", kInformation);
  app.set_help_flag("-h,--help", "print this help and exit")->group(kInformation);
  app.set_version_flag("--version", std::string(info.name) + " " + DEMO_VERSION, "print the version and exit")
      ->group(kInformation);
}

int PrintHelp(const CLI::App& app, const ProgramInfo& info) {
  return PrintToStandardOutput(
      HelpText(info.name, info.description, HelpGroups(app), PlayingKeyHelp(KeyHelpPlace::Desktop),
               info.explore ? ExploringKeyHelp(info.exploreKeys, KeyHelpPlace::Desktop) : std::vector<KeyHelpLine>{}),
      info, "help");
}

int PrintVersion(const ProgramInfo& info) {
  return PrintToStandardOutput(std::string(info.name) + " " + DEMO_VERSION + "\n", info, "version");
}

// The information flags answer whatever else the line holds (a bad option beside --help or
// --version is no reason to withhold either), and take no value. True when the line asked for
// one of them: answered (exit 0, or 74 when it could not be written) or refused (a value given).
bool AnsweredInformation(int argc, char** argv, const CLI::App& app, const ProgramInfo& info, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    for (const std::string_view flag : {"--help", "-h", "--version"}) {
      if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=') {
        Fail(info, std::string(flag) + " takes no value (see --help)", exitCode);
        return true;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      exitCode = PrintHelp(app, info);
      return true;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--version") {
      exitCode = PrintVersion(info);
      return true;
    }
  }
  return false;
}

// The parser's run over the line: true when every option and value passed its check; else the
// help or version it was asked for, or one line that says what is wrong (exit 2).
bool ParsedLine(CLI::App& app, const std::map<std::string, std::string>& wanted, int argc, char** argv,
                const ProgramInfo& info, int& exitCode) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    exitCode = PrintHelp(app, info);
    return false;
  } catch (const CLI::CallForVersion&) {
    exitCode = PrintVersion(info);
    return false;
  } catch (const CLI::ParseError& e) {
    return Fail(info, UsageMessage(wanted, e), exitCode);
  }
  if (const std::vector<std::string> left = app.remaining(); !left.empty()) {
    if (const std::string message = LeftOverMessage(app, left); !message.empty()) {
      return Fail(info, message, exitCode);
    }
  }
  return true;
}

// The checked values into the settings: every one reads, as its check has passed.
void ReadCheckedValues(const TypedValues& typed, Settings& s) {
  const Settings defaults;
  s.speed = CheckedNumber(typed.speed, kSpeedRange, defaults.speed);
  s.cursorDelayMs = static_cast<int>(CheckedNumber(typed.cursorDelay, kCursorDelayRange, defaults.cursorDelayMs));
  s.windowScale = static_cast<int>(CheckedNumber(typed.windowScale, kWindowScaleRange, defaults.windowScale));
  s.recordScale = static_cast<int>(CheckedNumber(typed.recordScale, kRecordScaleRange, defaults.recordScale));
  s.heapLimit = static_cast<long long>(
      CheckedNumber(typed.heapLimit, kHeapLimitRange, static_cast<double>(defaults.heapLimit)));
  if (!typed.adapter.empty()) s.adapter = ValueOf(AdapterChoices(), typed.adapter);
  if (!typed.phosphor.empty()) s.phosphor = ValueOf(PhosphorChoices(), typed.phosphor);
  if (!typed.terminal.empty()) s.terminal = ValueOf(kTerminals, typed.terminal);
  for (const std::string& r : typed.rejected) s.rejected.push_back(ValueOf(kRegistrations, r));
  s.osd = !typed.noOsd;
}

// What only the whole line can say: options that cannot go together, and the values read only
// now (the recording's format, the start point, the keys, the formulas). False with one line.
bool ReadTogether(const TypedValues& typed, Settings& s, std::string& error) {
  error = RefusedCombination(s, typed.windowScaleOption->count() > 0, typed.terminalOption->count() > 0);
  if (!error.empty()) return false;
  if (!s.recordPath.empty() && !ChooseRecordFormat(s.recordPath, s.recordFormat, error)) return false;
  if (typed.startAtOption->count() > 0 && !ReadStartPoint(typed.startAt, s.startAt, error)) return false;
  if (s.explore && s.startAt.scene > 0) {
    error = "--start-at " + std::to_string(s.startAt.scene) +
            " names a scene, and explore mode has none: give a time (--start-at 5s)";
    return false;
  }
  if (!typed.keys.empty() && !ParseKeyScript(typed.keys, s.keys, error)) return false;
  return ReadFormulaOptions(typed.formulas, s, error);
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
  OptionKinds add(app);
  TypedValues typed;
  AddPlayingOptions(add, s, typed);
  // Your own curves: the options that read formulas, of the kinds the program takes.
  for (const auto& [name, hint] : AddFormulaOptions(app, info, typed.formulas, kOwnCurves)) add.wanted[name] = hint;
  AddOutputOptions(add, s, typed);
  AddMachineOptions(add, typed);
  AddInformationOptions(app, add, info, s);

  if (AnsweredInformation(argc, argv, app, info, exitCode)) return false;
  if (!ParsedLine(app, add.wanted, argc, argv, info, exitCode)) return false;
  ReadCheckedValues(typed, s);
  std::string error;
  if (!ReadTogether(typed, s, error)) return Fail(info, error, exitCode);
  return true;
}
