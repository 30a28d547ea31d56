#include "host/cli/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/process/file_sink.h"

namespace {

// Where an output goes, as far as it can be known before anything is created.
struct Place {
  bool exists = false;
  struct stat st {};     // of the file itself, when it exists
  std::string resolved;  // absolute, through symbolic links: of the file, or of where it will be
};

std::string Resolved(const std::string& path) {
  std::string out;
  if (char* r = realpath(path.c_str(), nullptr)) {
    out = r;
    std::free(r);
  }
  return out;
}

struct DirAndName {
  std::string dir, name;
};

DirAndName Split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& dir, const std::string& name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// A file output (--trace, --record): what FileSink will open, or why it cannot.
bool CheckFile(const std::string& path, Place& place, std::string& error) {
  auto fail = [&](int err) {
    error = "cannot write " + path + ": " + std::strerror(err);
    return false;
  };
  // Through a symbolic link the file it names is the one written (as FileSink does).
  std::string target = path;
  struct stat lst {};
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    std::string r = Resolved(path);
    target = r.empty() ? DanglingLinkTarget(path) : r;
  }
  const auto [dir, name] = Split(target);
  if (stat(target.c_str(), &place.st) == 0) {
    place.exists = true;
    if (S_ISDIR(place.st.st_mode)) return fail(EISDIR);
    place.resolved = Resolved(target);
    if (!S_ISREG(place.st.st_mode)) return access(target.c_str(), W_OK) == 0 || fail(errno);
  } else if (name.empty()) {
    return fail(errno);  // "dir/" names a directory, and there is none
  }
  struct stat dst {};
  if (stat(dir.c_str(), &dst) != 0) return fail(errno);
  if (!S_ISDIR(dst.st_mode)) return fail(ENOTDIR);
  if (access(dir.c_str(), W_OK | X_OK) != 0) return fail(errno);
  if (!place.exists) place.resolved = Join(Resolved(dir), name);
  return true;
}

// The snapshot directory: every part that exists is a directory, the deepest may be written.
bool CheckSnapshotDir(const std::string& dir, std::string& resolved, std::string& error) {
  auto fail = [&](int err) {
    error = "cannot write snapshots into " + dir + ": " + std::strerror(err);
    return false;
  };
  std::vector<std::string> parts;
  for (size_t pos = 0; pos <= dir.size();) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    parts.push_back(dir.substr(pos, next - pos));
    pos = next + 1;
  }
  std::string existing = dir[0] == '/' ? "/" : ".";
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i] == ".") continue;
    const std::string next = Join(existing, parts[i]);
    struct stat st {};
    if (stat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(errno);
      break;
    }
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    existing = next;
  }
  if (access(existing.c_str(), W_OK | X_OK) != 0) return fail(errno);
  // The parts still to be made, read as mkdir will take them ("new/.." is where "new" was made).
  resolved = Resolved(existing);
  for (; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i] == ".") continue;
    if (parts[i] == "..") {
      resolved = Split(resolved).dir;
    } else {
      resolved = Join(resolved, parts[i]);
    }
  }
  return true;
}

// The screenshot key's directory: one that exists and may be written (it is never made, since
// the key may never be pressed).
bool CheckScreenshotDir(const std::string& dir, std::string& error) {
  struct stat st {};
  int err = 0;
  if (stat(dir.c_str(), &st) != 0) {
    err = errno;
  } else if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
  } else if (access(dir.c_str(), W_OK | X_OK) != 0) {
    err = errno;
  }
  if (err == 0) return true;
  error = "cannot write screenshots into " + dir + ": " + std::strerror(err);
  return false;
}

bool SameFile(const Place& a, const Place& b) {
  if (a.exists && b.exists) {
    if (S_ISCHR(a.st.st_mode) && S_ISCHR(b.st.st_mode)) return false;
    return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
  }
  return a.resolved == b.resolved;
}

bool Digits(const std::string& s, size_t from, size_t to, size_t least) {
  if (to < from || to - from < least) return false;
  for (size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool IsSnapshotName(const std::string& name) {
  // NNNN-NNNNNNms.png or NNNN-NNNNNNms-final.png, with more digits when they do not fit.
  const size_t dash = name.find('-');
  if (dash == std::string::npos || !Digits(name, 0, dash, 4)) return false;
  const size_t ms = name.find("ms", dash + 1);
  if (ms == std::string::npos || !Digits(name, dash + 1, ms, 6)) return false;
  const std::string rest = name.substr(ms + 2);
  return rest == ".png" || rest == "-final.png";
}

bool CheckOutputPaths(const Settings& s, std::string& error) {
  struct FileOutput {
    const char* option;
    const std::string& path;
    Place place;
  };
  std::vector<FileOutput> files;
  if (!s.tracePath.empty()) files.push_back({"--trace", s.tracePath, {}});
  if (!s.recordPath.empty()) files.push_back({"--record", s.recordPath, {}});
  for (FileOutput& f : files) {
    if (!CheckFile(f.path, f.place, error)) return false;
  }
  std::string snapshots;
  if (!s.snapshotDir.empty() && !CheckSnapshotDir(s.snapshotDir, snapshots, error)) return false;
  if (!s.screenshotDir.empty() && !CheckScreenshotDir(s.screenshotDir, error)) return false;

  if (files.size() == 2 && SameFile(files[0].place, files[1].place)) {
    error = std::string(files[0].option) + " and " + files[1].option + " name the same file: " + files[0].path;
    return false;
  }
  if (snapshots.empty()) return true;
  for (const FileOutput& f : files) {
    const std::string& r = f.place.resolved;
    if (r.empty()) continue;  // a pipe behind /dev/stdout has no path, and no place among the snapshots
    const auto [dir, name] = Split(r);
    if (r == snapshots || snapshots.compare(0, r.size() + 1, r + "/") == 0) {
      error = std::string(f.option) + " " + f.path + " is the snapshot directory " + s.snapshotDir +
              " or lies on its path";
      return false;
    }
    if (dir == snapshots && IsSnapshotName(name)) {
      error = std::string(f.option) + " " + f.path + " is the name of a snapshot in " + s.snapshotDir;
      return false;
    }
  }
  return true;
}
