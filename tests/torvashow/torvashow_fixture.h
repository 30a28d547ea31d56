// Common set-up of the direction-field tests: a fresh machine with the adapter installed, fresh
// program records, the demonstration window and the high-resolution screen open.
#pragma once

#include "displaykit/adapter_profile.h"
#include "support/test_support.h"
#include "torvashow/field_script.h"
#include "torvashow/field_window.h"

namespace torvashow {

inline void StartFieldWindow(InstalledAdapter adapter) {
  FreshMachine(adapter);
  ResetFieldDemo();
  OpenDemonstrationWindow();
}

inline void OpenHighResScreen() {
  adapterProfile.screenMode = kHighResGraphicsMode;
  SetScreenMode();
}

}  // namespace torvashow
