// The emulated PC as the settings describe it: a fresh machine with the chosen adapter, the
// rejected registrations, the phosphor, the heap limit and the cursor delay. The player calls it
// before every replay; the observers attached stay attached.
//
// Usage:  PrepareMachine(settings);
#pragma once

#include "host/run/settings.h"

void PrepareMachine(const Settings& settings);
