// The signals that end a run, and the ones that must not kill it while files are being written.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run the orderly way: the handler only asks for a
// stop (exit 130, 143, 129, 131); the timeline ends the program at its next step, every observer
// finishes its files, and a presenter waiting out a pause returns early. Only the first of them
// counts: a repeat while the run is being finished (a large recording takes a moment) is ignored,
// so a second Ctrl-C can never leave a file half-written. The one thing a repeat does is to give
// up a write that is stuck on a pipe or device nobody reads (see FileSink), so that a run held by
// a stalled reader can still be ended. A hang-up that was ignored when the program started
// (nohup) stays ignored.
//
// SIGPIPE and SIGXFSZ are ignored: a closed pipe and a file-size limit then show as a failed
// write (EPIPE, EFBIG), which the output reports as a fault of the run (exit 74) after every other
// output is finished, rather than killing the process with partial files.
//
// Usage:
//   InstallStopSignals();            // before the first output is opened
//   if (StopSignalCount() >= 2) ...  // a stop signal was repeated
#pragma once

void InstallStopSignals();
// How many stop signals arrived since InstallStopSignals (async-signal-safe to read).
int StopSignalCount();
