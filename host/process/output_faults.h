// Outputs that fail while the program runs (a full disk, a device error): the first failure of
// each file is noted here as one line naming the file and the cause, and the run is asked to end
// at the next step of its timeline. The way out then prints every noted line on standard error
// and exits with kExitOutputFault.
//
// Usage:
//   NoteOutputFault("cannot write out.gif: No space left on device");   // FileSink does this
//   std::exit(FinalExitCode(code, "lintarshow"));                        // the host's way out
//
// Precedence: an output fault outranks every other exit code, the program's own (0, 1, the
// run-time stops) and the signals' (130, 143), so that any code but 74 promises that every file
// asked for was written whole. The program's own line (a run-time stop, the start-up abort) has
// already been printed when the fault lines follow.
//
// An output that cannot be opened at the start is not a fault of the run: the host ends before
// the program starts, with StartFailureExitCode(): kExitBadUsage, or the code of the stop
// signal that ended the start (a FIFO whose reader never came).
#pragma once

#include <string>

void NoteOutputFault(const std::string& line);
int OutputFaultCount();
// Prints the noted lines on standard error, each after the program's name, and returns the code
// to exit with.
int FinalExitCode(int programCode, const char* programName);
// Forgets the noted faults and the stop they asked for, as if none had been noted (tests start
// clean with this).
void ResetOutputFaults();
int StartFailureExitCode();
