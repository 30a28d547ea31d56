// SIGINT and SIGTERM end the run the orderly way: the handler only asks for a stop (exit 130 or
// 143); the timeline ends the program at its next step and every observer finishes its files.
// A presenter waiting out a pause returns early. A second signal of the same kind, if the first
// is not acted on, ends the process at once the default way.
//
// Usage:  InstallStopSignals();   // before the script starts
#pragma once

void InstallStopSignals();
