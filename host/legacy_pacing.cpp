#include "host/legacy_pacing.h"

#include <time.h>

#include <algorithm>

#include "displaykit/graphics/runtime.h"

namespace {
PacerClock::duration VirtualToReal(int64_t virtualMs, double speed) {
  return std::chrono::duration_cast<PacerClock::duration>(
      std::chrono::duration<double, std::milli>(static_cast<double>(virtualMs) / speed));
}
}  // namespace

void RealTimePacer::Anchor(int64_t virtualMs) {
  if (anchored) return;
  anchored = true;
  start = PacerClock::now() - VirtualToReal(virtualMs, speed);
}

PacerClock::time_point RealTimePacer::Deadline(int64_t virtualMs) const {
  return start + VirtualToReal(virtualMs, speed);
}

bool WaitUntil(PacerClock::time_point deadline) {
  using namespace std::chrono;
  for (;;) {
    if (StopRequested()) return false;
    auto now = PacerClock::now();
    if (now >= deadline) return true;
    // A signal interrupts the sleep (no restart), so slices only bound the latency of a
    // request that lands between the check above and the sleep.
    auto slice = std::min<PacerClock::duration>(deadline - now, milliseconds(50));
    auto ns = duration_cast<nanoseconds>(slice).count();
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    nanosleep(&ts, nullptr);
  }
}
