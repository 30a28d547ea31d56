// Snapshots: a PNG of the screen as it stands whenever a pause begins, in the mode's palette,
// named in order with the virtual time (0003-008000ms.png), and one of the final text screen.
//
// Usage:
//   SnapshotWriter snaps;  if (!snaps.Open(dir, error)) ...;  AttachObserver(&snaps);
//
// While graphics is closed a pause shows the text screen, so that is what its snapshot holds. The
// colours are the machine's own (the Hercules phosphor included), as every picture shows them.
// The last picture, written on the way out, is named like 0012-064000ms-final.png.
//
// A snapshot that cannot be written (the directory gone, a name taken by a directory, no file
// descriptor left, a full disk, no memory) is an output fault of the run, noted with one line
// naming the file (host/process/output_faults.h: exit 74); no later snapshot is written, so the series
// never has a gap.
#pragma once

#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"
#include "host/picture/picture_scaling.h"

// The file name of snapshot number `index` (from 1) taken at virtual time `ms`.
std::string SnapshotName(int index, int64_t ms, bool final);

class SnapshotWriter : public MachineObserver {
 public:
  // Creates the directory if needed (with its missing parents) and checks that it can be written.
  bool Open(const std::string& dir, std::string& error);
  // A start that failed after Open: removes the directories Open made (while still empty).
  void Abandon();
  void OnAdvance(const Machine&, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine&, int code) override;
  // The first failure, as one line naming the file and the cause (empty when all is well).
  const std::string& Failure() const { return failure_; }
  int Count() const { return count_; }

 private:
  void Write(const Machine& m, int64_t t, bool final);
  void Fail(const std::string& line, bool noted);
  std::string dir_;
  std::vector<std::string> made_;  // directories Open created, outermost first
  int count_ = 0;
  bool finished_ = false;
  std::string failure_;
  Picture picture_;
};
