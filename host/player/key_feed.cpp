/*
 * Walks the steps with one cursor and a running due time. Next alone moves the cursor; the
 * look-ahead methods only read from it.
 */
#include "host/player/key_feed.h"

bool KeyFeed::Next(double now, double rate, double gapMs, KeyPress& key, double& at) {
  if (!started_) DueAt(now);
  while (next_ < steps_.size() && steps_[next_].IsWait() && due_ <= now) {
    // Counts from the previous due time, not from now, so late calls add no drift: at rate 2 a 500
    // ms wait adds 250.
    due_ += steps_[next_++].waitMs / rate;
  }
  if (next_ >= steps_.size() || due_ > now) return false;
  key = steps_[next_++].key;
  at = due_;
  due_ += gapMs / rate;
  return true;
}

void KeyFeed::DueAt(double ms) {
  due_ = ms;
  started_ = true;
}

size_t KeyFeed::FirstKey() const {
  size_t i = next_;
  while (i < steps_.size() && steps_[i].IsWait()) ++i;
  return i;
}

bool KeyFeed::KeysLeft() const { return FirstKey() < steps_.size(); }

// Gives a default KeyPress when only waits are left, so KeysLeft has to be asked first.
KeyPress KeyFeed::NextKey() const {
  const size_t i = FirstKey();
  return i < steps_.size() ? steps_[i].key : KeyPress{};
}

double KeyFeed::NextKeyDue() const {
  double due = due_;
  for (size_t i = next_; i < steps_.size() && steps_[i].IsWait(); ++i) due += steps_[i].waitMs;
  return due;
}

size_t KeyFeed::KeysAfterNext() const {
  size_t count = 0;
  for (size_t i = FirstKey() + 1; i < steps_.size(); ++i) count += !steps_[i].IsWait();
  return count;
}
