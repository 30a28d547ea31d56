// Decodes a recording (tests/support/gif_reading.h) and checks it against the run it recorded.
//
//   gif_check FILE.gif [--timeline MS] [--snapshots DIR --trace FILE] [--same-frames OTHER.gif]
//
// Always: the file decodes, every frame is left in place for the next, no delay is below 2
// hundredths. Frames are composed as a browser does: a pixel of the frame's transparent index
// leaves the picture under it as it was. --timeline: the delays add up to the timeline's length
// within 10 ms (a recording of under 20 ms holds its one frame for the shortest delay).
// --snapshots and --trace (of the same run): the picture in the middle of every pause of 40 ms or
// more, and the last frame, equal the snapshots of the screen scaled by the nearest-pixel rule.
// --same-frames: OTHER.gif has as many frames, each with the same delay and the same whole
// picture. Prints one summary line.
#include <dirent.h>
#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "pause_snapshots.h"
#include "support/gif_reading.h"

namespace {

// One line on stderr naming this tool; the format is checked at every call.
#define Fail(...) ToolFail("gif_check", __VA_ARGS__)

// The snapshot of the screen as the recording should show it.
bool Expected(const std::string& path, int W, int H, std::vector<uint32_t>& out) {
  RgbImage src, scaled;
  if (!ReadSnapshot(path, src)) return false;
  ScaleNearest(src, W, H, scaled);
  out = std::move(scaled.pixels);
  return true;
}

long long Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int W, int& firstX, int& firstY) {
  long long n = 0;
  firstX = firstY = -1;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (n++ == 0) {
      firstX = static_cast<int>(i % W);
      firstY = static_cast<int>(i / W);
    }
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return Fail("usage: gif_check FILE.gif [--timeline MS] [--snapshots DIR --trace FILE] [--same-frames OTHER.gif]");
  }
  std::string path = argv[1], snapshots, trace, other;
  long long timeline = -1;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--timeline") timeline = std::atoll(argv[i + 1]);
    else if (opt == "--snapshots") snapshots = argv[i + 1];
    else if (opt == "--trace") trace = argv[i + 1];
    else if (opt == "--same-frames") other = argv[i + 1];
    else return Fail("unknown option %s", opt.c_str());
  }

  GifReading gif;
  std::string error;
  if (!ReadGifFile(path, gif, error)) return Fail("cannot read %s: %s", path.c_str(), error.c_str());
  const int W = gif.width, H = gif.height;
  if (gif.frames.empty()) return Fail("%s has no frames", path.c_str());

  if (snapshots.empty() != trace.empty()) return Fail("--snapshots and --trace go together");
  std::map<long long, long long> lengths;
  if (!trace.empty() && !ReadPauseLengths(trace, lengths)) return Fail("cannot read %s", trace.c_str());
  std::vector<PauseSnapshot> pauses = snapshots.empty() ? std::vector<PauseSnapshot>{} : ListPauseSnapshots(snapshots, lengths);
  for (const PauseSnapshot& p : pauses) {
    if (p.length < 0) return Fail("the snapshot %s has no pause in %s", p.name.c_str(), trace.c_str());
  }
  if (pauses.size() != lengths.size()) {
    return Fail("%zu snapshots in %s for %zu pauses in %s", pauses.size(), snapshots.c_str(), lengths.size(), trace.c_str());
  }
  size_t nextPause = 0;
  int pausesChecked = 0;

  std::vector<uint32_t> expected;
  long long totalCs = 0, minDelay = 1 << 30;
  for (int f = 0; f < static_cast<int>(gif.frames.size()); ++f) {
    const GifFrame& frame = gif.frames[f];
    if (!frame.timed) return Fail("frame %d has no timing", f);
    if (frame.disposal != DISPOSE_DO_NOT) return Fail("frame %d is not left in place", f);
    if (frame.delay < 2) return Fail("frame %d waits only %d hundredths", f, frame.delay);
    if (!frame.hasColours) return Fail("frame %d has no colours", f);
    const PictureRect& d = frame.rect;
    if (d.x < 0 || d.y < 0 || d.x + d.w > W || d.y + d.h > H) return Fail("frame %d leaves the canvas", f);
    if (frame.outsideColour >= 0) return Fail("frame %d uses a colour outside its table", f);
    const std::vector<uint32_t>& canvas = frame.canvas;
    const long long startCs = totalCs;
    totalCs += frame.delay;
    minDelay = std::min<long long>(minDelay, frame.delay);
    // Pauses whose middle falls within this frame's time show this picture.
    while (nextPause < pauses.size()) {
      const PauseSnapshot& p = pauses[nextPause];
      if (p.length < 40) {
        ++nextPause;
        continue;
      }
      long long middleCs = (p.from + p.length / 2 + 5) / 10;
      if (middleCs >= totalCs) break;
      ++nextPause;
      if (middleCs < startCs) return Fail("the pause at %lld ms fell between frames", p.from);
      if (!Expected(p.path, W, H, expected)) return Fail("cannot read %s", p.path.c_str());
      int fx, fy;
      long long n = Differences(canvas, expected, W, fx, fy);
      if (n) {
        return Fail("frame %d, in the pause at %lld ms, has %lld pixels unlike the screen, the first at (%d, %d)",
                    f, p.from, n, fx, fy);
      }
      ++pausesChecked;
    }
  }

  if (!snapshots.empty()) {
    const std::string final = FinalSnapshot(snapshots);
    if (final.empty() || !Expected(final, W, H, expected)) return Fail("no final snapshot in %s", snapshots.c_str());
    int fx, fy;
    long long n = Differences(gif.frames.back().canvas, expected, W, fx, fy);
    if (n) return Fail("the last frame has %lld pixels unlike the final screen, the first at (%d, %d)", n, fx, fy);
  }
  if (timeline >= 0) {
    long long expect = std::max(timeline, 20LL);
    if (std::llabs(totalCs * 10 - expect) > 10) {
      return Fail("the delays add up to %lld ms, the timeline is %lld ms", totalCs * 10, expect);
    }
  }
  if (!other.empty()) {
    GifReading theirs;
    if (!ReadGifFile(other, theirs, error)) return Fail("cannot decode %s", other.c_str());
    const std::vector<GifFrame>& ours = gif.frames;
    if (ours.size() != theirs.frames.size()) {
      return Fail("%s has %zu frames, %s %zu", path.c_str(), ours.size(), other.c_str(), theirs.frames.size());
    }
    for (size_t f = 0; f < ours.size(); ++f) {
      const int ourDelay = ours[f].delay, theirDelay = theirs.frames[f].delay;
      if (ourDelay != theirDelay) return Fail("frame %zu waits %d hundredths, in %s %d", f, ourDelay, other.c_str(), theirDelay);
      if (ours[f].canvas != theirs.frames[f].canvas) return Fail("frame %zu shows another picture in %s", f, other.c_str());
    }
  }
  struct stat st {};
  stat(path.c_str(), &st);
  std::printf("%s: %dx%d, %d frames, delays %lld ms, shortest %lld hundredths, %lld bytes, %d pauses compared\n",
              path.c_str(), W, H, static_cast<int>(gif.frames.size()), totalCs * 10, minDelay,
              static_cast<long long>(st.st_size), pausesChecked);
  return 0;
}
