#include "host/process/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/process/exit_codes.h"

namespace {
bool wasClosed[3] = {};
}  // namespace

bool StandardDescriptorWasClosed(int fd) { return fd >= 0 && fd <= 2 && wasClosed[fd]; }

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    wasClosed[fd] = false;
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    wasClosed[fd] = true;
    // The lowest free number is taken, and every lower one is open by now: this is fd itself.
    const int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got == fd) continue;
    const int err = errno;
    if (got >= 0) {
      // Not expected, but a descriptor still open elsewhere must not be mistaken for this one.
      const bool moved = dup2(got, fd) == fd;
      close(got);
      if (moved) continue;
    }
    if (fcntl(2, F_GETFD) != -1) {
      const char* cause = std::strerror(got >= 0 ? EBADF : err);
      dprintf(2, "cannot open /dev/null in place of closed descriptor %d: %s\n", fd, cause);
    }
    _exit(kExitBadUsage);
  }
}
