#include "host/outputs/recording/video/video_encoder.h"

#include <vector>

#include "modules/module_loader.h"

namespace {

class VideoEncoder : public FrameEncoder {
 public:
  VideoEncoder(std::unique_ptr<VideoStream> stream, ByteSink* sink, int width, int height)
      : stream_(std::move(stream)), sink_(sink), width_(width), height_(height) {
    rgb_.assign(static_cast<size_t>(width) * height, 0);
  }

  bool Add(const ScheduledFrame& frame, std::string& error) override {
    const Picture& pic = frame.picture;
    if (pic.width <= 0 || pic.height <= 0 || pic.palette.empty() ||
        pic.indices.size() != static_cast<size_t>(pic.width) * pic.height) {
      error = "a frame without a picture";
      return false;
    }
    if (pic.width != axisW_ || pic.height != axisH_) {
      axisW_ = pic.width;
      axisH_ = pic.height;
      cols_ = NearestAxis(pic.width, width_);
      rows_ = NearestAxis(pic.height, height_);
    }
    uint32_t colours[256] = {};
    for (size_t k = 0; k < pic.palette.size() && k < 256; ++k) colours[k] = PackRgb(pic.palette[k]);
    const size_t mask = pic.palette.size() - 1;
    for (int Y = 0; Y < height_; ++Y) {
      const uint8_t* src = &pic.indices[static_cast<size_t>(rows_[Y]) * pic.width];
      uint32_t* dst = &rgb_[static_cast<size_t>(Y) * width_];
      // Rows that show the same source row as the row above are copies of it.
      if (Y > 0 && rows_[Y] == rows_[Y - 1]) {
        std::copy(dst - width_, dst, dst);
        continue;
      }
      for (int X = 0; X < width_; ++X) dst[X] = colours[src[cols_[X]] & mask];
    }
    end_ = frame.end;
    return stream_->Add(rgb_.data(), frame.start, error);
  }

  bool Finish(std::string& error) override { return stream_->Finish(end_, sink_, error); }

 private:
  std::unique_ptr<VideoStream> stream_;
  ByteSink* sink_;
  int width_, height_;
  int axisW_ = -1, axisH_ = -1;
  std::vector<int32_t> cols_, rows_;
  std::vector<uint32_t> rgb_;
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
