// The keys of --keys, handed out in order when they are due, on whichever clock the run keeps:
// the timeline headless (keys take no time, a wait:MS waits on the timeline) or the real clock
// with a presenter (keys one cursor step apart, waits at the run's speed). One loop for both, so
// a key means the same moment however the run is shown.
//
// Usage:
//   KeyFeed feed(settings.keys);
//   feed.DueAt(startMs);                        // where the first key may come
//   KeyPress key; double at;
//   while (feed.Next(nowMs, speed, gapMs, key, at)) Handle(key);
//   feed.DueAt(seekTarget);                     // after a seek the next key comes where it landed
#pragma once

#include <cstddef>
#include <vector>

#include "host/run/key_script.h"

class KeyFeed {
 public:
  explicit KeyFeed(const std::vector<KeyStep>& steps) : steps_(steps) {}

  // The next key when it is due by `now` (ms on the feed's clock): the waits before it move its
  // due time on by their length divided by `rate`; the key after it is due `gapMs` later. `at` is
  // the moment it was due. False when no key is due yet, or none is left.
  bool Next(double now, double rate, double gapMs, KeyPress& key, double& at);
  // The next key is due at ms, not before (a start, a seek, a key handled later than due).
  void DueAt(double ms);
  void CatchUp(double ms) {
    if (!started_ || due_ < ms) DueAt(ms);
  }

  bool Started() const { return started_; }
  double Due() const { return due_; }
  bool Done() const { return next_ >= steps_.size(); }
  // Whether a key (not only waits) is still to come; then the first of them, and when it is due
  // on the timeline (rate 1), and how many more follow it.
  bool KeysLeft() const;
  KeyPress NextKey() const;
  double NextKeyDue() const;
  size_t KeysAfterNext() const;

 private:
  size_t FirstKey() const;

  const std::vector<KeyStep>& steps_;
  size_t next_ = 0;
  double due_ = 0;
  bool started_ = false;
};
