// The MP4 module: H.264 in MP4, behind the contract of host/outputs/recording/video/video_module.h.
// FFmpeg's libraries write the container and encode the H.264 (through libx264). Built as a
// shared module of its own (mp4_stream.so) so that only a run that records an MP4 loads them
// and the dozens of libraries they pull in; the WebM has a module of its own (webm_stream.cpp).
//
// Usage: see host/outputs/recording/video/video_module.h; the one entry point is
// tessolaverdine_video_module, which gives the module's table.
//
// Settings, chosen for players and web pages: yuv420p in the BT.709 colours of HD video (limited
// range, tagged so), H.264 High profile with the index moved before the pictures ("faststart").
// Timestamps in milliseconds, each frame from its own start (variable frame rate), each packet
// with its duration so the last frame lasts until the end. The file is built in memory and
// handed to the sink whole when complete, so a failure leaves nothing that looks like a video;
// the faststart pass (moving the index) reads it back from there too. The caller's thread
// converts each picture's colours, only what changed (yuv_pictures.h); a thread of the stream's
// own encodes it and writes the file while the next is converted (encoding_thread.h).
//
// Encoder settings, for screen content of flat colours: a fixed number of threads and no frames
// held back (each thread and each frame ahead is a whole picture in memory, on any number of
// cores), nothing that costs time and gains nothing on such pictures.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "host/outputs/recording/video/encoding_thread.h"
#include "host/outputs/recording/video/stream_entry.h"
#include "host/outputs/recording/video/video_module.h"
#include "host/outputs/recording/video/yuv_pictures.h"

namespace {

// Threads of the H.264 encoder: more bring little on pictures that barely change, and each
// costs memory of its own.
constexpr int kEncoderThreads = 4;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The file in memory, written and read through libavformat's I/O contexts.
struct MemoryFile {
  std::vector<uint8_t> data;
  int64_t at = 0;
};

struct Reading {
  const MemoryFile* file;
  int64_t at = 0;
};

int WritePacket(void* opaque, uint8_t* buf, int size) {  // not const in this libavformat
  auto* f = static_cast<MemoryFile*>(opaque);
  const size_t end = static_cast<size_t>(f->at) + static_cast<size_t>(size);
  // Called from inside libavformat (C): memory running out is its error code, never an exception.
  try {
    if (end > f->data.size()) f->data.resize(end);
  } catch (const std::bad_alloc&) {
    return AVERROR(ENOMEM);
  }
  std::memcpy(f->data.data() + f->at, buf, static_cast<size_t>(size));
  f->at = static_cast<int64_t>(end);
  return size;
}

int64_t Seek(int64_t& at, int64_t size, int64_t offset, int whence) {
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: at = offset; break;
    case SEEK_CUR: at += offset; break;
    case SEEK_END: at = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (at < 0) at = 0;
  return at;
}

int64_t SeekWrite(void* opaque, int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(opaque);
  return Seek(f->at, static_cast<int64_t>(f->data.size()), offset, whence);
}

int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<Reading*>(opaque);
  const int64_t left = static_cast<int64_t>(r->file->data.size()) - r->at;
  if (left <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<int64_t>(left, size));
  std::memcpy(buf, r->file->data.data() + r->at, static_cast<size_t>(n));
  r->at += n;
  return n;
}

int64_t SeekRead(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<Reading*>(opaque);
  return Seek(r->at, static_cast<int64_t>(r->file->data.size()), offset, whence);
}

class Mp4VideoStream : public VideoStream {
 public:
  ~Mp4VideoStream() override {
    EncodingThreadStop(thread_);
    for (Buffer& b : buffers_) av_frame_free(&b.frame);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    if (format_) {
      if (format_->pb) {
        av_freep(&format_->pb->buffer);
        avio_context_free(&format_->pb);
      }
      avformat_free_context(format_);
    }
  }

  bool Open(const VideoStreamSettings& s, std::string& error) {
    av_log_set_level(AV_LOG_QUIET);  // failures come back as our own one line
    width_ = s.width;
    height_ = s.height;
    YuvPicturesReset(pictures_, width_, height_);
    int ret = avformat_alloc_output_context2(&format_, nullptr, "mp4", nullptr);
    if (ret < 0 || !format_) return Fail(error, "cannot set up the container: " + AvError(ret));

    const int bufferSize = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(bufferSize));
    format_->pb = avio_alloc_context(buffer, bufferSize, 1, &file_, nullptr, &WritePacket, &SeekWrite);
    if (!format_->pb) return Fail(error, "out of memory");
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The faststart pass opens the file again to read it: from memory as well.
    format_->url = av_strdup("memory");
    format_->opaque = this;
    format_->io_open = &OpenForReading;
    format_->io_close2 = &CloseReading;

