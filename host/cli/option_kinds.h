// The kinds of option the command line is made of: a flag, a number in a range, a choice from a
// list of names, an output's name and a word of its own (a start point, keys). Each kind adds its
// option to the parser with the check its values pass and the help text in the kind's wording,
// and notes what a value of it should be, for the message when the value is missing ("--speed
// needs a value: a number, 0.01 to 10000").
//
// Usage (ParseOptions, host/cli/options.cpp):
//   CLI::App app{...};  OptionKinds add(app);
//   add.Number("--speed", speed, "F", kSpeedRange, "play the timeline F times faster", " 1", "Playing");
//   add.Choice("--adapter", adapter, "KIND", NamesOf(AdapterChoices()), "the display adapter", " EGA", group);
//   ... app.parse(argc, argv) ...   add.wanted.at("--speed")   // "a number, 0.01 to 10000"
//
// Every value is checked as the parser takes it: a word that is an option (--speed --loop) is a
// forgotten value, a choice is any case of one of its names (and is turned into the name's own
// spelling), a number is a plain decimal in its range (host/run/decimal_number.h), and an output's
// name is neither empty nor begins with -.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>
#include <vector>

#include "host/run/decimal_number.h"

class OptionKinds {
 public:
  explicit OptionKinds(CLI::App& app) : app_(app) {}

  // A flag that takes no value (--loop=yes is refused).
  CLI::Option* Flag(const char* name, bool& target, const char* text, const char* group);
  // defaultText reads after "default": " 15", or ": the largest that fits the desktop".
  CLI::Option* Number(const char* name, std::string& text, const char* valueName, NumberRange range,
                      const std::string& what, const std::string& defaultText, const char* group);
  CLI::Option* Choice(const char* name, std::string& text, const char* valueName,
                      const std::vector<std::string>& names, const std::string& what,
                      const std::string& defaultText, const char* group);
  // A choice given once for each value (--reject-driver CGA --reject-driver Herc).
  CLI::Option* RepeatedChoice(const char* name, std::vector<std::string>& texts, const char* valueName,
                              const std::vector<std::string>& names, const std::string& text, const char* group);
  // valueName "DIR" names a directory, any other a file. Outputs are in their own help group.
  CLI::Option* Output(const char* name, std::string& target, const char* valueName, const std::string& what,
                      const char* group);
  // example says what the value should be when it is missing.
  CLI::Option* Words(const char* name, std::string& target, const char* valueName, const std::string& what,
                     const std::string& example, const char* group);

  // What each option's value should be, by the option's name, for the message when it is missing.
  std::map<std::string, std::string> wanted;

 private:
  CLI::App& app_;
};
