// The encoding side of a video stream: see encoding_thread.h.
#include "host/outputs/recording/video/encoding_thread.h"

#include <algorithm>
#include <utility>

namespace {

// Each job in turn into the encoder, until the last one once stopping.
void EncodeQueued(EncodingThread& t) {
  for (;;) {
    EncodingJob job;
    {
      std::unique_lock<std::mutex> lock(t.mutex);
      t.changed.wait(lock, [&t] { return t.stopping || !t.jobs.empty(); });
      if (t.jobs.empty()) return;
      job = t.jobs.front();
      t.jobs.pop_front();
    }
    std::string error;
    bool ok = false;
    try {
      ok = !t.failed && t.encode(job.buffer, job.ms, job.durationMs, error);
    } catch (...) {
      error = "out of memory";
    }
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!ok && !t.failed) {
      t.failed = true;
      t.error = error;
    }
    t.free.push_back(job.buffer);
    t.changed.notify_all();
  }
}

void EncodingThreadQueue(EncodingThread& t, int buffer, int64_t ms, int64_t durationMs) {
  std::lock_guard<std::mutex> lock(t.mutex);
  t.jobs.push_back(EncodingJob{buffer, ms, durationMs});
  t.changed.notify_all();
}

// Waits while every buffer is queued or being encoded; -1 once encoding has failed.
int EncodingThreadTakeFree(EncodingThread& t) {
  std::unique_lock<std::mutex> lock(t.mutex);
  t.changed.wait(lock, [&t] { return t.failed || !t.free.empty(); });
  if (t.failed) return -1;
  const int b = t.free.front();
  t.free.pop_front();
  return b;
}

std::string EncodingThreadError(EncodingThread& t) {
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.error;
}

}  // namespace

bool EncodingThreadStart(EncodingThread& t, int buffers, EncodeFn encode, std::string& error) {
  t.encode = std::move(encode);
  for (int b = 0; b < buffers; ++b) t.free.push_back(b);
  try {
    t.worker = std::thread([&t] { EncodeQueued(t); });
  } catch (...) {
    error = "cannot start the encoding thread";
    return false;
  }
  return true;
}

int EncodingThreadNext(EncodingThread& t, int64_t ms, std::string& error) {
  // To the encoder before this frame waits for a buffer, so the encoder never waits while this
  // one is converted.
  if (t.held >= 0) EncodingThreadQueue(t, t.held, t.heldMs, ms - t.heldMs);
  t.held = -1;
  const int b = EncodingThreadTakeFree(t);
  if (b < 0) error = EncodingThreadError(t);
  return b;
}

void EncodingThreadHold(EncodingThread& t, int buffer, int64_t ms) {
  t.held = buffer;
  t.heldMs = ms;
}

bool EncodingThreadEnd(EncodingThread& t, int64_t endMs, std::string& error) {
  if (t.held >= 0) EncodingThreadQueue(t, t.held, t.heldMs, std::max<int64_t>(endMs - t.heldMs, 1));
  t.held = -1;
  EncodingThreadStop(t);
  if (!t.failed) return true;
  error = t.error;
  return false;
}

void EncodingThreadReturn(EncodingThread& t, int buffer) {
  std::lock_guard<std::mutex> lock(t.mutex);
  t.free.push_back(buffer);
  t.changed.notify_all();
}

void EncodingThreadStop(EncodingThread& t) {
  if (!t.worker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.stopping = true;
    t.changed.notify_all();
  }
  t.worker.join();
}

