/*
 * Resets the machine and applies the settings to it. The observers are copied out before the reset
 * and attached again last, in their old order, so they outlast it.
 */
#include "host/player/machine_setup.h"

#include "displaykit/graphics/machine.h"

void PrepareMachine(const Settings& s) {
  MachineObserver* observers[kMaxObservers];
  const int count = machine.observerCount;
  for (int i = 0; i < count; ++i) observers[i] = machine.observers[i];
  ResetMachine();
  machine.installed = s.adapter;
  for (Registration r : s.rejected) machine.rejects[static_cast<int>(r)] = true;
  machine.phosphor = s.phosphor;
  machine.heapLimit = s.heapLimit;
  machine.cursorDelayMs = s.cursorDelayMs;
  for (int i = 0; i < count; ++i) AttachObserver(observers[i]);
}
