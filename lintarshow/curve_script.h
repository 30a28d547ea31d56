// The curve demonstration's script: start-up, the eight scenes, the ending.
//
// Usage: return lintarshow::RunCurveDemo();   // plays everything, returns the exit code 0
#pragma once

namespace lintarshow {

void InitCurveDemo();
int RunCurveDemo();

// Resets every global record of the program (and of the display kit) for a fresh test.
void ResetCurveDemo();

}  // namespace lintarshow
