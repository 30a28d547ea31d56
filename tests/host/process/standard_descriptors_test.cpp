#include "host/process/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDevNull(int fd) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && stat("/dev/null", &b) == 0 && S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev;
}

// Each closed one of 0, 1 and 2 comes back as /dev/null, the open ones are left as they were, and
// the next file opened gets a number of its own.
TEST(StandardDescriptors, EveryClosedOneIsOpenedOnDevNull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (unsigned closed = 1; closed < 8; ++closed) {
    EXPECT_EXIT(
        {
          struct stat before[3] = {};
          for (int fd = 0; fd <= 2; ++fd) {
            fstat(fd, &before[fd]);
            if (closed & (1u << fd)) close(fd);
          }
          OpenClosedStandardDescriptors();
          for (int fd = 0; fd <= 2; ++fd) {
            if (fcntl(fd, F_GETFD) == -1) std::_Exit(10 + fd);
            if ((closed & (1u << fd)) && !IsDevNull(fd)) std::_Exit(20 + fd);
            if (StandardDescriptorWasClosed(fd) != ((closed & (1u << fd)) != 0)) std::_Exit(50 + fd);
            struct stat now {};
            fstat(fd, &now);
            if (!(closed & (1u << fd)) && (now.st_ino != before[fd].st_ino || now.st_dev != before[fd].st_dev)) {
              std::_Exit(30 + fd);
            }
          }
          std::_Exit(open("/dev/null", O_RDONLY) > 2 ? 0 : 40);
        },
        ::testing::ExitedWithCode(0), "")
        << "closed set " << closed;
  }
}

}  // namespace
