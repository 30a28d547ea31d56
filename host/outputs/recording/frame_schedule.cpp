#include "host/outputs/recording/frame_schedule.h"

#include <utility>

void FrameSchedule::Show(int64_t t, const Picture& screen) {
  if (finished_) return;
  if (!started_) {
    started_ = true;
    pending_ = screen;
    pendingStart_ = 0;
    return;
  }
  PromoteCandidate(t);
  const Picture& latest = haveCandidate_ ? candidate_ : pending_;
  if (SameLook(latest, screen)) return;
  if (t <= pendingStart_) {
    // The pending picture was never on screen for any time: replace it.
    pending_ = screen;
    haveCandidate_ = false;
  } else if (t >= pendingStart_ + minFrame_) {
    Commit(std::move(pending_), pendingStart_, t);
    pending_ = screen;
    pendingStart_ = t;
    haveCandidate_ = false;
  } else {
    candidate_ = screen;
    haveCandidate_ = true;
  }
}

// A change that came too soon after the pending frame began and was still on screen at the
// minimum mark becomes the next frame from that mark.
void FrameSchedule::PromoteCandidate(int64_t t) {
  if (!haveCandidate_ || t <= pendingStart_ + minFrame_) return;
  const int64_t mark = pendingStart_ + minFrame_;
  Commit(std::move(pending_), pendingStart_, mark);
  pending_ = std::move(candidate_);
  pendingStart_ = mark;
  haveCandidate_ = false;
}

void FrameSchedule::Commit(Picture&& picture, int64_t start, int64_t end) {
  if (!decided_.empty() && SameLook(decided_.back().picture, picture)) {
    decided_.back().end = end;
  } else {
    decided_.push_back({std::move(picture), start, end});
  }
}

void FrameSchedule::Finish(int64_t end, const Picture& screen) {
  if (finished_) return;
  if (!started_) {
    started_ = true;
    pending_ = screen;
    pendingStart_ = 0;
  }
  PromoteCandidate(end);
  haveCandidate_ = false;
  if (!SameLook(pending_, screen)) {
    if (end - pendingStart_ >= 2 * minFrame_) {
      Commit(std::move(pending_), pendingStart_, end - minFrame_);
      pendingStart_ = end - minFrame_;
    }
    pending_ = screen;
  }
  finished_ = true;
  Commit(std::move(pending_), pendingStart_, end);
  // The final screen takes its minimum length from the frame before it.
  ScheduledFrame& last = decided_.back();
  if (last.end - last.start < minFrame_ && decided_.size() >= 2) {
    ScheduledFrame& before = decided_[decided_.size() - 2];
    if (last.end - before.start >= 2 * minFrame_) {
      before.end = last.end - minFrame_;
      last.start = before.end;
    } else {
      last.start = before.start;
      decided_.erase(decided_.end() - 2);
    }
  }
}

bool FrameSchedule::Next(ScheduledFrame& out) {
  // Until the end the last two frames may still move.
  const size_t ready = finished_ ? decided_.size() : (decided_.size() > 2 ? decided_.size() - 2 : 0);
  if (ready == 0) return false;
  out = std::move(decided_.front());
  decided_.pop_front();
  return true;
}
