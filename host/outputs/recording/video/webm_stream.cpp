// The WebM module: VP9 in WebM, behind the contract of host/outputs/recording/video/video_module.h.
// libvpx encodes, driven directly (vp9_encoder.h), so that each frame tells it which macroblocks
// changed; libwebm's muxer (compiled in from its source) writes the file. Built as a shared
// module of its own (webm_stream.so), which loads neither FFmpeg's libraries nor the dozens they
// pull in: opening those took 30 ms and 25 MB of every WebM run.
//
// Usage: see host/outputs/recording/video/video_module.h; the one entry point is
// tessolaverdine_video_module, which gives the module's table.
//
// Settings, chosen for players and web pages: VP9 profile 0, yuv420p in the BT.709 colours of HD
// video (limited range, tagged so in the track). Timestamps in milliseconds, each frame from its
// own start (variable frame rate); the segment's duration is the recording's end, so the last
// frame lasts until then. A cue at every key frame, and only there, for seeking. The track's identifier is fixed,
// so a run recorded twice gives the same file. The file is built in memory and handed to the
// sink whole when complete, so a failure leaves nothing that looks like a video. The caller's
// thread converts each picture's colours, only what changed (yuv_pictures.h); a thread of the
// stream's own encodes it and writes the file while the next is converted (encoding_thread.h).
#include <mkvmuxer/mkvmuxer.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "host/outputs/recording/video/encoding_thread.h"
#include "host/outputs/recording/video/stream_entry.h"
#include "host/outputs/recording/video/video_module.h"
#include "host/outputs/recording/video/vp9_encoder.h"
#include "host/outputs/recording/video/yuv_pictures.h"

namespace {

constexpr uint64_t kNanosecondsPerMs = 1000000;
constexpr uint64_t kTrackUid = 1;

// The file in memory, as the muxer writes it: it goes back to fill in sizes, the duration and
// the index of the parts once the last frame is in.
class MemoryWriter : public mkvmuxer::IMkvWriter {
 public:
  mkvmuxer::int32 Write(const void* buf, mkvmuxer::uint32 len) override {
    const size_t end = static_cast<size_t>(at_) + len;
    // Called from inside the muxer: memory running out is its error result, never an exception.
    try {
      if (end > data_.size()) data_.resize(end);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    std::memcpy(data_.data() + at_, buf, len);
    at_ = static_cast<mkvmuxer::int64>(end);
    return 0;
  }
  mkvmuxer::int64 Position() const override { return at_; }
  mkvmuxer::int32 Position(mkvmuxer::int64 position) override {
    if (position < 0 || position > static_cast<mkvmuxer::int64>(data_.size())) return -1;
    at_ = position;
    return 0;
  }
  bool Seekable() const override { return true; }
  void ElementStartNotify(mkvmuxer::uint64, mkvmuxer::int64) override {}

  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
  mkvmuxer::int64 at_ = 0;
};

class WebmVideoStream : public VideoStream {
 public:
  ~WebmVideoStream() override {
    EncodingThreadStop(thread_);
    Vp9Close(vp9_);
  }

  bool Open(const VideoStreamSettings& s, std::string& error) {
    width_ = s.width;
    height_ = s.height;
    YuvPicturesReset(pictures_, width_, height_);
    if (!segment_.Init(&writer_)) return Fail(error, "cannot set up the container");
    segment_.set_mode(mkvmuxer::Segment::kFile);
    // The muxer would add a cue for every new cluster, also one it starts only because a
    // cluster's block times run out after 32 s; that cluster starts with a frame that is not a
    // key frame, and a player seeking there cannot decode it. The cues are added here, one a
    // key frame (WritePackets), and written at the end.
    segment_.OutputCues(false);
    segment_.GetSegmentInfo()->set_timecode_scale(kNanosecondsPerMs);
    track_ = segment_.AddVideoTrack(width_, height_, 0);
    auto* track = track_ ? static_cast<mkvmuxer::VideoTrack*>(segment_.GetTrackByNumber(track_)) : nullptr;
    if (!track) return Fail(error, "out of memory");
    track->set_codec_id(mkvmuxer::Tracks::kVp9CodecId);
    track->set_uid(kTrackUid);
    mkvmuxer::Colour colour;
    colour.set_matrix_coefficients(mkvmuxer::Colour::kBt709);
    colour.set_range(mkvmuxer::Colour::kBroadcastRange);
    colour.set_transfer_characteristics(mkvmuxer::Colour::kIturBt709Tc);
    colour.set_primaries(mkvmuxer::Colour::kIturBt709P);
    if (!track->SetColour(colour)) return Fail(error, "out of memory");
    if (!Vp9Open(vp9_, width_, height_, error)) return false;

    // Each row starts on a 64-byte line, as in the picture buffers of FFmpeg's that these replace.
    const int lumaStride = (width_ + 63) & ~63, chromaStride = (width_ / 2 + 63) & ~63;
    for (Buffer& b : buffers_) {
      b.y.assign(static_cast<size_t>(lumaStride) * static_cast<size_t>(height_), 16);
      b.u.assign(static_cast<size_t>(chromaStride) * static_cast<size_t>(height_ / 2), 128);
      b.v.assign(b.u.size(), 128);
      b.planes.data[0] = b.y.data();
      b.planes.data[1] = b.u.data();
      b.planes.data[2] = b.v.data();
      b.planes.stride[0] = lumaStride;
      b.planes.stride[1] = b.planes.stride[2] = chromaStride;
    }
    return EncodingThreadStart(
        thread_, kEncodingBuffers,
        [this](int b, int64_t ms, int64_t durationMs, std::string& e) { return Send(b, ms, durationMs, e); },
        error);
  }

