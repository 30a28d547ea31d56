// Shared set-up of the gliding-cursor and readout tests: a screen opened as a program opens it,
// with the readout converting pixels through a direction-field window from -3 to 3 on both axes,
// scaled to the detected screen.
#pragma once

#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"
#include "support/test_support.h"

// The program's colour-mode flag, which programHooks points at.
inline bool sceneColourMode = false;
inline double sceneXScale = 1.0;
inline double sceneYScale = 1.0;

inline void FieldWindowPixelToWorld(int16_t column, int16_t row, double& x, double& y) {
  x = -3.0 + column / sceneXScale;
  y = 3.0 - row / sceneYScale;
}

// Start-up as a program does it: detection, the first colour screen, the cursor buffers (sized in
// that mode), and then the scene's own screen when it is another one.
inline void OpenCursorScene(InstalledAdapter adapter, int16_t screenMode, bool colourMode, bool crosshair) {
  FreshMachine(adapter);
  ResetAdapterProfile();
  ResetCursor();
  ResetPanelText();
  ResetProgramHooks();
  DetectAdapter();
  sceneXScale = adapterProfile.maxX / 6.0;
  sceneYScale = adapterProfile.maxY / 6.0;
  programHooks.colourMode = &sceneColourMode;
  programHooks.pixelToWorld = FieldWindowPixelToWorld;
  crosshairMode = crosshair;
  sceneColourMode = true;
  adapterProfile.screenMode = kColourGraphicsMode;
  SetScreenMode();
  AllocCursorBuffers();
  if (screenMode != kColourGraphicsMode) {
    sceneColourMode = colourMode;
    adapterProfile.screenMode = screenMode;
    SetScreenMode();
  }
  sceneColourMode = colourMode;
}
