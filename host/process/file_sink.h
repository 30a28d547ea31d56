// A file written under a temporary name beside its final path and renamed only when complete,
// so a failed or interrupted run never leaves a file that looks whole. A path that names an
// existing device, pipe or socket (/dev/stdout, a FIFO) is written directly: there is nothing to
// rename, and nothing to remove.
//
// The temporary file is NAME.partial-XXXXXX in the final file's directory, XXXXXX six random
// letters and digits, created exclusively (O_EXCL, O_NOFOLLOW): nothing planted at a name that
// can be guessed is ever opened or followed. NAME is shortened where the whole would pass the
// directory's limit on a name, so any legal final name works. A file that is replaced keeps its
// permissions when it belongs to the user; a new file gets the usual ones (0666 less the umask).
//
// Opening a FIFO waits for its reader; a stop signal ends the wait (Open fails, StopRequested()
// says why). A write blocked on a pipe whose reader is stalled goes on waiting after a stop
// signal, so that a slow reader still gets the whole file, and gives up at a second one.
//
// A failure after a successful Open (a full disk, a device error, a closed pipe, the rename) is
// an output fault of the run: it is noted once, with the line of Error(), in
// host/process/output_faults.h, which ends the run with exit code 74. Writers need do nothing more than
// stop writing once Write returns false and call Commit (or Abandon) at the end.
//
// Usage:
//   FileSink sink;
//   if (!sink.Open("out.gif", error)) ...;     // error: one line naming the file and the cause
//   sink.Write(bytes, n);                       // false once anything failed (see Failed/Error)
//   if (!sink.Commit(error)) ...;               // flush, close, rename; or sink.Abandon()
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/process/byte_sink.h"

// Where a write through this name lands when it names a symbolic link whose file does not exist
// yet (a dangling link): the link is followed, hop by hop, to the name it points at, so the new
// file is made there and the link is kept. Any other path comes back as it is.
std::string DanglingLinkTarget(const std::string& path);

class FileSink : public ByteSink {
 public:
  FileSink() = default;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;

  bool Open(const std::string& path, std::string& error);
  bool Write(const void* data, size_t size) override;
  bool Flush();
  bool Commit(std::string& error);
  void Abandon();  // removes the temporary file

  bool IsOpen() const { return fd_ >= 0; }
  bool Direct() const { return direct_; }
  bool Failed() const { return failed_; }
  const std::string& Path() const { return path_; }
  // The first failure, as one line naming the file and the cause.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* what, int err);
  // The device, FIFO or nameless file itself (truncated for the last); a FIFO waits for a reader
  // unless stopped.
  bool OpenDirect(bool fifo, bool truncate);
  // An exclusive new file beside target_, given these permissions (-1: the usual ones).
  bool OpenTemporary(int permissions);
  bool Drain();  // writes out the buffer, resuming after interruptions by signals
  std::string path_;
  std::string target_;  // the file the rename replaces (path_, or what a symbolic link names)
  std::string tempPath_;  // the temporary file while it exists
  int fd_ = -1;
  std::vector<char> buffer_;
  bool direct_ = false;   // written in place: not a regular file
  bool opened_ = false;   // Open succeeded: failures from now on are faults of the run
  bool failed_ = false;
  std::string error_;
};
