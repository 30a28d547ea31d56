#include "host/gif_recorder.h"

#include "host/output_faults.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

int WriteToSink(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<ByteSink*>(gif->UserData);
  return sink->Write(data, static_cast<size_t>(length)) ? length : 0;
}

// Hundredths of a second at virtual time t (ms >= 0), rounded half up.
int64_t Hundredths(int64_t t) { return (t + 5) / 10; }

// Bits of a colour table for a palette of this many colours plus one spare entry past them, the
// index for "leave the pixel as it is" (a full palette of 2, 4 or 16 takes a table of 4, 8 or 32).
int TableBits(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours + 1) ++bits;
  return bits;
}

}  // namespace

GifRecorder::~GifRecorder() {
  if (gif_) {
    int err = 0;
    EGifCloseFile(gif_, &err);
    gif_ = nullptr;
  }
}

bool GifRecorder::Open(const std::string& path, InstalledAdapter adapter, int scale, std::string& error) {
  if (!file_.Open(path, error)) return false;
  if (!Start(&file_, adapter, scale, error)) {
    file_.Abandon();
    return false;
  }
  return true;
}

bool GifRecorder::Start(ByteSink* sink, InstalledAdapter adapter, int scale, std::string& error) {
  sink_ = sink;
  PictureSize base = BasePictureSize(adapter);
  scale = std::max(scale, 1);
  canvasW_ = base.w * scale;
  canvasH_ = base.h * scale;
  int err = 0;
  gif_ = EGifOpen(sink_, &WriteToSink, &err);
  if (!gif_) {
    error = std::string("cannot start the recording: ") + GifErrorString(err);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  return true;
}

void GifRecorder::Fail(const std::string& what) {
  if (!failure_.empty()) return;
  const std::string& path = file_.Path();
  if (file_.Failed()) {
    failure_ = file_.Error();
  } else {
    failure_ = "cannot write the recording" + (path.empty() ? std::string() : " " + path) + ": " + what;
    // The file itself did not fail, so nothing has noted this yet: the way out must report it.
    NoteOutputFault(failure_);
  }
}

const GifRecorder::AxisMaps& GifRecorder::MapsFor(const Picture& p) {
  if (maps_.w != p.width || maps_.h != p.height) {
    maps_.w = p.width;
    maps_.h = p.height;
    maps_.cols = NearestAxis(p.width, canvasW_);
    maps_.rows = NearestAxis(p.height, canvasH_);
  }
  return maps_;
}

void GifRecorder::RenderCanvas(const Picture& p, std::vector<uint32_t>& out) {
  const AxisMaps& maps = MapsFor(p);
  out.resize(static_cast<size_t>(canvasW_) * canvasH_);
  const size_t mask = p.palette.size() - 1;
  for (int Y = 0; Y < canvasH_; ++Y) {
    const uint8_t* row = &p.indices[static_cast<size_t>(maps.rows[Y]) * p.width];
    uint32_t* dst = &out[static_cast<size_t>(Y) * canvasW_];
    for (int X = 0; X < canvasW_; ++X) dst[X] = PackRgb(p.palette[row[maps.cols[X]] & mask]);
  }
}

bool GifRecorder::SameOnCanvas(const Picture& a, const Picture& b) {
  if (a.width == b.width && a.height == b.height && a.palette == b.palette) return a.indices == b.indices;
  std::vector<uint32_t> other;
  RenderCanvas(a, other);
  RenderCanvas(b, scratchCanvas_);
  return other == scratchCanvas_;
}

void GifRecorder::OnAdvance(const Machine& m, int64_t from, int32_t, AdvanceKind) {
  if (finished_ || !failure_.empty()) return;
  try {
    Observe(m, from);
  } catch (const std::bad_alloc&) {
    Fail("out of memory");  // the file is abandoned at the end
  }
}

// The screen as it stands is what shows from virtual time t on.
void GifRecorder::Observe(const Machine& m, int64_t t) {
  CapturePicture(m, scratch_);
  if (!started_) {
    started_ = true;
    pending_ = scratch_;
    pendingStart_ = 0;
    return;
  }
  PromoteCandidate(t);
  const Picture& latest = haveCandidate_ ? candidate_ : pending_;
  if (latest == scratch_) return;
  if (t == pendingStart_) {
    // The pending picture was never on screen for any time: replace it.
    pending_ = scratch_;
    haveCandidate_ = false;
  } else if (t >= pendingStart_ + kGifMinFrameMs) {
    Commit(std::move(pending_), pendingStart_, t);
    pending_ = scratch_;
    pendingStart_ = t;
    haveCandidate_ = false;
  } else {
    candidate_ = scratch_;
    haveCandidate_ = true;
  }
}

// A change that came too soon after the pending frame began and was still on screen at the
// 20 ms mark becomes the next frame from that mark.
void GifRecorder::PromoteCandidate(int64_t t) {
  if (!haveCandidate_ || t <= pendingStart_ + kGifMinFrameMs) return;
  int64_t mark = pendingStart_ + kGifMinFrameMs;
  Commit(std::move(pending_), pendingStart_, mark);
  pending_ = std::move(candidate_);
  pendingStart_ = mark;
  haveCandidate_ = false;
}

void GifRecorder::Commit(Picture&& picture, int64_t start, int64_t end) {
  if (!queue_.empty() && SameOnCanvas(queue_.back().picture, picture)) {
    queue_.back().end = end;
    return;
  }
  queue_.push_back({std::move(picture), start, end});
  while (queue_.size() > 2) {
    WriteFrame(queue_.front());
    queue_.pop_front();
  }
}

void GifRecorder::WriteFrame(const Frame& frame) {
  if (!failure_.empty() || !gif_) return;
  const Picture& pic = frame.picture;
  if (pic.palette.empty() || pic.width <= 0 || pic.height <= 0) return;
  if (!headerWritten_) {
    globalPalette_ = pic.palette;
    const int bits = TableBits(globalPalette_.size());
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    for (size_t i = 0; i < globalPalette_.size(); ++i) {
      map->Colors[i] = {globalPalette_[i].r, globalPalette_[i].g, globalPalette_[i].b};
    }
    int ok = EGifPutScreenDesc(gif_, canvasW_, canvasH_, 8, 0, map);
    GifFreeMapObject(map);
    // Loop for ever (the application extension that browsers read).
    static const GifByteType kLoopId[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (ok == GIF_OK) ok = EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE);
    if (ok == GIF_OK) ok = EGifPutExtensionBlock(gif_, sizeof kLoopId, kLoopId);
    if (ok == GIF_OK) ok = EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever);
    if (ok == GIF_OK) ok = EGifPutExtensionTrailer(gif_);
    if (ok != GIF_OK) return Fail(GifErrorString(gif_->Error));
    headerWritten_ = true;
    canvas_.assign(static_cast<size_t>(canvasW_) * canvasH_, 0xFFFFFFFFu);  // matches nothing
  }

  // The rectangle to send: where the picture differs from what a decoder shows now.
  const AxisMaps& maps = MapsFor(pic);
  PictureRect rect;
  if (framesWritten_ > 0 && lastWritten_.width == pic.width && lastWritten_.height == pic.height &&
      lastWritten_.palette == pic.palette) {
    PictureRect src = ChangedRect(lastWritten_, pic);
    if (!src.Empty()) {
      auto firstAtLeast = [](const std::vector<int32_t>& map, int v) {
        return static_cast<int>(std::lower_bound(map.begin(), map.end(), v) - map.begin());
      };
      int x0 = firstAtLeast(maps.cols, src.x), x1 = firstAtLeast(maps.cols, src.x + src.w);
      int y0 = firstAtLeast(maps.rows, src.y), y1 = firstAtLeast(maps.rows, src.y + src.h);
      rect = {x0, y0, x1 - x0, y1 - y0};
    }
  } else {
    RenderCanvas(pic, scratchCanvas_);
    int left = canvasW_, right = -1, top = -1, bottom = -1;
    for (int Y = 0; Y < canvasH_; ++Y) {
      const uint32_t* a = &canvas_[static_cast<size_t>(Y) * canvasW_];
      const uint32_t* b = &scratchCanvas_[static_cast<size_t>(Y) * canvasW_];
      if (std::memcmp(a, b, sizeof(uint32_t) * canvasW_) == 0) continue;
      if (top < 0) top = Y;
      bottom = Y;
      for (int X = 0; X < left; ++X) {
        if (a[X] != b[X]) {
          left = X;
          break;
        }
      }
      for (int X = canvasW_ - 1; X > right; --X) {
        if (a[X] != b[X]) {
          right = X;
          break;
        }
      }
    }
    if (top >= 0) rect = {left, top, right - left + 1, bottom - top + 1};
  }
  // Nothing visible changed (the frame only carries its time): one pixel, redrawn as it is.
  if (rect.Empty()) rect = {0, 0, 1, 1};

  // The rectangle's pixels, each already showing its colour on the canvas sent as the spare
  // index instead: a cursor step changes a few pixels of a wide rectangle, and long runs of one
  // index cost next to nothing. The first frame has nothing under it to keep.
  const size_t mask = pic.palette.size() - 1;
  const uint8_t keep = static_cast<uint8_t>(pic.palette.size());
  const bool transparency = framesWritten_ > 0;
  bool kept = false;
  line_.resize(static_cast<size_t>(rect.w) * rect.h);
  for (int Y = rect.y; Y < rect.y + rect.h; ++Y) {
    const uint8_t* row = &pic.indices[static_cast<size_t>(maps.rows[Y]) * pic.width];
    uint32_t* shown = &canvas_[static_cast<size_t>(Y) * canvasW_];
    uint8_t* out = &line_[static_cast<size_t>(Y - rect.y) * rect.w];
    for (int X = rect.x; X < rect.x + rect.w; ++X) {
      uint8_t index = static_cast<uint8_t>(row[maps.cols[X]] & mask);
      uint32_t colour = PackRgb(pic.palette[index]);
      if (transparency && shown[X] == colour) {
        out[X - rect.x] = keep;
        kept = true;
      } else {
        out[X - rect.x] = index;
        shown[X] = colour;
      }
    }
  }

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.TransparentColor = kept ? keep : NO_TRANSPARENT_COLOR;
  gcb.DelayTime = static_cast<int>(std::max<int64_t>(Hundredths(frame.end) - Hundredths(frame.start), 2));
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  int ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext);

  ColorMapObject* local = nullptr;
  if (pic.palette != globalPalette_) {
    local = GifMakeMapObject(1 << TableBits(pic.palette.size()), nullptr);
    for (size_t i = 0; i < pic.palette.size(); ++i) {
      local->Colors[i] = {pic.palette[i].r, pic.palette[i].g, pic.palette[i].b};
    }
  }
  // giflib keeps a copy of a frame's local table until the next frame, and a next frame without
  // one overwrites the pointer without freeing it: free it first.
  if (!local && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (ok == GIF_OK) ok = EGifPutImageDesc(gif_, rect.x, rect.y, rect.w, rect.h, false, local);
  if (local) GifFreeMapObject(local);

  for (int y = 0; ok == GIF_OK && y < rect.h; ++y) {
    ok = EGifPutLine(gif_, &line_[static_cast<size_t>(y) * rect.w], rect.w);
  }
  if (ok != GIF_OK) return Fail(GifErrorString(gif_->Error));
  lastWritten_ = pic;
  ++framesWritten_;
}

