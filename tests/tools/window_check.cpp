// Takes screenshots of a program's window from the X server during its pauses and compares each
// with the snapshot the run writes when that pause begins (--snapshots DIR), scaled the
// documented way: sharp scaling into the 4:3 box, black bars around it.
//
//   window_check --title PREFIX --snapshots DIR --trace FILE --speed F [--min-checks N]
//                [--resize WxH] [--timeout S]
//   window_check --title PREFIX --close-after MS      (asks the window to close, then ends)
//   window_check --title PREFIX --destroy-after MS    (destroys the window from outside, then ends)
//   window_check --title PREFIX --wait-after MS       (waits MS once the window is up, then ends)
//
// FILE is a trace of the same script (a headless run's will do): it gives each pause's length,
// which the snapshot's name does not. A pause is checked when it lasts long enough in real time
// for a screenshot well inside it. --resize: after the first check the window is resized from
// outside (as a window manager would), and a later pause long enough to look at must match in the
// new size. Ends when the final snapshot appears.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "pause_snapshots.h"
#include "x_grab.h"

namespace {

// One line on stderr naming this tool; the format is checked at every call.
#define Fail(...) ToolFail("window_check", __VA_ARGS__)

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Pixels of the window unlike the expected picture; the first one's place in (fx, fy).
long long Compare(unsigned long win, const RgbImage& screen, int& w, int& h, int& fx, int& fy) {
  std::vector<uint32_t> got;
  if (!XGrabWindow(win, w, h, got)) return -1;
  PictureRect box = Letterbox(w, h);
  SharpScaler scaler;
  scaler.Prepare(screen.width, screen.height, box.w, box.h);
  RgbImage scaled;
  scaler.Scale(screen, scaled);
  long long bad = 0;
  fx = fy = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t want = 0;
      if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) {
        want = scaled.pixels[static_cast<size_t>(y - box.y) * box.w + (x - box.x)];
      }
      if (got[static_cast<size_t>(y) * w + x] != want && bad++ == 0) {
        fx = x;
        fy = y;
      }
    }
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  std::string title, snapshots, trace;
  double speed = 1;
  int minChecks = 1, resizeW = 0, resizeH = 0;
  double timeoutS = 60;
  int closeAfterMs = -1;
  bool destroy = false, onlyWait = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--title") title = val;
    else if (opt == "--snapshots") snapshots = val;
    else if (opt == "--trace") trace = val;
    else if (opt == "--speed") speed = std::atof(val.c_str());
    else if (opt == "--min-checks") minChecks = std::atoi(val.c_str());
    else if (opt == "--timeout") timeoutS = std::atof(val.c_str());
    else if (opt == "--close-after") closeAfterMs = std::atoi(val.c_str());
    else if (opt == "--destroy-after") closeAfterMs = std::atoi(val.c_str()), destroy = true;
    else if (opt == "--wait-after") closeAfterMs = std::atoi(val.c_str()), onlyWait = true;
    else if (opt == "--resize") std::sscanf(val.c_str(), "%dx%d", &resizeW, &resizeH);
    else return Fail("unknown option %s", opt.c_str());
  }
  std::map<long long, long long> lengths;
  if (closeAfterMs < 0 && !ReadPauseLengths(trace, lengths)) return Fail("cannot read the trace %s", trace.c_str());
  if (!XGrabOpen()) return Fail("cannot open the X display");
  const auto begin = Clock::now();

  unsigned long win = 0;
  while (!win) {
    if (MsSince(begin) > timeoutS * 1000) return Fail("no window titled %s... appeared", title.c_str());
    win = XGrabFindWindow(title);
    if (win) break;
    // A run without pauses may open and close its window before we look.
    if (closeAfterMs < 0 && minChecks == 0 && !FinalSnapshot(snapshots).empty()) {
      std::printf("%s: the run ended with no pause to look at\n", title.c_str());
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (closeAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(closeAfterMs));
    // Found again: the renderer may have replaced the first X window it was given.
    if (unsigned long now = XGrabFindWindow(title)) win = now;
    if (onlyWait) {
      // The window is left alone: the caller stops the run its own way.
    } else if (destroy) {
      XGrabDestroy(win);
    } else {
      XGrabAskToClose(win);
    }
    XGrabClose();
    return 0;
  }

  std::set<std::string> seen;
  int checks = 0, checksAfterResize = 0, skipped = 0, lookableAfterResize = 0;
  bool resized = false;
  int lastW = 0, lastH = 0;
  while (FinalSnapshot(snapshots).empty()) {
    if (MsSince(begin) > timeoutS * 1000) return Fail("the run did not end within %.0f s", timeoutS);
    std::vector<PauseSnapshot> list = ListPauseSnapshots(snapshots, lengths);
    const PauseSnapshot* fresh = nullptr;
    for (const PauseSnapshot& d : list) {
      if (seen.insert(d.name).second) fresh = &d;  // the newest one is the pause on screen now
    }
    if (!fresh) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    const PauseSnapshot shot = *fresh;
    if (shot.length < 0) return Fail("the snapshot %s has no pause in %s", shot.name.c_str(), trace.c_str());
    const auto seenAt = Clock::now();
    const double realMs = static_cast<double>(shot.length) / speed;
    if (realMs < 200) {
      ++skipped;
      continue;
    }
    if (resized) ++lookableAfterResize;
    RgbImage screen;
    if (!ReadSnapshot(shot.path, screen)) return Fail("cannot read %s", shot.name.c_str());
    // Let the window present the pause, then look, again and again while the pause lasts: a
    // busy machine may take a while to show it, but a window that never shows it during the whole
    // pause is wrong. A look that ends too close to the pause's end (or after the next one began)
    // proves nothing either way and is not counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    long long bad = -1;
    int w = 0, h = 0, fx = -1, fy = -1;
    bool lookedInTime = false;
    for (;;) {
      if (unsigned long now = XGrabFindWindow(title)) win = now;  // the renderer may replace it
      int lw = 0, lh = 0, lx = -1, ly = -1;
      const long long look = Compare(win, screen, lw, lh, lx, ly);
      const bool inTime =
          MsSince(seenAt) < realMs - 40 && ListPauseSnapshots(snapshots, lengths).size() == list.size();
      if (!inTime) break;
      lookedInTime = true;
      bad = look;
      w = lw, h = lh, fx = lx, fy = ly;
      if (bad == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!lookedInTime) {
      ++skipped;
      continue;
    }
    if (bad < 0) {
      ++skipped;  // the window could not be read just then (being replaced or resized)
      continue;
    }
    if (bad != 0) {
      return Fail("pause %s: %lld of %dx%d window pixels unlike the screen scaled, the first at (%d, %d)",
                  shot.name.c_str(), bad, w, h, fx, fy);
    }
    ++checks;
    lastW = w;
    lastH = h;
    if (resized) ++checksAfterResize;
    if (resizeW > 0 && !resized) {
      XGrabResize(win, resizeW, resizeH);
      resized = true;
    }
  }
  XGrabClose();
  if (checks < minChecks) return Fail("only %d pauses could be checked (%d skipped)", checks, skipped);
  if (resizeW > 0 && lookableAfterResize > 0 && checksAfterResize == 0) {
    return Fail("no pause could be checked after the resize");
  }
  std::printf("%s: %d pauses equal to the screen (%d after resizing), last window %dx%d, %d skipped\n",
              title.c_str(), checks, checksAfterResize, lastW, lastH, skipped);
  return 0;
}
