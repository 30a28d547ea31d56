// Start-up of the curve demonstration for tests: a fresh machine with the adapter installed,
// fresh program records, InitCurveDemo, and the colour screen open (as the script has it before
// its first scene).
#pragma once

#include <string>

#include "displaykit/adapter_profile.h"
#include "displaykit/graphics/adapters.h"
#include "lintarshow/curve_script.h"
#include "lintarshow/demo_state.h"
#include "support/test_support.h"

inline void StartCurveDemo(InstalledAdapter adapter) {
  FreshMachine(adapter);
  lintarshow::ResetCurveDemo();
  lintarshow::InitCurveDemo();
  lintarshow::colourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
}

inline std::string AdapterName(InstalledAdapter adapter) { return std::string(InstalledAdapterName(adapter)); }

inline constexpr InstalledAdapter kPlotAdapters[] = {InstalledAdapter::Cga, InstalledAdapter::Ega,
                                                      InstalledAdapter::Hercules};
