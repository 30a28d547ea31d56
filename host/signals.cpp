#include "host/signals.h"

#include <csignal>

#include "displaykit/graphics/runtime.h"
#include "host/settings.h"

namespace {
extern "C" void OnStopSignal(int sig) { RequestStop(sig == SIGINT ? kExitSigint : kExitSigterm); }
}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a sleep or an event wait returns at once with EINTR and sees the request.
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}
