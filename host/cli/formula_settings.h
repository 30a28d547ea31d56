// The command-line options of the person's formulas: registering them (each program gets the
// options of the kinds it takes, see ProgramInfo), reading and compiling their values into the
// settings, and handing the result to the program before its script runs.
//
// Usage:
//   FormulaOptionValues formulaValues;                                 // in ParseOptions
//   for (auto& [name, hint] : AddFormulaOptions(app, info, formulaValues, "Your own curves"))
//     wanted[name] = hint;                                              // before app.parse
//   if (!ReadFormulaOptions(formulaValues, settings, error)) { /* "NAME: " + error, exit 2 */ }
//   ...
//   HandFormulasToProgram(settings, info);                // in RunHosted, once, before any script
//
// lintarshow: --curve "y = F" (a function of x; up to two), --polar "r = F" (of t), --parametric
// "x = F; y = G" (of t), one kind per run; --range A:B, --fit-step H, --step H, whose defaults are
// those of the kind's built-in screen (formula/user_formulas.h).
// torvashow: --equation "dy/dx = F" (of x and y), --field-window X0:X1:Y0:Y1 (default -3:3:-3:3).
//
// As every option: the value as the next word or after =, the last of a single-valued option
// counts (--curve takes up to two), numbers are plain decimals (host/run/decimal_number.h), a value
// that is an option word (--curve --headless) is a missing value.
//
// An error in a formula takes three lines: the option, the reason and the place ("--curve:
// unexpected end at 10", places counted from 1), then the value indented by two with every byte
// that is not printable shown as '?', then a caret under that place. Any other error is one line.
//
// Limits, so that every run ends and no arithmetic on the values can overflow: range ends and
// window bounds are finite and within -1e100 to 1e100, in order; a step is positive, makes at
// most 1000000 steps over the range and moves t at the range's magnitude; a window's width and
// height are at least 1e-100 and at least 1e-10 of its largest bound.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/run/program_info.h"
#include "host/run/settings.h"

namespace CLI {
class App;
}

// The values as given, one entry per occurrence of the option (the last one counts but for --curve).
struct FormulaOptionValues {
  std::vector<std::string> curve;
  std::vector<std::string> polar;
  std::vector<std::string> parametric;
  std::vector<std::string> range;
  std::vector<std::string> fitStep;
  std::vector<std::string> step;
  std::vector<std::string> equation;
  std::vector<std::string> fieldWindow;
};

inline constexpr double kLargestOptionNumber = 1e100;
inline constexpr double kMostSteps = 1e6;
inline constexpr double kNarrowestSide = 1e-100;
inline constexpr double kNarrowestRelativeSide = 1e-10;

// Registers the options of the kinds the program takes, in the help group `group`; returns each
// option's name with what its value should be, for the message when the value is missing.
std::vector<std::pair<std::string, std::string>> AddFormulaOptions(CLI::App& app, const ProgramInfo& info,
                                                                   FormulaOptionValues& values, const char* group);

// Fills settings.curveFormulas and settings.equationFormula, or leaves both as they were and
// says what is wrong (without the program's name).
bool ReadFormulaOptions(const FormulaOptionValues& values, Settings& settings, std::string& error);

// Copies the formulas into the records the program gave in its ProgramInfo.
void HandFormulasToProgram(const Settings& settings, const ProgramInfo& info);
