// Common set-up of the direction-field tests: a fresh machine with the adapter installed, fresh
// program records, the demonstration window and the high-resolution screen open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "displaykit/adapter_profile.h"
#include "formula/formula_definition.h"
#include "support/test_support.h"
#include "torvashow/field_script.h"
#include "torvashow/field_window.h"
#include "torvashow/user_equation.h"

namespace torvashow {

// No equation of the person's: its compiled formula is given back.
inline void ForgetUserEquation() {
  ReleaseFormula(userEquation.slope);
  ResetUserEquation();
}

// The person's equation as the host hands it over, on the built-in window unless one is given.
inline void GiveUserEquation(const std::string& text, double xMin = -3.0, double xMax = 3.0, double yMin = -3.0,
                             double yMax = 3.0) {
  ForgetUserEquation();
  FormulaDefinition d;
  FormulaError error;
  ASSERT_TRUE(CompileDefinition(text, DefinitionKind::Equation, d, error)) << text << ": " << error.reason;
  userEquation.given = true;
  userEquation.slope = d.formulas[0];
  std::copy(std::begin(d.labels[0]), std::end(d.labels[0]), userEquation.label);
  userEquation.xMin = xMin;
  userEquation.xMax = xMax;
  userEquation.yMin = yMin;
  userEquation.yMax = yMax;
}

// A fresh machine with the adapter installed and fresh program records, no equation of the
// person's among them: ResetFieldDemo keeps the host's equation (as a replay does), so a test
// that gave one must not hand it to the next.
inline void FreshFieldDemo(InstalledAdapter adapter) {
  FreshMachine(adapter);
  ResetFieldDemo();
  ForgetUserEquation();
}

inline void StartFieldWindow(InstalledAdapter adapter) {
  FreshFieldDemo(adapter);
  OpenDemonstrationWindow();
}

// The same on the person's window, with the equation given before.
inline void StartEquationWindow(InstalledAdapter adapter) {
  FreshMachine(adapter);
  ResetFieldDemo();
  OpenEquationWindow();
}

inline void OpenHighResScreen() {
  adapterProfile.screenMode = kHighResGraphicsMode;
  SetScreenMode();
}

}  // namespace torvashow
