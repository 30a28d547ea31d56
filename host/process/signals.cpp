#include "host/process/signals.h"

#include <csignal>
#include <initializer_list>

#include "displaykit/graphics/runtime.h"
#include "host/process/exit_codes.h"

namespace {

volatile std::sig_atomic_t stopSignals = 0;

int CodeFor(int sig) {
  switch (sig) {
    case SIGINT: return kExitSigint;
    case SIGHUP: return kExitHangup;
    case SIGQUIT: return kExitSigquit;
    default: return kExitSigterm;
  }
}

// RequestStop keeps the first request, so a repeat changes nothing but the count.
extern "C" void OnStopSignal(int sig) {
  if (stopSignals < 1000) stopSignals = stopSignals + 1;
  RequestStop(CodeFor(sig));
}

}  // namespace

void InstallStopSignals() {
  stopSignals = 0;
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, sig);
  // No SA_RESTART: a sleep, an event wait or an open() waiting for a FIFO's reader returns at
  // once with EINTR and sees the request.
  sa.sa_flags = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // Started under nohup, a hang-up stays ignored, as asked.
    struct sigaction old {};
    if (sig == SIGHUP && sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int StopSignalCount() { return stopSignals; }
