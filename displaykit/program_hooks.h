// The only places where the display kit reaches into the program that links it: the program's
// colour-mode flag (read for the box cursor's width) and its pixel-to-world conversion (read by
// the coordinate readout). Each program fills these in its start-up routine.
//
// Usage:
//   programHooks.colourMode = &colourMode;
//   programHooks.pixelToWorld = [](int16_t c, int16_t r, double& x, double& y) { ... };
#pragma once

#include <cstdint>

using PixelToWorldFunction = void (*)(int16_t column, int16_t row, double& x, double& y);

struct ProgramHooks {
  const bool* colourMode = nullptr;
  PixelToWorldFunction pixelToWorld = nullptr;
};

extern ProgramHooks programHooks;

void ResetProgramHooks();

// The program's colour-mode flag (false when no program has registered one).
inline bool ProgramColourMode() { return programHooks.colourMode && *programHooks.colourMode; }
