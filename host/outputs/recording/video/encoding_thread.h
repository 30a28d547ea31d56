// The encoding side of a video stream, shared by the MP4 and WebM modules: a thread of the
// stream's own that takes each converted picture in turn into the codec and the file, while the
// run's thread converts the next one into another buffer.
//
// Usage:
//   EncodingThread thread;
//   EncodingThreadStart(thread, 2, [&](int buffer, int64_t ms, int64_t durationMs, std::string& e) {...}, error);
//   for each frame, shown from ms:
//     int b = EncodingThreadNext(thread, ms, error);  // -1 once encoding failed, with its line
//     ... convert the picture into buffer b ...
//     EncodingThreadHold(thread, b, ms);             // goes to the encoder with the next frame
//   EncodingThreadEnd(thread, endMs, error);         // the last frame, all encoded, the thread ended
//
// Each frame's length is known only when the next one comes (or the end), so the latest buffer
// is held until then; the one before it is being encoded meanwhile.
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

// Converted pictures: the latest, waiting for its length, and the one before it, queued or being
// encoded. The encoders copy each picture they are handed, so a third would only let the
// converting side run a frame further ahead of the encoder, which it never needs to: a frame
// converts in a fraction of the time one encodes, and each is a whole picture in memory.
inline constexpr int kEncodingBuffers = 2;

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
  // The run's side only:
  int held = -1;  // the latest buffer, waiting for its length
  int64_t heldMs = 0;
};

bool EncodingThreadStart(EncodingThread& t, int buffers, EncodeFn encode, std::string& error);
// The buffer held so far to the encoder, shown until ms; then a free buffer for the frame from
// ms, or -1 with the encoding's failure in error.
int EncodingThreadNext(EncodingThread& t, int64_t ms, std::string& error);
void EncodingThreadHold(EncodingThread& t, int buffer, int64_t ms);
// The buffer held to the encoder, shown until endMs (at least a millisecond), and everything
// encoded; false with the encoding's failure in error.
bool EncodingThreadEnd(EncodingThread& t, int64_t endMs, std::string& error);
// A buffer taken by EncodingThreadNext and not held after all (its conversion failed).
void EncodingThreadReturn(EncodingThread& t, int buffer);
// Ends the thread once everything queued is encoded; what is held is dropped (a stream closed
// without its end).
void EncodingThreadStop(EncodingThread& t);
