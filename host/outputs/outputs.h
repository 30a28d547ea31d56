// What a run writes as it plays, all observers of the machine behind one gate that passes each
// virtual moment once and in order, whatever the person watching does (output_gate.h): the trace
// (trace_writer.h), the snapshots at every pause (snapshot_writer.h), the console lines on
// standard output (console_printer.h), the start-up note when graphics cannot start
// (startup_note.h), and the recording (recording/, host/outputs/recording/recording.h).
//
// Usage (host/host.cpp):
//   OutputGate gate;
//   gate.Add(&trace); gate.Add(&snapshots); gate.Add(recorder.get()); gate.Add(&console);
//   Player(info, settings, presenter, clock).Play(gate);
//
// Observers only read the machine. Their files go through host/process/ (file sinks, output
// faults); their pictures through host/picture/. Nothing here reaches the player or a presenter.
#pragma once

#include "host/outputs/console_printer.h"
#include "host/outputs/output_gate.h"
#include "host/outputs/snapshot_writer.h"
#include "host/outputs/startup_note.h"
#include "host/outputs/trace_writer.h"
