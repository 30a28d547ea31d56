// A pseudo-terminal for the terminal tests: the code under test gets the slave side, the test
// reads what was sent and answers on the master side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

struct Pty {
  int master = -1;
  int slave = -1;
  Pty(int cols, int rows, int xpixel = 0, int ypixel = 0) {
    winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), static_cast<unsigned short>(xpixel),
               static_cast<unsigned short>(ypixel)};
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    // A second way into the slave side, of its own, for the test's markers: never blocking, so a
    // marker behind a full line waits for the reads instead of holding them up, and the code
    // under test keeps its descriptor's flags as they were.
    char name[PATH_MAX] = {};
    if (slave >= 0 && ttyname_r(slave, name, sizeof name) == 0) {
      marker_ = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    EXPECT_GE(marker_, 0) << "no second descriptor of the slave side";
  }
  ~Pty() {
    close(master);
    close(slave);
    close(marker_);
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

  // Everything sent on the slave side so far. A marker is sent after it and the master is read up
  // to the marker, which is taken away: the answer is complete however slow the machine, and
  // nothing is waited for once it is. The marker is capital letters, digits, dashes and angle
  // brackets, which no output processing of the line changes (newlines, carriage returns, tabs and
  // lower case are what it maps), so it comes through as it was sent whatever the line's modes.
  std::string ReadAll() {
    const std::string marker =
        "<PTY-MARK-" + std::to_string(getpid()) + "-" + std::to_string(++markers_) + ">";
    size_t sent = 0;
    std::string got = Take(marker, [&] {
      if (sent == marker.size()) return false;
      const ssize_t n = write(marker_, marker.data() + sent, marker.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        ADD_FAILURE() << "cannot send the marker: " << std::strerror(errno);
        return false;
      }
      return sent < marker.size();
    });
    if (got.size() >= marker.size() && got.compare(got.size() - marker.size(), marker.size(), marker) == 0) {
      got.erase(got.size() - marker.size());
    }
    return got;
  }

  // What was sent up to and with `end`, for a test that reads while the code under test is still
  // sending (on another thread). What came after it is kept for the next read.
  std::string ReadUntil(const std::string& end) {
    return Take(end, [] { return false; });
  }

 private:
  // Reads the master until `end` has arrived and returns everything up to and with it; `more`
  // sends what the test still has to send and says whether some of it is still to go. A minute
  // without `end` is a failure rather than a hang.
  template <typename More>
  std::string Take(const std::string& end, More more) {
    std::string got;
    got.swap(pending_);
    bool sending = more();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buf[65536];
    size_t from = 0;
    for (;;) {
      const size_t found = got.find(end, from);
      if (found != std::string::npos) {
        pending_ = got.substr(found + end.size());
        got.erase(found + end.size());
        return got;
      }
      from = got.size() >= end.size() ? got.size() - end.size() + 1 : 0;
      const auto left = giveUp - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) {
        ADD_FAILURE() << "the pty's master never received the end of the output";
        return got;
      }
      pollfd p[2] = {{master, POLLIN, 0}, {marker_, POLLOUT, 0}};
      const int ready =
          poll(p, sending ? 2 : 1,
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
      if (ready < 0 && errno != EINTR) {
        ADD_FAILURE() << "poll on the pty failed: " << std::strerror(errno);
        return got;
      }
      if (ready <= 0) continue;
      if (sending && (p[1].revents & POLLOUT)) sending = more();
      if (p[0].revents & POLLIN) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
          got.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
          ADD_FAILURE() << "reading the pty's master failed: " << std::strerror(errno);
          return got;
        }
      } else if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        ADD_FAILURE() << "the pty's master hung up before the end of the output";
        return got;
      }
    }
  }

  int marker_ = -1;
  int markers_ = 0;
  std::string pending_;  // read past the end of the last read: the start of the next
};
