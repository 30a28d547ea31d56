#include "host/outputs/snapshot_writer.h"
#include "host/picture/codecs/codecs_loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "displaykit/graphics/machine.h"
#include "host/picture/png_writer.h"
#include "host/process/file_sink.h"
#include "host/process/output_faults.h"

namespace {

std::string Cause(const std::string& dir, int err) {
  return "cannot write snapshots into " + dir + ": " + std::strerror(err);
}

// mkdir -p, remembering what it made so a failed Open can take it back.
bool MakeDirectories(const std::string& dir, std::vector<std::string>& made, int& err) {
  std::string prefix;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    prefix = dir.substr(0, next);
    pos = next + 1;
    if (prefix.empty() || prefix == "." || prefix == "..") continue;
    if (mkdir(prefix.c_str(), 0777) == 0) {
      made.push_back(prefix);
    } else if (errno != EEXIST) {
      err = errno;
      return false;
    }
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
    return false;
  }
  return true;
}

// Creating and removing a file is the only test that holds for every user and every file system.
bool CanCreateFileIn(const std::string& dir, int& err) {
  std::string probe = dir + "/.snapshot-probe-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    err = errno;
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

std::string SnapshotName(int index, int64_t ms, bool final) {
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%06lldms%s.png", index, static_cast<long long>(ms),
                final ? "-final" : "");
  return name;
}

bool SnapshotWriter::Open(const std::string& dir, std::string& error) {
  dir_ = dir;
  count_ = 0;
  finished_ = false;
  failure_.clear();
  if (dir.empty()) {
    error = "cannot write snapshots: the directory name is empty";
    return false;
  }
  made_.clear();
  // The PNG writer's library is a module: a run without it refuses before it makes anything.
  std::string why;
  if (!OpenPictureCodecs(why)) {
    error = "cannot write snapshots into " + dir + ": " + why;
    return false;
  }
  int err = 0;
  if (!MakeDirectories(dir, made_, err) || !CanCreateFileIn(dir, err)) {
    Abandon();
    error = Cause(dir, err);
    return false;
  }
  return true;
}

void SnapshotWriter::Abandon() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) rmdir(it->c_str());
  made_.clear();
  finished_ = true;
}

void SnapshotWriter::Fail(const std::string& line, bool noted) {
  failure_ = line;
  if (!noted) NoteOutputFault(line);
}

void SnapshotWriter::Write(const Machine& m, int64_t t, bool final) {
  if (!failure_.empty()) return;  // after the first failure the series would have a gap
  ++count_;
  const std::string path = dir_ + "/" + SnapshotName(count_, t, final);
  FileSink sink;
  std::string error;
  // A sink that fails once open notes its own fault; failing to open it is this writer's to note.
  if (!sink.Open(path, error)) return Fail(error, false);
  bool ok;
  try {
    // The same route from the machine to a picture as every presenter and recorder takes.
    CapturePicture(m, picture_);
    ok = WriteIndexedPng(sink, {picture_.width, picture_.height, picture_.indices, picture_.palette}, error);
  } catch (const std::bad_alloc&) {
    ok = false;
    error = "out of memory";
  }
  if (!ok) {
    if (sink.Failed()) {
      Fail(sink.Error(), true);
    } else {
      Fail("cannot write " + path + ": " + error, false);
    }
    sink.Abandon();
    return;
  }
  if (!sink.Commit(error)) Fail(error, true);
}

void SnapshotWriter::OnAdvance(const Machine& m, int64_t from, int32_t, AdvanceKind kind) {
  if (kind != AdvanceKind::Pause || finished_) return;
  Write(m, from, false);
}

void SnapshotWriter::OnExit(const Machine& m, int) {
  if (finished_) return;
  Write(m, m.timeMs, true);
  finished_ = true;
}
