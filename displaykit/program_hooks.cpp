/*
 * Holds the one shared hook record, which a reset returns to null pointers.
 */
#include "displaykit/program_hooks.h"

ProgramHooks programHooks;

void ResetProgramHooks() { programHooks = ProgramHooks{}; }
