#include "host/outputs/recording/video/video_encoder.h"

#include <algorithm>
#include <vector>

#include "modules/module_loader.h"

namespace {

// Keeps the picture scaled to the video's size as palette indices and redraws, in each row, only
// the span that the screen's change covers: a moving cursor box is a few thousand pixels of 1.5
// million. What changed is found on the screen's own pixels (a sixth as many as the video's, or
// fewer), row by row, and handed on with the picture, so the stream never compares the large
// pictures itself.
class VideoEncoder : public FrameEncoder {
 public:
  VideoEncoder(std::unique_ptr<VideoStream> stream, ByteSink* sink, int width, int height)
      : stream_(std::move(stream)), sink_(sink), width_(width), height_(height) {
    canvas_.assign(static_cast<size_t>(width) * height, 0);
    spans_.assign(static_cast<size_t>(height), VideoSpan{});
  }

  bool Add(const ScheduledFrame& frame, std::string& error) override {
    const Picture& pic = frame.picture;
    if (pic.width <= 0 || pic.height <= 0 || pic.palette.empty() || pic.palette.size() > 256 ||
        pic.indices.size() != static_cast<size_t>(pic.width) * pic.height) {
      error = "a frame without a picture";
      return false;
    }
    const bool resized = pic.width != last_.width || pic.height != last_.height;
    if (resized) {
      cols_ = NearestAxis(pic.width, width_);
      rows_ = NearestAxis(pic.height, height_);
    }
    std::fill(spans_.begin(), spans_.end(), VideoSpan{});
    const size_t mask = pic.palette.size() - 1;  // 2, 4 or 16 colours
    for (int y = 0; y < pic.height; ++y) {
      const uint8_t* src = &pic.indices[static_cast<size_t>(y) * pic.width];
      int x0 = 0, x1 = pic.width;
      if (!resized &&
          !RowDifference(&last_.indices[static_cast<size_t>(y) * pic.width], src, pic.width, x0, x1)) {
        continue;
      }
      int X, n, Y, m;
      if (!Covering(cols_, x0, x1 - x0, X, n) || !Covering(rows_, y, 1, Y, m)) continue;
      // The first video row showing this screen row is drawn; the others are copies of it.
      uint8_t* first = &canvas_[static_cast<size_t>(Y) * width_];
      for (int k = X; k < X + n; ++k) first[k] = static_cast<uint8_t>(src[cols_[k]] & mask);
      for (int r = Y; r < Y + m; ++r) {
        if (r > Y) std::copy(first + X, first + X + n, &canvas_[static_cast<size_t>(r) * width_] + X);
        spans_[static_cast<size_t>(r)] = VideoSpan{X, X + n};
      }
    }
    for (size_t k = 0; k < pic.palette.size(); ++k) palette_[k] = PackRgb(pic.palette[k]);
    last_ = pic;
    end_ = frame.end;
    const VideoFrame video{canvas_.data(), palette_, static_cast<int>(pic.palette.size()), spans_.data(),
                           frame.start};
    return stream_->Add(video, error);
  }

  bool Finish(std::string& error) override { return stream_->Finish(end_, sink_, error); }

 private:
  // The video pixels [first, first + count) that show source pixels [a, a + n) of an axis,
  // whose mapping rises.
  static bool Covering(const std::vector<int32_t>& axis, int a, int n, int& first, int& count) {
    const auto lo = std::lower_bound(axis.begin(), axis.end(), a);
    const auto hi = std::lower_bound(lo, axis.end(), a + n);
    first = static_cast<int>(lo - axis.begin());
    count = static_cast<int>(hi - lo);
    return count > 0;
  }

  std::unique_ptr<VideoStream> stream_;
  ByteSink* sink_;
  int width_, height_;
  Picture last_;  // the picture of the frame before; none at first
  std::vector<int32_t> cols_, rows_;
  std::vector<uint8_t> canvas_;
  std::vector<VideoSpan> spans_;  // what the latest frame changed, a span for each row of canvas_
  uint32_t palette_[256] = {};
  int64_t end_ = 0;
};

}  // namespace

std::unique_ptr<FrameEncoder> OpenVideoEncoder(VideoFormat format, ByteSink* sink, int width, int height,
                                               std::string& error) {
  const VideoModule* module = OpenModuleTable<VideoModule>(VideoModuleFor(format), error);
  if (!module) return nullptr;
  const VideoStreamSettings settings{format, width, height};
  std::unique_ptr<VideoStream> stream(module->open(&settings, &error));
  if (!stream) return nullptr;
  return std::make_unique<VideoEncoder>(std::move(stream), sink, width, height);
}
