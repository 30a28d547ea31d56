// The direction-field demonstration's script.
//
// Usage: return torvashow::RunFieldDemo();   // plays everything, returns the exit code 0
#pragma once

namespace torvashow {

int RunFieldDemo();

// The demonstration's window, -3 to 3 on both axes, set up with InitFieldWindow (which detects the
// adapter and derives the scales): the first steps of the script, also used by tests and benchmarks.
void OpenDemonstrationWindow();

// Resets every global record of the program (and of the display kit) for a fresh test.
void ResetFieldDemo();

}  // namespace torvashow
