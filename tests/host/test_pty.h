// A pseudo-terminal for the terminal tests: the code under test gets the slave side, the test
// reads what was sent and answers on the master side.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

struct Pty {
  int master = -1;
  int slave = -1;
  Pty(int cols, int rows, int xpixel = 0, int ypixel = 0) {
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), static_cast<unsigned short>(xpixel),
               static_cast<unsigned short>(ypixel)};
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Bytes go to the test as they were sent.
  void MakeRaw() {
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }

  // Everything sent until the line has been quiet for 30 ms.
  std::string ReadAll() {
    std::string s;
    char buf[65536];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 30) <= 0) return s;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return s;
      s.append(buf, static_cast<size_t>(n));
    }
  }
};