// The end: the final screen becomes the last frame, at least 20 ms long, taken from the frames
// before it so the delays still add up to the timeline.
void GifRecorder::Finish(const Machine& m) {
  const int64_t end = m.timeMs;
  CapturePicture(m, scratch_);
  if (!started_) {
    started_ = true;
    pending_ = scratch_;
    pendingStart_ = 0;
  }
  PromoteCandidate(end);
  haveCandidate_ = false;
  if (!(pending_ == scratch_)) {
    if (end - pendingStart_ >= 2 * kGifMinFrameMs) {
      Commit(std::move(pending_), pendingStart_, end - kGifMinFrameMs);
      pendingStart_ = end - kGifMinFrameMs;
    }
    pending_ = scratch_;
  }
  // Commit without writing: the last frames may still move.
  if (!queue_.empty() && SameOnCanvas(queue_.back().picture, pending_)) {
    queue_.back().end = end;
  } else {
    queue_.push_back({std::move(pending_), pendingStart_, end});
  }
  Frame& last = queue_.back();
  if (last.end - last.start < kGifMinFrameMs && queue_.size() >= 2) {
    Frame& before = queue_[queue_.size() - 2];
    if (last.end - before.start >= 2 * kGifMinFrameMs) {
      before.end = last.end - kGifMinFrameMs;
      last.start = before.end;
    } else {
      last.start = before.start;
      queue_.erase(queue_.end() - 2);
    }
  }
  while (!queue_.empty()) {
    WriteFrame(queue_.front());
    queue_.pop_front();
  }
}

void GifRecorder::OnExit(const Machine& m, int) {
  if (finished_) return;
  finished_ = true;
  if (!gif_) return;
  if (failure_.empty()) {
    try {
      Finish(m);
    } catch (const std::bad_alloc&) {
      Fail("out of memory");
    }
  }
  int err = 0;
  bool closed = EGifCloseFile(gif_, &err) == GIF_OK;
  gif_ = nullptr;
  if (!closed) Fail(GifErrorString(err));
  if (sink_ != &file_) return;
  if (failure_.empty()) {
    std::string error;
    if (!file_.Commit(error)) failure_ = error;
  } else {
    file_.Abandon();
  }
}
