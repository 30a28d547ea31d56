// Decodes a recording with giflib and checks it against the run it recorded.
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

namespace {

// One line on stderr naming this tool; the format is checked at every call.
#define Fail(...) ToolFail("gif_check", __VA_ARGS__)

// The snapshot of the screen as the recording should show it.
bool Expected(const std::string& path, int W, int H, std::vector<uint32_t>& out) {
  RgbImage src;
  if (!ReadSnapshot(path, src)) return false;
  std::vector<int32_t> cols = NearestAxis(src.width, W), rows = NearestAxis(src.height, H);
  out.resize(static_cast<size_t>(W) * H);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) out[static_cast<size_t>(Y) * W + X] = src.pixels[static_cast<size_t>(rows[Y]) * src.width + cols[X]];
  }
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

// Every frame's whole picture and delay, composed as a browser shows them; false if it does not
// decode.
bool Compose(const std::string& path, std::vector<std::vector<uint32_t>>& pictures, std::vector<int>& delays) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &err);
    return false;
  }
  const int W = gif->SWidth, H = gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(W) * H, 0);
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& img = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, f, &gcb);
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = img.ImageDesc;
    for (int y = 0; y < d.Height && d.Top + y < H; ++y) {
      for (int x = 0; x < d.Width && d.Left + x < W; ++x) {
        const int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor || !map || index >= map->ColorCount) continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(d.Top + y) * W + d.Left + x] = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    pictures.push_back(canvas);
    delays.push_back(gcb.DelayTime);
  }
  DGifCloseFile(gif, &err);
  return true;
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

  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) return Fail("cannot open %s: %s", path.c_str(), GifErrorString(err));
  if (DGifSlurp(gif) != GIF_OK) return Fail("%s does not decode: %s", path.c_str(), GifErrorString(gif->Error));
  const int W = gif->SWidth, H = gif->SHeight;
  if (gif->ImageCount < 1) return Fail("%s has no frames", path.c_str());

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

  std::vector<uint32_t> canvas(static_cast<size_t>(W) * H, 0), expected;
  long long totalCs = 0, minDelay = 1 << 30;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& img = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    if (DGifSavedExtensionToGCB(gif, f, &gcb) != GIF_OK) return Fail("frame %d has no timing", f);
    if (gcb.DisposalMode != DISPOSE_DO_NOT) return Fail("frame %d is not left in place", f);
    if (gcb.DelayTime < 2) return Fail("frame %d waits only %d hundredths", f, gcb.DelayTime);
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return Fail("frame %d has no colours", f);
    const GifImageDesc& d = img.ImageDesc;
    if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > W || d.Top + d.Height > H) return Fail("frame %d leaves the canvas", f);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        if (index >= map->ColorCount) return Fail("frame %d uses a colour outside its table", f);
        GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(d.Top + y) * W + d.Left + x] = (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    const long long startCs = totalCs;
    totalCs += gcb.DelayTime;
    minDelay = std::min<long long>(minDelay, gcb.DelayTime);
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
    long long n = Differences(canvas, expected, W, fx, fy);
    if (n) return Fail("the last frame has %lld pixels unlike the final screen, the first at (%d, %d)", n, fx, fy);
  }
  if (timeline >= 0) {
    long long expect = std::max(timeline, 20LL);
    if (std::llabs(totalCs * 10 - expect) > 10) {
      return Fail("the delays add up to %lld ms, the timeline is %lld ms", totalCs * 10, expect);
    }
  }
  if (!other.empty()) {
    std::vector<std::vector<uint32_t>> ours, theirs;
    std::vector<int> ourDelays, theirDelays;
    if (!Compose(path, ours, ourDelays) || !Compose(other, theirs, theirDelays)) return Fail("cannot decode %s", other.c_str());
    if (ours.size() != theirs.size()) return Fail("%s has %zu frames, %s %zu", path.c_str(), ours.size(), other.c_str(), theirs.size());
    for (size_t f = 0; f < ours.size(); ++f) {
      if (ourDelays[f] != theirDelays[f]) return Fail("frame %zu waits %d hundredths, in %s %d", f, ourDelays[f], other.c_str(), theirDelays[f]);
      if (ours[f] != theirs[f]) return Fail("frame %zu shows another picture in %s", f, other.c_str());
    }
  }
  struct stat st {};
  stat(path.c_str(), &st);
  std::printf("%s: %dx%d, %d frames, delays %lld ms, shortest %lld hundredths, %lld bytes, %d pauses compared\n",
              path.c_str(), W, H, gif->ImageCount, totalCs * 10, minDelay, static_cast<long long>(st.st_size),
              pausesChecked);
  DGifCloseFile(gif, &err);
  return 0;
}
