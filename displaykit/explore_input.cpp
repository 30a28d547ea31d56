/*
 * Hands out events in the order they were pushed and turns to the wait hook only when the queue is
 * empty.
 */
#include "displaykit/explore_input.h"

#include <deque>

ExploreStatus exploreStatus;
ExploreHooks exploreHooks;

namespace {
std::deque<ExploreEvent> queue;
}  // namespace

void PushExploreEvent(const ExploreEvent& event) { queue.push_back(event); }

bool NextExploreEvent(ExploreEvent& event) {
  // A loop, because a hook may return true without pushing anything; front() must not be called on
  // an empty queue.
  while (queue.empty()) {
    if (!exploreHooks.wait || !exploreHooks.wait()) return false;
  }
  event = queue.front();
  queue.pop_front();
  return true;
}

void SetExploreMessage(const std::string& text) {
  exploreStatus.message = text;
  ++exploreStatus.messageSerial;
}

void ResetExploreInput() {
  queue.clear();
  exploreStatus = ExploreStatus{};
  exploreHooks = ExploreHooks{};
}

void ExploreBusy() {
  if (exploreHooks.busy) exploreHooks.busy();
}
