// The video module: H.264 in MP4 or VP9 in WebM, through FFmpeg's libraries, behind the contract of
// host/outputs/recording/video/video_module.h. Built as a shared module of its own
// (video_stream.so) so that only a run that records a video loads the codec libraries.
//
// Usage: see host/outputs/recording/video/video_module.h; the one entry point is
// tessolaverdine_video_module, which gives the module's table.
//
// Settings, chosen for players and web pages: yuv420p in the BT.709 colours of HD video (limited
// range, tagged so), H.264 High profile with the index moved before the pictures ("faststart"),
// VP9 profile 0. Timestamps in milliseconds, each frame from its own start (variable frame
// rate), each packet with its duration so the last frame lasts until the end. The file is built
// in memory and handed to the sink whole when complete, so a failure leaves nothing that looks
// like a video; the MP4's second pass (moving the index) reads it back from there too. The
// caller's thread converts each picture's colours (on several threads of the conversion's own);
// a thread of the stream's own encodes it and writes the file while the next is converted.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "host/outputs/recording/video/video_module.h"

namespace {

// Threads of the colour conversion: a frame of 1440 x 1080 takes about 10 ms on one.
constexpr int kConversionThreads = 8;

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

class FfmpegVideoStream : public VideoStream {
 public:
  ~FfmpegVideoStream() override {
    StopEncoding();
    sws_freeContext(sws_);
    av_frame_free(&source_);
    for (AVFrame*& f : frames_) av_frame_free(&f);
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
    const bool mp4 = s.format == VideoFormat::Mp4;
    const char* encoderName = mp4 ? "libx264" : "libvpx-vp9";
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (!encoder) return Fail(error, std::string("this system's libavcodec has no ") + encoderName);
    int ret = avformat_alloc_output_context2(&format_, nullptr, mp4 ? "mp4" : "webm", nullptr);
    if (ret < 0 || !format_) return Fail(error, "cannot set up the container: " + AvError(ret));

    const int bufferSize = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(bufferSize));
    format_->pb = avio_alloc_context(buffer, bufferSize, 1, &file_, nullptr, &WritePacket, &SeekWrite);
    if (!format_->pb) return Fail(error, "out of memory");
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The MP4's faststart pass opens the file again to read it: from memory as well.
    format_->url = av_strdup("memory");
    format_->opaque = this;
    format_->io_open = &OpenForReading;
    format_->io_close2 = &CloseReading;

    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(encoder);
    if (!stream_ || !codec_) return Fail(error, "out of memory");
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
    codec_->thread_count = 0;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (mp4) {
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "tune", "animation", 0);
      av_dict_set(&options, "profile", "high", 0);
      av_dict_set(&options, "crf", "20", 0);
      // Frames in the order shown, so every frame's stored duration is its own and the file
      // needs no edit list: the length is exact in every player.
      codec_->max_b_frames = 0;
    } else {
      // Constant quality, at the speed of the real-time mode: these pictures are flat colours.
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "tile-columns", "2", 0);
      av_dict_set(&options, "crf", "24", 0);
      av_dict_set(&options, "b", "0", 0);
      codec_->thread_count = 8;
    }
    ret = avcodec_open2(codec_, encoder, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail(error, std::string("cannot start ") + encoderName + ": " + AvError(ret));
    ret = avcodec_parameters_from_context(stream_->codecpar, codec_);
    if (ret < 0) return Fail(error, "cannot describe the stream: " + AvError(ret));
    stream_->time_base = {1, 1000};
    stream_->avg_frame_rate = {0, 1};  // variable
    if (mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    ret = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail(error, "cannot write the header: " + AvError(ret));

    packet_ = av_packet_alloc();
    if (!packet_) return Fail(error, "out of memory");
    for (AVFrame*& f : frames_) {
      f = av_frame_alloc();
      if (!f || !GiveBuffer(f)) return Fail(error, "out of memory");
      free_.push_back(f);
    }
    // Same size in and out: only the colours are converted (chroma averaged over 2 x 2 pixels),
    // in slices on several threads (the same result as on one: each slice is converted whole).
    sws_ = sws_alloc_context();
    if (!sws_) return Fail(error, "out of memory");
    av_opt_set_int(sws_, "srcw", width_, 0);
    av_opt_set_int(sws_, "srch", height_, 0);
    av_opt_set_int(sws_, "dstw", width_, 0);
    av_opt_set_int(sws_, "dsth", height_, 0);
    av_opt_set_pixel_fmt(sws_, "src_format", AV_PIX_FMT_BGR0, 0);
    av_opt_set_pixel_fmt(sws_, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(sws_, "sws_flags", SWS_BILINEAR | SWS_ACCURATE_RND, 0);
    av_opt_set_int(sws_, "threads", kConversionThreads, 0);
    if (sws_init_context(sws_, nullptr, nullptr) < 0) return Fail(error, "cannot set up the colour conversion");
    source_ = av_frame_alloc();
    if (!source_) return Fail(error, "out of memory");
    source_->format = AV_PIX_FMT_BGR0;
    source_->width = width_;
    source_->height = height_;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(sws_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return StartEncoding(error);
  }

  // The picture is converted here; the frame before it, whose length is now known, goes to the
  // encoding thread, so converting one frame and encoding the one before overlap.
  bool Add(const uint32_t* rgb, int64_t start, std::string& error) override {
    try {
      return AddFrame(rgb, start, error);
    } catch (...) {  // nothing leaves the module: the program's C++ run-time is not this one
      return Fail(error, "out of memory");
    }
  }

  bool Finish(int64_t end, ByteSink* sink, std::string& error) override {
    try {
      return FinishFile(end, sink, error);
    } catch (...) {
      return Fail(error, "out of memory");
    }
  }

 private:
  bool AddFrame(const uint32_t* rgb, int64_t start, std::string& error) {
    const int64_t ms = (start + 500) / 1000;
    AVFrame* frame = TakeFreeFrame();
    if (!frame) return Fail(error, EncodingError());
    // A frame the encoder still holds a reference to gets a buffer of its own.
    if (!av_frame_is_writable(frame) && !GiveBuffer(frame)) {
      ReturnFrame(frame);
      return Fail(error, "out of memory");
    }
    // The conversion only reads the picture it is handed.
    source_->data[0] = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(rgb));
    source_->linesize[0] = width_ * 4;
    const int ret = sws_scale_frame(sws_, frame, source_);
    source_->data[0] = nullptr;
    if (ret < 0) {
      ReturnFrame(frame);
      return Fail(error, "cannot convert a frame's colours: " + AvError(ret));
    }
    if (frame_) Queue(Job{frame_, pendingMs_, ms - pendingMs_});
    frame_ = frame;
    pendingMs_ = ms;
    return true;
  }

  bool FinishFile(int64_t end, ByteSink* sink, std::string& error) {
    const int64_t ms = (end + 500) / 1000;
    if (frame_) Queue(Job{frame_, pendingMs_, std::max<int64_t>(ms - pendingMs_, 1)});
    frame_ = nullptr;
    StopEncoding();
    if (failed_) return Fail(error, encodingError_);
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
    auto* self = static_cast<FfmpegVideoStream*>(s->opaque);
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

  // A frame, shown from `ms` for `durationMs`.
  bool Send(AVFrame* frame, int64_t ms, int64_t durationMs, std::string& error) {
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

  // The encoding thread, started from Open with every signal blocked (see the entry point).
  bool StartEncoding(std::string& error) {
    try {
      worker_ = std::thread([this] { EncodeQueued(); });
    } catch (...) {
      return Fail(error, "cannot start the encoding thread");
    }
    return true;
  }

  // Ends the encoding thread once it has encoded everything queued.
  void StopEncoding() {
    if (!worker_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    worker_.join();
  }

  struct Job {
    AVFrame* frame;
    int64_t ms, durationMs;
  };

  void Queue(const Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(job);
    changed_.notify_all();
  }

  // A frame to convert into: waits while every frame is queued or being encoded; null once the
  // encoding has failed.
  AVFrame* TakeFreeFrame() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
    if (failed_) return nullptr;
    AVFrame* f = free_.front();
    free_.pop_front();
    return f;
  }

  void ReturnFrame(AVFrame* f) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(f);
    changed_.notify_all();
  }

  std::string EncodingError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return encodingError_;
  }

  // The encoding thread: each frame in turn into the codec and the file, until the last job.
  // After a failure the frames are only handed back, so the converting side never waits for ever.
  void EncodeQueued() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = jobs_.front();
        jobs_.pop_front();
      }
      std::string error;
      bool ok = false;
      try {
        ok = !failed_ && Send(job.frame, job.ms, job.durationMs, error);
      } catch (...) {
        error = "out of memory";
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ok && !failed_) {
        failed_ = true;
        encodingError_ = error;
      }
      free_.push_back(job.frame);
      changed_.notify_all();
    }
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
  SwsContext* sws_ = nullptr;
  AVFrame* source_ = nullptr;  // wraps the picture being converted, owns nothing
  AVFrame* frames_[3] = {};    // converted pictures: one pending, the others queued or encoding
  AVFrame* frame_ = nullptr;   // the latest, waiting for its length (the next frame's start)
  int64_t pendingMs_ = 0;
  std::map<int64_t, int64_t> durations_;  // by presentation time: how long each frame shows

  // Shared with the encoding thread, under mutex_. The codec, the muxer and durations_ belong to
  // that thread until it has ended.
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::deque<AVFrame*> free_;
  bool failed_ = false;
  bool stopping_ = false;  // no more jobs will come: end when the queue is empty
  std::string encodingError_;
};

}  // namespace

namespace {

VideoStream* OpenVideoStream(const VideoStreamSettings* settings, std::string* error) {
  if (!settings) {
    *error = "a video without settings";
    return nullptr;
  }
  if (settings->width <= 0 || settings->height <= 0 || settings->width % 2 || settings->height % 2) {
    *error = "a video needs even, positive sides";
    return nullptr;
  }
  // Every thread the stream starts (the encoding thread, the codec's and the conversion's, which
  // begin with the codec, the conversion or the first frame) is started with the signals blocked:
  // the program's stop signals belong to its own thread, whose waits they are meant to end.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  FfmpegVideoStream* stream = nullptr;
  bool opened = false;
  try {
    stream = new FfmpegVideoStream();
    opened = stream->Open(*settings, *error);
  } catch (...) {  // nothing leaves the module: the program's C++ run-time is not this one
    *error = "out of memory";
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (opened) return stream;
  delete stream;
  return nullptr;
}

constexpr VideoModule kTable{kVideoModuleAbi, OpenVideoStream};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* tessolaverdine_video_module() {
  return &kTable;
}
