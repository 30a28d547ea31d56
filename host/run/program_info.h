// What the host needs to know of the program it runs.
#pragma once

#include "displaykit/explore_keys.h"
#include "formula/user_formulas.h"

struct ProgramInfo {
  const char* name;         // "lintarshow"
  const char* description;  // one line for --help
  int (*script)();          // plays the whole script; returns the exit code
  // Puts every global record of the program (and of the display kit) back to its start state,
  // so that the script can be played again from the beginning (replays, --loop).
  void (*reset)() = nullptr;
  // Explore mode: a person drives the program's cursor. fromScript is true when the script was
  // running and has just been stopped where it was (its records are as the script left them);
  // false for a run that starts in explore mode. Returns the exit code. nullptr: no explore mode.
  int (*explore)(bool fromScript) = nullptr;
  // The explorer's keys: the help lists these in explore mode, beside the player's own.
  const ExploreKeyTable* exploreKeys = nullptr;
  // Where the program takes the person's formulas: the host registers the options of the kinds
  // whose record is given and copies what the command line asks into it before the script runs
  // (host/cli/formula_settings.h). nullptr: the program takes no formula of that kind.
  CurveFormulas* curveFormulas = nullptr;
  EquationFormula* equationFormula = nullptr;
};