    stream_ = avformat_new_stream(format_, nullptr);
    if (!stream_) return Fail(error, "out of memory");
    if (!OpenH264(error)) return false;
    stream_->time_base = {1, 1000};
    stream_->avg_frame_rate = {0, 1};  // variable
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    ret = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail(error, "cannot write the header: " + AvError(ret));

    packet_ = av_packet_alloc();
    if (!packet_) return Fail(error, "out of memory");
    for (Buffer& b : buffers_) {
      b.frame = av_frame_alloc();
      if (!b.frame || !GiveBuffer(b.frame)) return Fail(error, "out of memory");
    }
    return EncodingThreadStart(
        thread_, kEncodingBuffers,
        [this](int b, int64_t ms, int64_t durationMs, std::string& e) { return Send(b, ms, durationMs, e); },
        error);
  }

  // H.264 through libavcodec's x264 encoder.
  bool OpenH264(std::string& error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) return Fail(error, "this system's libavcodec has no libx264");
    codec_ = avcodec_alloc_context3(encoder);
    if (!codec_) return Fail(error, "out of memory");
    codec_->width = width_;
    codec_->height = height_;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = {1, 1000};
    codec_->sample_aspect_ratio = {1, 1};
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->colorspace = AVCOL_SPC_BT709;
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = AVCOL_TRC_BT709;
    codec_->gop_size = 600;  // a key frame at least every 600 frames, for seeking
    codec_->thread_count = kEncoderThreads;
    // The most frames a second the recorder sends: the time base of milliseconds would
    // otherwise count as a thousand, and the H.264 level with it.
    codec_->framerate = {60, 1};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "tune", "animation", 0);
    av_dict_set(&options, "profile", "high", 0);
    // A constant quantiser, with neither look-ahead nor scene-cut detection: both need x264's
    // half-size copy of every frame and its motion search over the whole of it, which on
    // these pictures was a third of the encoding time whatever had changed. Constant quality
    // (crf) and the macroblock tree need that copy; at this quantiser the file is the size
    // it was with them (0.94 to 1.08 times) and the pictures within a dB or so of it.
    av_dict_set(&options, "qp", "20", 0);
    // Frames in the order shown, so every frame's stored duration is its own and the file
    // needs no edit list: the length is exact in every player.
    codec_->max_b_frames = 0;
    // The threads share each frame (slices) rather than each taking a frame of its own:
    // memory stays a few pictures whatever the cores. What moves on this screen moves by
    // whole pixels, so the motion search stays at whole pixels (no half- and quarter-pixel
    // planes to make, keep and search: a fifth of the time and of the memory, for up to a
    // fifth more bytes); the diamond search finds what there is to find in flat colours. The
    // smallest partitions (4 x 4) and the trellis on each macroblock's final coefficients take
    // those bytes back around thin lines and small glyphs. No deblocking filter, which only
    // smooths the sharp edges of flat colours, and no weighted prediction, which looks for
    // fades this screen never has. A scene that changes the whole screen is a P frame of
    // intra blocks: a key frame comes every gop_size frames.
    av_dict_set(&options, "x264-params",
                "sliced-threads=1:rc-lookahead=0:no-mbtree=1:scenecut=0:me=dia:subme=0:partitions=all:"
                "trellis=1:no-deblock=1:weightp=0",
                0);
    // Level 4.1, which hardware players take, for the sizes it holds (the recordings at scale
    // 1). Its frame rate limit there is 40 a second; the recorder's 60 come only in short
    // bursts of a changing screen, at about 5 a second over a run.
    const int macroblocks = ((width_ + 15) / 16) * ((height_ + 15) / 16);
    if (macroblocks <= 8192) av_dict_set(&options, "level", "4.1", 0);
    const int ret = avcodec_open2(codec_, encoder, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail(error, "cannot start libx264: " + AvError(ret));
    const int described = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (described < 0) return Fail(error, "cannot describe the stream: " + AvError(described));
    return true;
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
  // A frame's buffer and the version of the picture it holds.
  struct Buffer {
    AVFrame* frame = nullptr;
    int64_t version = -1;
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
    // A buffer the encoder still holds a reference to gets one of its own, converted whole.
    if (!av_frame_is_writable(buffer.frame)) {
      if (!GiveBuffer(buffer.frame)) {
        EncodingThreadReturn(thread_, b);
        return Fail(error, "out of memory");
      }
      buffer.version = -1;
    }
    YuvPicturesStaleSince(pictures_, buffer.version);
    YuvPlanes planes;
    for (int p = 0; p < 3; ++p) {
      planes.data[p] = buffer.frame->data[p];
      planes.stride[p] = buffer.frame->linesize[p];
    }
    YuvPicturesConvert(pictures_, in.indices, planes);
    buffer.version = pictures_.version;
    EncodingThreadHold(thread_, b, ms);
    return true;
  }

  bool FinishFile(int64_t end, ByteSink* sink, std::string& error) {
    const int64_t ms = (end + 500) / 1000;
    if (!EncodingThreadEnd(thread_, ms, error)) return false;
    int ret = avcodec_send_frame(codec_, nullptr);
    if (ret < 0) return Fail(error, "cannot finish the encoding: " + AvError(ret));
    if (!Drain(error)) return false;
    ret = av_write_trailer(format_);
    if (ret < 0) return Fail(error, "cannot finish the file: " + AvError(ret));
    avio_flush(format_->pb);
    if (!sink->Write(file_.data.data(), file_.data.size())) return Fail(error, "the output refused the data");
    return true;
  }

  static int OpenForReading(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
    if (!(flags & AVIO_FLAG_READ) || (flags & AVIO_FLAG_WRITE)) return AVERROR(EPERM);
    auto* self = static_cast<Mp4VideoStream*>(s->opaque);
    auto* reading = new Reading{&self->file_, 0};
    const int bufferSize = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(bufferSize));
    *pb = avio_alloc_context(buffer, bufferSize, 0, reading, &ReadPacket, nullptr, &SeekRead);
    if (!*pb) {
      av_free(buffer);
      delete reading;
      return AVERROR(ENOMEM);
    }
    return 0;
  }

  static int CloseReading(AVFormatContext*, AVIOContext* pb) {
    if (!pb) return 0;
    delete static_cast<Reading*>(pb->opaque);
    av_freep(&pb->buffer);
    avio_context_free(&pb);
    return 0;
  }

  // Buffer b's picture, shown from `ms` for `durationMs`; on the encoding thread.
  bool Send(int b, int64_t ms, int64_t durationMs, std::string& error) {
    AVFrame* frame = buffers_[b].frame;
    frame->pts = ms;
    durations_[ms] = durationMs;
    const int ret = avcodec_send_frame(codec_, frame);
    if (ret < 0) return Fail(error, "cannot encode a frame: " + AvError(ret));
    return Drain(error);
  }

  bool Drain(std::string& error) {
    for (;;) {
      int ret = avcodec_receive_packet(codec_, packet_);
      if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
      if (ret < 0) return Fail(error, "cannot encode a frame: " + AvError(ret));
      if (auto it = durations_.find(packet_->pts); it != durations_.end()) {
        packet_->duration = it->second;
        durations_.erase(it);
      }
      av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      ret = av_interleaved_write_frame(format_, packet_);
      if (ret < 0) return Fail(error, "cannot write a frame: " + AvError(ret));
    }
  }

  // A frame's picture buffers, new.
  bool GiveBuffer(AVFrame* f) const {
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width_;
    f->height = height_;
    f->color_range = AVCOL_RANGE_MPEG;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_primaries = AVCOL_PRI_BT709;
    f->color_trc = AVCOL_TRC_BT709;
    return av_frame_get_buffer(f, 0) >= 0;
  }

  static bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }

  int width_ = 0, height_ = 0;
  MemoryFile file_;
  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  Buffer buffers_[kEncodingBuffers];
  YuvPictures pictures_;
  // The codec, the muxer and durations_ (by presentation time: how long each frame shows)
  // belong to the encoding thread until it has ended.
  std::map<int64_t, int64_t> durations_;
  EncodingThread thread_;
};

VideoStream* OpenMp4(const VideoStreamSettings* settings, std::string* error) {
  return OpenVideoStreamOf<Mp4VideoStream>(VideoFormat::Mp4, settings, error);
}

constexpr VideoModule kTable{kVideoModuleAbi, OpenMp4};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* tessolaverdine_video_module() {
  return &kTable;
}