  // The frame before this one, whose length is now known, goes to the encoding thread; this
  // picture is converted here meanwhile, so converting one frame and encoding the one before
  // overlap.
  bool Add(const VideoFrame& frame, std::string& error) override {
    return WithoutThrowing(error, [&] { return AddFrame(frame, error); });
  }

  bool Finish(int64_t end, ByteSink* sink, std::string& error) override {
    return WithoutThrowing(error, [&] { return FinishFile(end, sink, error); });
  }

 private:
  // A frame's buffer, the version of the picture it holds and what that changed.
  struct Buffer {
    std::vector<uint8_t> y, u, v;
    YuvPlanes planes;
    int64_t version = -1;
    Vp9ChangeMap map;  // what the picture changed from the one before
  };

  bool AddFrame(const VideoFrame& in, std::string& error) {
    if (!in.indices || !in.palette || !in.rows || in.paletteSize < 1 || in.paletteSize > 256) {
      return Fail(error, "a frame without a picture");
    }
    const int64_t ms = (in.start + 500) / 1000;
    YuvPicturesNote(pictures_, in);
    const int b = EncodingThreadNext(thread_, ms, error);
    if (b < 0) return false;
    Buffer& buffer = buffers_[b];
    YuvPicturesStaleSince(pictures_, buffer.version);
    YuvPicturesConvert(pictures_, in.indices, buffer.planes);
    MarkChanged(buffer.map);
    buffer.version = pictures_.version;
    EncodingThreadHold(thread_, b, ms);
    return true;
  }

  // What the latest version changed, for the VP9 encoder to code the rest as the frame before.
  void MarkChanged(Vp9ChangeMap& map) const {
    Vp9ClearMap(vp9_, map);
    const std::vector<ChromaSpan>& rows = YuvPicturesLatest(pictures_);
    for (size_t row = 0; row < rows.size(); ++row) {
      const ChromaSpan& s = rows[row];
      const int y = 2 * static_cast<int>(row);
      Vp9MarkChanged(map, s.x0, y, s.x1, y + 2);
    }
  }

  bool FinishFile(int64_t end, ByteSink* sink, std::string& error) {
    const int64_t ms = (end + 500) / 1000;
    if (!EncodingThreadEnd(thread_, ms, error)) return false;
    if (!Vp9Encode(vp9_, nullptr, nullptr, 0, error) || !WritePackets(error)) return false;
    // The last frame lasts until the end (at least a millisecond): the file is as long as the
    // recording.
    segment_.set_duration(static_cast<double>(std::max(ms, lastMs_ + 1)));
    segment_.OutputCues(true);
    if (!segment_.Finalize()) return Fail(error, "cannot finish the file");
    if (!sink->Write(writer_.data().data(), writer_.data().size())) {
      return Fail(error, "the output refused the data");
    }
    return true;
  }

  // Buffer b's picture, shown from `ms`; on the encoding thread. A frame's length is the time to
  // the next one, which the file says by itself: the encoder is told a tick.
  bool Send(int b, int64_t ms, int64_t, std::string& error) {
    const Buffer& buffer = buffers_[b];
    Vp9Image image;
    for (int p = 0; p < 3; ++p) {
      image.planes[p] = buffer.planes.data[p];
      image.strides[p] = static_cast<int>(buffer.planes.stride[p]);
    }
    return Vp9Encode(vp9_, &image, &buffer.map, ms, error) && WritePackets(error);
  }

  // The encoder's packets into the file, with a cue at each key frame: the muxer starts a new
  // cluster with it, to which the cue points.
  bool WritePackets(std::string& error) {
    Vp9Packet p;
    while (Vp9NextPacket(vp9_, p)) {
      const uint64_t ns = static_cast<uint64_t>(p.ms) * kNanosecondsPerMs;
      if (!segment_.AddFrame(p.data, p.size, track_, ns, p.key) ||
          (p.key && !segment_.AddCuePoint(ns, track_))) {
        return Fail(error, "cannot write a frame");
      }
      lastMs_ = p.ms;
    }
    return true;
  }

  static bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  int width_ = 0, height_ = 0;
  MemoryWriter writer_;
  mkvmuxer::Segment segment_;
  uint64_t track_ = 0;
  Vp9Encoder vp9_;
  Buffer buffers_[kEncodingBuffers];
  YuvPictures pictures_;
  // The encoder, the muxer and this belong to the encoding thread until it has ended:
  int64_t lastMs_ = 0;  // the start of the last frame written
  EncodingThread thread_;
};

VideoStream* OpenWebm(const VideoStreamSettings* settings, std::string* error) {
  return OpenVideoStreamOf<WebmVideoStream>(VideoFormat::WebM, settings, error);
}

constexpr VideoModule kTable{kVideoModuleAbi, OpenWebm};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* tessolaverdine_video_module() {
  return &kTable;
}
