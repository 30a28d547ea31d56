#include "host/file_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

FileSink::~FileSink() {
  Abandon();
}

void FileSink::Fail(const char* what, int err) {
  if (failed_) return;
  failed_ = true;
  error_ = "cannot " + std::string(what) + " " + path_ + ": " + std::strerror(err);
}

bool FileSink::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  failed_ = false;
  error_.clear();
  tempPath_.clear();
  if (path.empty()) {
    failed_ = true;
    error_ = "cannot write a file with an empty name";
    error = error_;
    return false;
  }
  // A directory cannot be replaced by a file; say so now, not when the run is over. A device or a
  // pipe (/dev/null, a FIFO) is written directly: renaming a file over it would replace it. Through
  // a symbolic link (/dev/stdout) the file it names is the one replaced, never the link itself.
  std::string target = path;
  struct stat st {};
  bool direct = false;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Fail("write", EISDIR);
      error = error_;
      return false;
    }
    direct = !S_ISREG(st.st_mode);
  }
  if (!direct) {
    target_ = target;
    tempPath_ = target + ".partial-" + std::to_string(getpid());
  }
  file_ = std::fopen(direct ? target.c_str() : tempPath_.c_str(), "wb");
  if (!file_) {
    tempPath_.clear();
    Fail("write", errno);
    error = error_;
    return false;
  }
  return true;
}

bool FileSink::Write(const void* data, size_t size) {
  if (!file_ || failed_) return false;
  if (size && std::fwrite(data, 1, size, file_) != size) {
    Fail("write", errno ? errno : EIO);
    return false;
  }
  return true;
}

bool FileSink::Flush() {
  if (!file_ || failed_) return false;
  if (std::fflush(file_) != 0) {
    Fail("write", errno ? errno : EIO);
    return false;
  }
  return true;
}

bool FileSink::Commit(std::string& error) {
  if (!file_) {
    error = error_.empty() ? "cannot write " + path_ + ": not open" : error_;
    return false;
  }
  Flush();
  // The data reach the disk before the name does, so a crash never leaves a whole-looking empty file.
  if (!failed_ && !tempPath_.empty() && fsync(fileno(file_)) != 0 && errno != EINVAL) Fail("write", errno);
  errno = 0;
  if (std::fclose(file_) != 0 && !failed_) Fail("write", errno ? errno : EIO);
  file_ = nullptr;
  if (!failed_ && !tempPath_.empty() && std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    Fail("rename into", errno);
  }
  if (failed_) {
    if (!tempPath_.empty()) std::remove(tempPath_.c_str());
    tempPath_.clear();
    error = error_;
    return false;
  }
  tempPath_.clear();
  return true;
}

void FileSink::Abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    std::remove(tempPath_.c_str());
    tempPath_.clear();
  }
}
