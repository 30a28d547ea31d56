// Where writers put their bytes: the one interface every encoder and writer writes through (a
// file, host/process/file_sink.h; memory, for tests and the page), so that none of them knows
// where its bytes go.
//
// Usage:
//   MemorySink sink;
//   if (!sink.Write(bytes, n)) ...;   // false: the bytes could not be kept (memory ran out)
//   sink.bytes                        // everything written
#pragma once

#include <cstddef>
#include <new>
#include <string>

// Takes bytes in order; false when they could not be kept.
struct ByteSink {
  virtual ~ByteSink() = default;
  virtual bool Write(const void* data, size_t size) = 0;
};

// A ByteSink into memory.
struct MemorySink : ByteSink {
  std::string bytes;
  // Memory running out is a failed write like any other: the writers calling this include C
  // libraries and the modules, which no exception may cross.
  bool Write(const void* data, size_t size) override {
    try {
      bytes.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};
