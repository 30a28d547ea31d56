// The trace: one JSON object per line for every call of the graphics library and of the
// console, in call order, then {"op": "Exit", "args": [code]} on every way out.
//
// Usage:
//   TraceWriter trace;  if (!trace.Open(path, error)) ...;  AttachObserver(&trace);
//
// Line format: {"t": <virtual ms>, "op": "<name>", "args": [...], "ret": [...]}. Numbers are
// integers, texts are strings; bytes outside printable ASCII are written as \u00XX.
#pragma once

#include <string>

#include "displaykit/graphics/observer.h"
#include "host/process/file_sink.h"

// Appends the JSON line of one call (without the newline) to `out`.
void FormatTraceLine(int64_t t, const CallRecord& call, std::string& out);

class TraceWriter : public MachineObserver {
 public:
  bool Open(const std::string& path, std::string& error);
  void OnCall(const Machine&, const CallRecord& call) override;
  void OnExit(const Machine&, int code) override;
  // Drops the file unwritten (a run that ends before it starts leaves nothing behind).
  void Abandon();
  // Finished file, or the first failure (empty when all is well).
  const std::string& Failure() const { return failure_; }

 private:
  void Put(const std::string& line);
  FileSink sink_;
  std::string line_;
  std::string failure_;
  bool done_ = false;
};
