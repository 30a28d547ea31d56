// Turns "the screen looked like this from time t on" into the frames of a recording, each with
// its start and end, without knowing anything of the file format.
//
// Usage:
//   FrameSchedule schedule(20000);                  // no frame shorter than 20 ms (in µs)
//   schedule.Show(t, picture);   ...                // at every step of the timeline, t rising
//   ScheduledFrame f;  while (schedule.Next(f)) encode(f);
//   schedule.Finish(end, finalPicture);  while (schedule.Next(f)) encode(f);
//
// Times are microseconds of the recording (the timeline divided by the playing speed).
//
// Rules:
// - A screen that looks like the one before it (SameLook) is no new frame: the frame goes on.
// - A frame lasts at least the minimum. A change that comes sooner waits for the frame's minimum
//   mark and shows whatever is on the screen at that moment; changes in between are never
//   shown, so one change is never split into several frames.
// - The last frame is the final screen, shown for the last minimum length of the recording,
//   taken from the frame before it (or merged with it when both together are shorter than two
//   minimum lengths); a recording shorter than the minimum is that one frame.
// - The frames tile [0, end] without gaps: each starts where the one before it ended.
// - The last two frames are held back until Finish, which may still move their ends.
#pragma once

#include <cstdint>
#include <deque>

#include "host/picture/picture_scaling.h"

struct ScheduledFrame {
  Picture picture;
  int64_t start = 0;
  int64_t end = 0;
};

class FrameSchedule {
 public:
  explicit FrameSchedule(int64_t minFrame) : minFrame_(minFrame) {}

  // The screen shows `screen` from time t on (t never goes back).
  void Show(int64_t t, const Picture& screen);
  // The recording ends at `end` with `screen` as its last picture; every frame becomes ready.
  void Finish(int64_t end, const Picture& screen);
  // The next frame that can no longer change, in order; false when none is ready.
  bool Next(ScheduledFrame& out);

  // Whether anything was shown at all.
  bool Started() const { return started_; }

 private:
  void PromoteCandidate(int64_t t);
  void Commit(Picture&& picture, int64_t start, int64_t end);

  int64_t minFrame_;
  bool started_ = false;
  bool finished_ = false;
  Picture pending_;  // shown from pendingStart_, end not yet known
  int64_t pendingStart_ = 0;
  bool haveCandidate_ = false;
  Picture candidate_;  // the latest change within the minimum length of pendingStart_
  std::deque<ScheduledFrame> decided_;
};
