/*
 * Encodes the whole picture in memory first, so a malformed image creates no file. It then takes
 * the first free name, writes the bytes in a loop, and removes the file again if a write or the
 * close fails.
 */
#include "host/picture/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/picture/png_writer.h"
#include "host/process/file_sink.h"

bool SaveScreenshot(const Picture& picture, const std::string& program, const std::string& adapter, int64_t ms,
                    std::string& name, std::string& error, const std::string& dir) {
  MemorySink png;
  if (!WriteIndexedPng(png, {picture.width, picture.height, picture.indices, picture.palette}, error)) {
    name = ScreenshotName(program, adapter, ms, 1);
    error = "cannot write " + name + ": " + error;
    return false;
  }
  // Tries the plain name, then -2 up to -999.
  for (int attempt = 1; attempt < 1000; ++attempt) {
    name = ScreenshotName(program, adapter, ms, attempt);
    const std::string path = dir + "/" + name;
    // O_EXCL checks for an existing file and creates the new one in a single step, so EEXIST means
    // the name is taken; other errors end the search.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = "cannot write " + name + ": " + std::strerror(errno);
      return false;
    }
    const char* p = png.bytes.data();
    size_t left = png.bytes.size();
    while (left > 0) {
      const ssize_t w = write(fd, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        error = "cannot write " + name + ": " + std::strerror(w < 0 ? errno : ENOSPC);
        close(fd);
        unlink(path.c_str());
        return false;
      }
      p += w;
      left -= static_cast<size_t>(w);
    }
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) {
      error = "cannot write " + name + ": " + std::strerror(errno);
      unlink(path.c_str());
      return false;
    }
    return true;
  }
  error = "cannot write a screenshot: too many files named " + ScreenshotName(program, adapter, ms, 1);
  return false;
}
