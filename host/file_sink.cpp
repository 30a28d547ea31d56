#include "host/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/output_faults.h"

namespace {
// Written out in blocks of this size. Plain write(2) rather than stdio: a signal that arrives
// while a pipe is full interrupts the write, and stdio cannot resume it without losing bytes.
constexpr size_t kBlock = 1 << 16;
}  // namespace

FileSink::~FileSink() {
  Abandon();
}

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
  buffer_.clear();
  if (path.empty()) {
    failed_ = true;
    error_ = "cannot write a file with an empty name";
    error = error_;
    return false;
  }
  // Through a symbolic link (/dev/stdout redirected into a file) the file it names is the one
  // replaced: renaming onto the link itself would replace the link.
  target_ = path;
  bool nameless = false;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    } else {
      nameless = true;
    }
  }
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    Fail("write", EISDIR);
    error = error_;
    return false;
  }
  // A link to a file that has no name left to replace it by (/dev/stdout into a file that an
  // earlier run renamed over, so the descriptor holds the deleted one) is written through in
  // place, from the start: renaming onto the link would replace the link itself.
  nameless = nameless && exists;
  direct_ = exists && (!S_ISREG(st.st_mode) || nameless);
  tempPath_ = direct_ ? std::string() : target_ + ".partial-" + std::to_string(getpid());
  fd_ = direct_ ? ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | (nameless ? O_TRUNC : 0))
                : ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Fail("write", errno);
    tempPath_.clear();
    error = error_;
    return false;
  }
  buffer_.reserve(kBlock);
  opened_ = true;
  return true;
}

bool FileSink::Drain() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("write", n < 0 ? errno : EIO);
      buffer_.clear();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool FileSink::Write(const void* data, size_t size) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const size_t room = kBlock - buffer_.size();
    const size_t n = size < room ? size : room;
    buffer_.insert(buffer_.end(), p, p + n);
    p += n;
    size -= n;
    if (buffer_.size() == kBlock && !Drain()) return false;
  }
  return true;
}

bool FileSink::Flush() {
  if (fd_ < 0 || failed_) return false;
  return Drain();
}

bool FileSink::Commit(std::string& error) {
  if (fd_ < 0) {
    error = error_.empty() ? "cannot write " + path_ + ": not open" : error_;
    return false;
  }
  Flush();
  // A device or pipe cannot be synced; a file is, so that "renamed" means "on disk".
  if (!failed_ && !direct_ && fsync(fd_) != 0 && errno != EINVAL) Fail("write", errno);
  if (::close(fd_) != 0 && errno != EINTR) Fail("write", errno);
  fd_ = -1;
  if (!failed_ && !direct_ && std::rename(tempPath_.c_str(), target_.c_str()) != 0)
    Fail("rename into", errno);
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
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    std::remove(tempPath_.c_str());
    tempPath_.clear();
  }
  buffer_.clear();
  opened_ = false;
}
