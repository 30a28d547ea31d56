// Placeholder until the PNG writer lands.
#include "host/snapshot_writer.h"

// Keeps its own copy of the directory name and the phosphor; error stays as the caller passed it.
bool SnapshotWriter::Open(const std::string& dir, Rgb phosphor, std::string& error) {
  dir_ = dir;
  phosphor_ = phosphor;
  (void)error;
  return true;
}

void SnapshotWriter::OnAdvance(const Machine&, int64_t, int32_t, AdvanceKind) {}

void SnapshotWriter::OnExit(const Machine&, int) {}
