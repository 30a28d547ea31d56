// The formula options on the command line: each entry of kFormulaOptions that the program takes,
// registered with CLI11. Apart from the rest of formula_settings so that the page, which reads the
// same options from its address, needs no command-line library.
#include <CLI/CLI.hpp>

#include "host/cli/formula_settings.h"

namespace {

// A value that is an option word is a forgotten value (--curve --headless), as for every option.
const CLI::Validator kNotAnOptionWord(
    [](std::string& value) {
      const bool optionWord = value.rfind("--", 0) == 0 || value == "-h";
      return optionWord ? "the value is missing before " + value : std::string();
    },
    "", "formula word");

}  // namespace

std::vector<std::pair<std::string, std::string>> AddFormulaOptions(CLI::App& app, const ProgramInfo& info,
                                                                   FormulaOptionValues& values, const char* group) {
  std::vector<std::pair<std::string, std::string>> wanted;
  // One value per occurrence, every occurrence kept: --curve takes two, the others their last.
  for (const FormulaOption& o : kFormulaOptions) {
    if (!ProgramTakes(info, o)) continue;
    const std::string name = std::string("--") + o.name;
    app.add_option(name, values.*o.values, o.help)
        ->type_name(o.type)
        ->take_all()
        ->allow_extra_args(false)
        ->check(kNotAnOptionWord)
        ->group(group);
    wanted.emplace_back(name, o.hint);
  }
  return wanted;
}
