// The gate in front of the outputs (trace, snapshots, recorder, console printer): they follow the
// script's own timeline, each virtual moment once and in order, whatever the person watching does.
//
// Usage:
//   OutputGate gate;
//   gate.Add(&trace); gate.Add(&recorder);      // in the order they are told
//   gate.StartAt(41500);                         // --start-at: nothing earlier reaches them
//   AttachObserver(&gate);
//   ... the player replays the script: gate.BeginReplay() before each replay ...
//
// Every event of the machine (a call, a screen change, an advance, a console line, a scene mark)
// is numbered within the current replay. A run is a pure function of its options, so event k of
// a replay is event k of every earlier one: the gate passes an event only if no earlier replay
// got that far. So a seek back does not reach the outputs, a seek forward replays through them
// (nothing is missing), and pausing adds nothing. The exit always reaches them, once.
//
// When the run leaves the script's course (the person takes the controls), Diverge() makes every
// event from then on new.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "displaykit/graphics/observer.h"

class OutputGate : public MachineObserver {
 public:
  void Add(MachineObserver* output) { outputs_.push_back(output); }
  // The output that records how the run ended (the trace): told of the exit after every other
  // output has finished, with the code the process ends with, so that an output failing at its
  // last write (a full disk as the recording closes) shows in its Exit as it does in the process's.
  void AddRecordOfExit(MachineObserver* output) {
    outputs_.push_back(output);
    recordOfExit_ = output;
  }

  // The outputs begin at virtual time ms: earlier events never reach them, and an advance that
  // spans ms reaches them as its remaining part (AdvanceKind::Resumed).
  void StartAt(int64_t ms) { startMs_ = ms; }
  // A new replay from the start of the timeline: numbering begins again at 0.
  void BeginReplay() { index_ = 0; }
  // Every event from now on is new (the run no longer follows the script).
  void Diverge() { past_ = index_; }
  // The latest virtual time an event passed to the outputs stood at (-1: none yet).
  int64_t FrontierMs() const { return frontierMs_; }
  // Called once before the exit reaches the outputs (the player gives the terminal back first,
  // so that what the outputs print at the end lands on the normal screen).
  std::function<void()> beforeExit;

  void OnCall(const Machine& m, const CallRecord& call) override;
  void OnScreenChanged(const Machine& m) override;
  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnScene(const Machine& m, int number, std::string_view title) override;
  void OnConsoleLine(const Machine& m, std::string_view text, bool lowIntensity) override;
  void OnExit(const Machine& m, int code) override;

 private:
  // Numbers the event and says whether it is new to the outputs and within their time.
  bool Pass(int64_t t);
  std::vector<MachineObserver*> outputs_;
  MachineObserver* recordOfExit_ = nullptr;
  uint64_t index_ = 0;  // the number of the next event in this replay
  uint64_t past_ = 0;   // events numbered below this have been passed on (or were before the start)
  int64_t startMs_ = 0;
  int64_t frontierMs_ = -1;
  bool exited_ = false;
};
