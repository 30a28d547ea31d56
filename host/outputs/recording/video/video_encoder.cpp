#include "host/outputs/recording/video/video_encoder.h"

#include <algorithm>
#include <vector>

#include "modules/module_loader.h"

namespace {

// Keeps the picture scaled to the video's size as palette indices and redraws only the part
// that the screen's change covers: a moving cursor box is a few thousand pixels of 1.5 million.
class VideoEncoder : public FrameEncoder {
 public:
  VideoEncoder(std::unique_ptr<VideoStream> stream, ByteSink* sink, int width, int height)
      : stream_(std::move(stream)), sink_(sink), width_(width), height_(height) {
    canvas_.assign(static_cast<size_t>(width) * height, 0);
  }

  bool Add(const ScheduledFrame& frame, std::string& error) override {
    const Picture& pic = frame.picture;
    if (pic.width <= 0 || pic.height <= 0 || pic.palette.empty() || pic.palette.size() > 256 ||
        pic.indices.size() != static_cast<size_t>(pic.width) * pic.height) {
      error = "a frame without a picture";
      return false;
    }
    PictureRect changed{0, 0, pic.width, pic.height};
    if (pic.width != last_.width || pic.height != last_.height) {
      cols_ = NearestAxis(pic.width, width_);
      rows_ = NearestAxis(pic.height, height_);
    } else {
      changed = ChangedRect(last_, pic);
    }
    const size_t mask = pic.palette.size() - 1;  // 2, 4 or 16 colours
    VideoRect drawn;
    if (!changed.Empty()) {
      Covering(cols_, changed.x, changed.w, drawn.x, drawn.w);
      Covering(rows_, changed.y, changed.h, drawn.y, drawn.h);
      for (int Y = drawn.y; Y < drawn.y + drawn.h; ++Y) {
        uint8_t* dst = &canvas_[static_cast<size_t>(Y) * width_];
        // Rows that show the same source row as the row above are copies of it.
        if (Y > drawn.y && rows_[Y] == rows_[Y - 1]) {
          std::copy(dst - width_ + drawn.x, dst - width_ + drawn.x + drawn.w, dst + drawn.x);
          continue;
        }
        const uint8_t* src = &pic.indices[static_cast<size_t>(rows_[Y]) * pic.width];
        for (int X = drawn.x; X < drawn.x + drawn.w; ++X) dst[X] = static_cast<uint8_t>(src[cols_[X]] & mask);
      }
    }
    for (size_t k = 0; k < pic.palette.size(); ++k) palette_[k] = PackRgb(pic.palette[k]);
    last_ = pic;
    end_ = frame.end;
    const VideoFrame video{canvas_.data(), palette_, static_cast<int>(pic.palette.size()), drawn,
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
  uint32_t palette_[256] = {};
  int64_t end_ = 0;
};

}  // namespace

std::unique_ptr<FrameEncoder> OpenVideoEncoder(VideoFormat format, ByteSink* sink, int width, int height,
                                               std::string& error) {
  const VideoModule* module = OpenModuleTable<VideoModule>(kVideoModule, error);
  if (!module) return nullptr;
  const VideoStreamSettings settings{format, width, height};
  std::unique_ptr<VideoStream> stream(module->open(&settings, &error));
  if (!stream) return nullptr;
  return std::make_unique<VideoEncoder>(std::move(stream), sink, width, height);
}
