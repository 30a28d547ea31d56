#include "host/file_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/output_faults.h"

FileSink::~FileSink() { Abandon(); }

void FileSink::Fail(const char* what, int err) {
  if (failed_) return;
  failed_ = true;
  error_ = "cannot " + std::string(what) + " " + path_ + ": " + std::strerror(err);
  if (opened_) NoteOutputFault(error_);
}

bool FileSink::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  failed_ = false;
  opened_ = false;
  error_.clear();
  struct stat st {};
  direct_ = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  tempPath_ = direct_ ? std::string() : path + ".partial-" + std::to_string(getpid());
  file_ = std::fopen(direct_ ? path.c_str() : tempPath_.c_str(), "wb");
  if (!file_) {
    Fail("write", errno);
    tempPath_.clear();
    error = error_;
    return false;
  }
  opened_ = true;
  return true;
}

bool FileSink::Write(const void* data, size_t size) {
  if (!file_ || failed_) return false;
  errno = 0;
  if (size && std::fwrite(data, 1, size, file_) != size) {
    Fail("write", errno ? errno : EIO);
    return false;
  }
  return true;
}

bool FileSink::Flush() {
  if (!file_ || failed_) return false;
  errno = 0;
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
  // A device or pipe cannot be synced (EINVAL); a file is, so that "renamed" means "on disk".
  if (!failed_ && !direct_ && fsync(fileno(file_)) != 0 && errno != EINVAL) Fail("write", errno);
  errno = 0;
  if (std::fclose(file_) != 0) Fail("write", errno ? errno : EIO);
  file_ = nullptr;
  if (!failed_ && !direct_ && std::rename(tempPath_.c_str(), path_.c_str()) != 0) Fail("rename into", errno);
  if (!tempPath_.empty() && failed_) std::remove(tempPath_.c_str());
  tempPath_.clear();
  opened_ = false;
  if (failed_) {
    error = error_;
    return false;
  }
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
  opened_ = false;
}
