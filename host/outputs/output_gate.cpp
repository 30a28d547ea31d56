/*
 * Forwards machine events to the outputs in the order they were added. The event methods ask Pass
 * first and drop what it refuses. The exit bypasses Pass and closes the gate for good.
 */
#include "host/outputs/output_gate.h"

#include "displaykit/graphics/machine.h"
#include "host/process/exit_codes.h"
#include "host/process/output_faults.h"

bool OutputGate::Pass(int64_t t) {
  const uint64_t k = index_++;
  // After ten events past_ is 10; a replay restarts index_ at 0, so events 0 to 9 are refused and
  // 10 passes. Refused events must still be counted.
  if (exited_ || k < past_) return false;
  past_ = k + 1;
  if (t < startMs_) return false;
  if (t > frontierMs_) frontierMs_ = t;
  return true;
}

void OutputGate::OnCall(const Machine& m, const CallRecord& call) {
  if (!Pass(m.timeMs)) return;
  for (MachineObserver* o : outputs_) o->OnCall(m, call);
}

void OutputGate::OnScreenChanged(const Machine& m) {
  if (!Pass(m.timeMs)) return;
  for (MachineObserver* o : outputs_) o->OnScreenChanged(m);
}

void OutputGate::OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) {
  // An advance that spans the start reaches the outputs from the start on.
  const bool spansStart = from < startMs_ && from + ms > startMs_;
  if (!Pass(spansStart ? startMs_ : from)) return;
  for (MachineObserver* o : outputs_) {
    if (spansStart) {
      // With a start at 41500, an advance of 1000 from 41000 arrives as 500 from 41500.
      o->OnAdvance(m, startMs_, static_cast<int32_t>(from + ms - startMs_), AdvanceKind::Resumed);
    } else {
      o->OnAdvance(m, from, ms, kind);
    }
  }
}

void OutputGate::OnScene(const Machine& m, int number, std::string_view title) {
  if (!Pass(m.timeMs)) return;
  for (MachineObserver* o : outputs_) o->OnScene(m, number, title);
}

void OutputGate::OnConsoleLine(const Machine& m, std::string_view text, bool lowIntensity) {
  if (!Pass(m.timeMs)) return;
  for (MachineObserver* o : outputs_) o->OnConsoleLine(m, text, lowIntensity);
}

void OutputGate::OnExit(const Machine& m, int code) {
  if (exited_) return;
  exited_ = true;
  if (beforeExit) beforeExit();
  for (MachineObserver* o : outputs_) {
    if (o != recordOfExit_) o->OnExit(m, code);
  }
  // Faults are counted only now, after the other outputs have finished and may have added some.
  if (recordOfExit_) recordOfExit_->OnExit(m, OutputFaultCount() > 0 ? kExitOutputFault : code);
}
