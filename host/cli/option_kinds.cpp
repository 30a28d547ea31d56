#include "host/cli/option_kinds.h"

#include "host/run/message_text.h"
#include "host/run/nearest_name.h"
#include "host/run/option_values.h"

namespace {

// The parser takes the next word as the value even when it is an option (--speed --headless):
// that is a forgotten value, not a value.
bool IsOptionWord(const std::string& word) {
  return word.rfind("--", 0) == 0 || word == "-h";
}

std::string MissingBefore(const std::string& word) {
  return "the value is missing before " + word;
}

// A choice: the names in any case; the value is turned into the name's own spelling.
CLI::Validator ChoiceCheck(const std::vector<std::string>& names) {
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

// A single-valued option given twice: the last one counts.
CLI::Option* Single(CLI::Option* option) {
  return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

CLI::Option* OptionKinds::Flag(const char* name, bool& target, const char* text, const char* group) {
  return app_.add_flag(name, target, text)->disable_flag_override()->group(group);
}

CLI::Option* OptionKinds::Number(const char* name, std::string& text, const char* valueName, NumberRange range,
                                 const std::string& what, const std::string& defaultText, const char* group) {
  wanted[name] = "a number, " + RangeText(range);
  return Single(app_.add_option(name, text, what + ", " + RangeText(range) + " (default" + defaultText + ")"))
      ->type_name(valueName)
      ->check(NumberCheck(range))
      ->group(group);
}

CLI::Option* OptionKinds::Choice(const char* name, std::string& text, const char* valueName,
                                 const std::vector<std::string>& names, const std::string& what,
                                 const std::string& defaultText, const char* group) {
  const std::string options = Listed(names);
  wanted[name] = options;
  return Single(app_.add_option(name, text, what + ": " + options + " (default" + defaultText + ")"))
      ->type_name(valueName)
      ->transform(ChoiceCheck(names))
      ->group(group);
}

CLI::Option* OptionKinds::RepeatedChoice(const char* name, std::vector<std::string>& texts,
                                         const char* valueName, const std::vector<std::string>& names,
                                         const std::string& text, const char* group) {
  wanted[name] = Listed(names);
  return app_.add_option(name, texts, text)
      ->type_name(valueName)
      ->transform(ChoiceCheck(names))
      ->allow_extra_args(false)
      ->group(group);
}

CLI::Option* OptionKinds::Output(const char* name, std::string& target, const char* valueName,
                                 const std::string& what, const char* group) {
  wanted[name] = std::string("a ") + (std::string(valueName) == "DIR" ? "directory" : "file") + " name";
  return Single(app_.add_option(name, target, what))->type_name(valueName)->check(kOutputPath)->group(group);
}

CLI::Option* OptionKinds::Words(const char* name, std::string& target, const char* valueName,
                                const std::string& what, const std::string& example, const char* group) {
  wanted[name] = example;
  return Single(app_.add_option(name, target, what))->type_name(valueName)->check(kNotAnOption)->group(group);
}
