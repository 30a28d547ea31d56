// The curve demonstration's script: start-up, the eight scenes, the ending.
//
// Usage: return lintarshow::RunCurveDemo();   // plays everything, returns the exit code 0
#pragma once

#include <cstdint>

#include "lintarshow/plot_frame.h"

namespace lintarshow {

// What the program shows, in one sentence (the first line of its help, the page's program list).
inline constexpr const char* kCurveDemoSummary =
    "Plays a curve plotter's demonstration on an emulated PC: curves, and regions enlarged.";

// The box of the enlargement scenes: its upper-left corner, set to a target, rescaled and
// corrected for the adapter, walked there by the cursor and handed to the enlargement, and the
// factor the cursor returns (5.0).
struct ZoomBox {
  int16_t boxX = 0;
  int16_t boxY = 0;
  double zoomFactor = 0.0;
};

extern ZoomBox zoomBox;

void ResetZoomBox();

// What the script has on the screen: the frame whose plot is shown, or none while a panel or an
// empty screen is. Explore mode, taking over from the script, starts on that frame.
struct ScriptScreen {
  PlotFrame* plotOnShow = nullptr;
};

extern ScriptScreen scriptScreen;

void ResetScriptScreen();

void InitCurveDemo();
// The program's start-up: InitCurveDemo, the first colour screen, the cursor's buffers sized in it.
void StartUpCurveDemo();
int RunCurveDemo();

// Resets every global record of the program (and of the display kit) for a fresh test.
void ResetCurveDemo();

}  // namespace lintarshow
