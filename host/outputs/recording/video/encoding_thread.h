// The encoding side of a video stream, shared by the MP4 and WebM modules: a thread of the
// stream's own that takes each converted picture in turn into the codec and the file, while the
// run's thread converts the next one into another buffer.
//
// Usage:
//   EncodingThread thread;
//   EncodingThreadStart(thread, 2, [&](int buffer, int64_t ms, int64_t durationMs, std::string& e) {...}, error);
//   int b = EncodingThreadTakeFree(thread);   // a buffer to convert into; -1 once encoding failed
//   EncodingThreadQueue(thread, b, ms, durationMs);  // to the encoder
//   EncodingThreadStop(thread);               // encodes what is queued, ends the thread
//   if (thread.failed) ... thread.error
//
// Buffers are numbered 0 to count - 1 and all free at the start. The encoder's function runs on
// the thread alone until it has ended; after a failure the buffers are only handed back, so the
// converting side never waits for ever. Started with the signals as the caller has them: the
// modules start it with every signal blocked, for the run's stop signals belong to its own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using EncodeFn = std::function<bool(int buffer, int64_t ms, int64_t durationMs, std::string& error)>;

struct EncodingJob {
  int buffer = 0;
  int64_t ms = 0, durationMs = 0;
};

struct EncodingThread {
  EncodeFn encode;
  std::thread worker;
  // Shared with the thread, under mutex:
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<EncodingJob> jobs;
  std::deque<int> free;
  bool failed = false;
  bool stopping = false;  // no more jobs will come: end when the queue is empty
  std::string error;      // the first failure's
};

bool EncodingThreadStart(EncodingThread& t, int buffers, EncodeFn encode, std::string& error);
void EncodingThreadQueue(EncodingThread& t, int buffer, int64_t ms, int64_t durationMs);
// Waits while every buffer is queued or being encoded.
int EncodingThreadTakeFree(EncodingThread& t);
void EncodingThreadReturn(EncodingThread& t, int buffer);
void EncodingThreadStop(EncodingThread& t);
std::string EncodingThreadError(EncodingThread& t);
