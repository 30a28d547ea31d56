#include "host/process/file_sink.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "displaykit/graphics/runtime.h"
#include "host/process/output_faults.h"
#include "host/process/signals.h"

namespace {
// Written out in blocks of this size. Plain write(2) rather than stdio: a signal that arrives
// while a pipe is full interrupts the write, and stdio cannot resume it without losing bytes.
constexpr size_t kBlock = 1 << 16;

constexpr char kPartial[] = ".partial-";
constexpr int kRandomLetters = 6;

// Six letters and digits nobody can guess: the kernel's random bytes, or, where those are not to
// be had, the clock and a counter (the exclusive create still keeps that safe, only guessable).
std::string RandomLetters() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    uint64_t v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (uint64_t{++counter} << 40) ^ static_cast<uint64_t>(getpid());
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(v);
      v = v * 6364136223846793005ULL + 1442695040888963407ULL;
      b ^= static_cast<unsigned char>(v >> 56);
    }
  }
  std::string out;
  for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
  return out;
}

// The directory and the name of a path ("a/b" -> "a", "b"; "b" -> ".", "b").
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// NAME.partial-XXXXXX, with NAME cut (never inside a UTF-8 sequence) so the whole fits `limit`.
std::string TemporaryName(const std::string& name, long limit) {
  const size_t suffix = sizeof kPartial - 1 + kRandomLetters;
  size_t keep = name.size();
  if (limit > 0 && keep + suffix > static_cast<size_t>(limit)) {
    keep = static_cast<size_t>(limit) > suffix ? static_cast<size_t>(limit) - suffix : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  return name.substr(0, keep) + kPartial + RandomLetters();
}

}  // namespace

std::string DanglingLinkTarget(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
  std::string at = path;
  // As many hops as the kernel itself follows before it calls a chain a loop.
  for (int hop = 0; hop < 40; ++hop) {
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char to[4096];
    const ssize_t n = readlink(at.c_str(), to, sizeof to);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof to) return path;
    // A relative link is read from the folder the link is in.
    std::string next;
    if (to[0] != '/') {
      const size_t slash = at.rfind('/');
      next = slash == std::string::npos ? std::string("./") : at.substr(0, slash + 1);
    }
    next.append(to, static_cast<size_t>(n));
    at = std::move(next);
  }
  return path;
}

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
      // A link to a file not made yet is written through: the new file gets the name it points at.
      target_ = DanglingLinkTarget(path);
      nameless = target_ == path;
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
  // Replacing a file of one's own keeps who may read it; a file of someone else's gets the
  // usual permissions, as a new file would.
  const int permissions = exists && !direct_ && st.st_uid == geteuid() ? static_cast<int>(st.st_mode & 0777) : -1;
  if (!(direct_ ? OpenDirect(S_ISFIFO(st.st_mode), nameless) : OpenTemporary(permissions))) {
    error = error_;
    return false;
  }
  buffer_.reserve(kBlock);
  opened_ = true;
  return true;
}

bool FileSink::OpenDirect(bool fifo, bool truncate) {
  for (;;) {
    // A FIFO without a reader blocks here; a stop signal interrupts the wait (no SA_RESTART).
    if (fifo && StopRequested()) {
      failed_ = true;
      error_ = "stopped while waiting for a reader of " + path_;
      return false;
    }
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
    if (fd_ >= 0) return true;
    if (errno != EINTR) break;
  }
  Fail("write", errno);
  return false;
}

bool FileSink::OpenTemporary(int permissions) {
  std::string dir, name;
  SplitPath(target_, dir, name);
  errno = 0;
  long limit = pathconf(dir.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = dir + "/" + TemporaryName(name, limit);
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      tempPath_ = std::move(temp);
      if (permissions >= 0) fchmod(fd_, static_cast<mode_t>(permissions));
      return true;
    }
    if (errno != EEXIST) break;
  }
  Fail("write", errno);
  return false;
}

bool FileSink::Drain() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    // Interrupted by a signal: go on, so a reader that is only slow gets the whole file; a stop
    // signal repeated while this write waits gives it up (nobody is reading).
    if (n < 0 && errno == EINTR && StopSignalCount() < 2) continue;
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
