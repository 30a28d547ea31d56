// The direction-field demonstration's script.
//
// Usage: return torvashow::RunFieldDemo();   // plays everything, returns the exit code 0
#pragma once

namespace torvashow {

int RunFieldDemo();

// Resets every global record of the program (and of the display kit) for a fresh test.
void ResetFieldDemo();

}  // namespace torvashow
