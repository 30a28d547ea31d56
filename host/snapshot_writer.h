// Snapshots: a PNG of the screen as it stands whenever a pause begins, in the mode's palette,
// named in order with the virtual time (0003-008000ms.png), and one of the final text screen.
//
// Usage:
//   SnapshotWriter snaps;  if (!snaps.Open(dir, phosphor, error)) ...;  AttachObserver(&snaps);
#pragma once

#include <string>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"

class SnapshotWriter : public MachineObserver {
 public:
  // Creates the directory if needed and checks that it can be written.
  bool Open(const std::string& dir, Rgb phosphor, std::string& error);
  void OnAdvance(const Machine&, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine&, int code) override;
  const std::string& Failure() const { return failure_; }
  int Count() const { return count_; }

 private:
  std::string dir_;
  Rgb phosphor_{};
  int count_ = 0;
  std::string failure_;
};
