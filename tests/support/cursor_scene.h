// Shared set-up of the gliding-cursor and readout tests: a screen opened as a program opens it,
// with the readout converting pixels through a direction-field window from -3 to 3 on both axes,
// scaled to the detected screen; and a busy picture for the cursor to save and give back.
#pragma once

#include <cstdint>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/machine.h"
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

struct Rect {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool Meets(const Rect& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

// Where readout letters can be: 22 cells of the 8x8 font at (1, TextRowY(24)).
inline Rect ReadoutArea() {
  const int y = TextRowY(24);
  return {0, y, 1 + kPanelLineLength * 8, y + 7};
}

// A busy picture over the whole screen, with the readout's corner left on the background so that
// redrawing the readout there in the background colour gives back the picture.
inline void PaintDrawing() {
  Screen& s = machine.screen;
  const int colours = s.mode->colours;
  const Rect readout = ReadoutArea();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const int v = readout.Contains(x, y) ? 0 : (x * 7 + y * 13 + (x * y) % 5) % colours;
      s.pixels[static_cast<size_t>(y) * s.width + x] = static_cast<uint8_t>(v);
    }
  }
}
