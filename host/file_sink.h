// A file written under a temporary name beside its final path and renamed only when complete,
// so a failed or interrupted run never leaves a file that looks whole.
//
// Usage:
//   FileSink sink;
//   if (!sink.Open("out.gif", error)) ...;     // error: one line naming the file and the cause
//   sink.Write(bytes, n);                       // false once anything failed (see Failed/Error)
//   if (!sink.Commit(error)) ...;               // flush, close, rename; or sink.Abandon()
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Where encoders put their bytes, so tests can capture output in memory.
struct ByteSink {
  virtual ~ByteSink() = default;
  virtual bool Write(const void* data, size_t size) = 0;
};

// A ByteSink into memory.
struct MemorySink : ByteSink {
  std::string bytes;
  bool Write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
};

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

  bool IsOpen() const { return file_ != nullptr; }
  bool Failed() const { return failed_; }
  const std::string& Path() const { return path_; }
  // The first failure, as one line naming the file and the cause.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* what, int err);
  std::string path_;
  std::string target_;  // the file the rename replaces (path_, or what a symbolic link names)
  std::string tempPath_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  std::string error_;
};
