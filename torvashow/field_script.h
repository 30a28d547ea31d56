// The direction-field demonstration's script.
//
// Usage: return torvashow::RunFieldDemo();   // plays everything, returns the exit code 0
#pragma once

namespace torvashow {

// What the program shows, in one sentence (the first line of its help, the page's program list).
inline constexpr const char* kFieldDemoSummary =
    "Plays a direction-field plotter's demonstration on an emulated PC: dy/dx = sin(x + y).";

int RunFieldDemo();

// The demonstration's window, -3 to 3 on both axes, set up with InitFieldWindow (which detects the
// adapter and derives the scales): the first steps of the script, also used by tests and benchmarks.
void OpenDemonstrationWindow();

// The program's start-up: the console cleared, the demonstration's window, the first colour
// screen and the crosshair's buffer sized in it.
void StartUpFieldDemo();

// The field screen: the high-resolution screen, new and empty, with the slope field and its border.
void ShowFieldScreen();

// Resets every global record of the program (and of the display kit) for a fresh test.
void ResetFieldDemo();

}  // namespace torvashow
