// The run as a process: how it ends (exit_codes.h, the one table of codes and meanings), where
// bytes go (byte_sink.h) and files written whole or not at all (file_sink.h), the signals that end
// a run and the ones held off while files are written (signals.h), the run-time stops of the
// programs' arithmetic (runtime_stops.h), standard descriptors made to exist (standard_descriptors.h),
// and the output faults that end a run with exit code 74 (output_faults.h).
//
// Usage (host/host.cpp, at the start of a run):
//   OpenClosedStandardDescriptors();
//   InstallStopSignals();  ArmRunTimeStops();
//   FileSink sink;  sink.Open(path, error);  ...  sink.Commit(error);
//
// The bottom of the host beside host/run/: it reaches only the emulated machine's run-time.
#pragma once

#include "host/process/byte_sink.h"
#include "host/process/exit_codes.h"
#include "host/process/file_sink.h"
#include "host/process/output_faults.h"
#include "host/process/runtime_stops.h"
#include "host/process/signals.h"
#include "host/process/standard_descriptors.h"
