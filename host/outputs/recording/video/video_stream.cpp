// The video module: H.264 in MP4 or VP9 in WebM, behind the contract of
// host/outputs/recording/video/video_module.h. FFmpeg's libraries write both containers and
// encode the H.264; the VP9 encoder is driven directly (vp9_encoder.h), so that each frame tells
// it which macroblocks changed. Built as a shared module of its own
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
// caller's thread converts each picture's colours; a thread of the stream's own encodes it and
// writes the file while the next is converted.
//
// Colours. A picture has at most a few palette colours, so each is converted once, into a table
// (BT.709, limited range): a pixel's Y is its colour's, and the chroma of each 2 x 2 block is
// the mean of its four pixels' (rounded once, from the table's exact values). Each buffer the
// encoder is handed keeps the picture it held last, so only what changed since then is
// converted again: for a moving cursor, a few blocks of the picture. What changed comes with
// each frame, span by span, from the host, which found it on the screen's own pixels. The same
// changes, in macroblocks, go to the VP9 encoder with the frame.
//
// Encoder settings, for screen content of flat colours: a fixed number of threads and no frames
// held back (each thread and each frame ahead is a whole picture in memory, on any number of
// cores), nothing that costs time and gains nothing on such pictures.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "host/outputs/recording/video/video_module.h"
#include "host/outputs/recording/video/vp9_encoder.h"

namespace {

// Threads of the H.264 encoder (the VP9 encoder's: vp9_encoder.cpp): more bring little on
// pictures that barely change, and each costs memory of its own.
constexpr int kEncoderThreads = 4;

// Recent changes kept, to bring a buffer up to date; one older than that is converted whole.
constexpr size_t kChangesKept = 8;

// A palette colour in the video's colours: Y rounded, the chroma in 1/256.
struct YuvColour {
  uint8_t y = 16;
  int32_t u = 128 << 8, v = 128 << 8;
};

YuvColour ToYuv(uint32_t rgb) {
  const double r = ((rgb >> 16) & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = (rgb & 0xff) / 255.0;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double cb = (b - y) / 1.8556, cr = (r - y) / 1.5748;
  YuvColour c;
  c.y = static_cast<uint8_t>(std::lround(16.0 + 219.0 * y));
  c.u = static_cast<int32_t>(std::lround((128.0 + 224.0 * cb) * 256.0));
  c.v = static_cast<int32_t>(std::lround((128.0 + 224.0 * cr) * 256.0));
  return c;
}

uint8_t MeanChroma(int32_t a, int32_t b, int32_t c, int32_t d) {
  return static_cast<uint8_t>((a + b + c + d + 512) >> 10);
}

// A part [x0, x1) of a row.
struct Span {
  int x0 = 0, x1 = 0;
  bool Empty() const { return x1 <= x0; }
  void Include(const Span& o) {
    if (o.Empty()) return;
    if (Empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0);
    x1 = std::max(x1, o.x1);
  }
};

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
    for (Buffer& b : frames_) av_frame_free(&b.frame);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    Vp9Close(vp9_);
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
    webm_ = !mp4;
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
    if (!stream_) return Fail(error, "out of memory");
    if (webm_) {
      if (!OpenVp9(error)) return false;
    } else if (!OpenH264(error)) {
      return false;
    }
    stream_->time_base = {1, 1000};
    stream_->avg_frame_rate = {0, 1};  // variable
    AVDictionary* options = nullptr;
    if (mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    ret = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (ret < 0) return Fail(error, "cannot write the header: " + AvError(ret));

    packet_ = av_packet_alloc();
    if (!packet_) return Fail(error, "out of memory");
    for (Buffer& b : frames_) {
      b.frame = av_frame_alloc();
      if (!b.frame || !GiveBuffer(b.frame)) return Fail(error, "out of memory");
      free_.push_back(&b);
    }
    return StartEncoding(error);
  }

  // The VP9 encoder, driven directly (vp9_encoder.h); the stream carries its settings.
  bool OpenVp9(std::string& error) {
    if (!Vp9Open(vp9_, width_, height_, error)) return false;
    AVCodecParameters* p = stream_->codecpar;
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_VP9;
    p->format = AV_PIX_FMT_YUV420P;
    p->width = width_;
    p->height = height_;
    p->sample_aspect_ratio = {1, 1};
    p->color_range = AVCOL_RANGE_MPEG;
    p->color_space = AVCOL_SPC_BT709;
    p->color_primaries = AVCOL_PRI_BT709;
    p->color_trc = AVCOL_TRC_BT709;
    return true;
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
    try {
      return AddFrame(frame, error);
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
  bool AddFrame(const VideoFrame& in, std::string& error) {
    if (!in.indices || !in.palette || !in.rows || in.paletteSize < 1 || in.paletteSize > 256) {
      return Fail(error, "a frame without a picture");
    }
    const int64_t ms = (in.start + 500) / 1000;
    NoteChange(in);
    // The frame before is complete now that its length is known: to the encoder before this one
    // waits for a buffer, so the encoder never waits while this one is converted.
    if (frame_) Queue(Job{frame_, pendingMs_, ms - pendingMs_});
    frame_ = nullptr;
    Buffer* buffer = TakeFreeFrame();
    if (!buffer) return Fail(error, EncodingError());
    // A buffer the encoder still holds a reference to gets one of its own, converted whole.
    if (!av_frame_is_writable(buffer->frame)) {
      if (!GiveBuffer(buffer->frame)) {
        ReturnFrame(buffer);
        return Fail(error, "out of memory");
      }
      buffer->version = -1;
    }
    StaleSince(buffer->version);
    Convert(in.indices, buffer->frame);
    if (webm_) MarkChanged(buffer->map);
    buffer->version = version_;
    frame_ = buffer;
    pendingMs_ = ms;
    return true;
  }

  // Counts the frame as a new version of the picture and keeps what it changed: in each row of
  // chroma blocks, the spans of its two rows that the frame names, widened to whole blocks. A
  // cursor box and a readout far apart are then two small spans, not the rectangle around both.
  // A new palette changes every pixel.
  void NoteChange(const VideoFrame& in) {
    ++version_;
    const int rows = height_ / 2;
    Change change{version_, std::vector<Span>(static_cast<size_t>(rows))};
    const bool samePalette = version_ > 1 && paletteSize_ == in.paletteSize &&
                             std::equal(in.palette, in.palette + in.paletteSize, palette_);
    if (!samePalette) {
      std::copy(in.palette, in.palette + in.paletteSize, palette_);
      paletteSize_ = in.paletteSize;
      for (int k = 0; k < 256; ++k) {
        table_[k] = ToYuv(k < in.paletteSize ? palette_[k] : 0);
        luma_[k] = table_[k].y;
      }
      for (Span& s : change.rows) s = Span{0, width_};
    } else {
      for (int row = 0; row < rows; ++row) {
        Span& s = change.rows[static_cast<size_t>(row)];
        for (int y = 2 * row; y < 2 * row + 2; ++y) {
          const VideoSpan& r = in.rows[y];
          s.Include(Span{std::max(r.x0, 0), std::min(r.x1, width_)});
        }
        if (s.Empty()) continue;
        s.x0 &= ~1;
        s.x1 += s.x1 & 1;
      }
    }
    changes_.push_back(std::move(change));
    if (changes_.size() > kChangesKept) changes_.pop_front();
  }

  // What changed since a buffer held the picture's version `version` (-1: never held one), into
  // stale_, row of chroma blocks by row.
  void StaleSince(int64_t version) {
    const bool whole = version < 0 || changes_.empty() || changes_.front().version > version + 1;
    stale_.assign(static_cast<size_t>(height_ / 2), whole ? Span{0, width_} : Span{});
    if (whole) return;
    for (const Change& c : changes_) {
      if (c.version <= version) continue;
      for (size_t row = 0; row < stale_.size(); ++row) stale_[row].Include(c.rows[row]);
    }
  }

  // What the latest version changed, for the VP9 encoder to code the rest as the frame before.
  void MarkChanged(Vp9ChangeMap& map) const {
    Vp9ClearMap(vp9_, map);
    const std::vector<Span>& rows = changes_.back().rows;
    for (size_t row = 0; row < rows.size(); ++row) {
      const Span& s = rows[row];
      const int y = 2 * static_cast<int>(row);
      Vp9MarkChanged(map, s.x0, y, s.x1, y + 2);
    }
  }

  // The spans of stale_ (in whole chroma blocks) of the picture into the frame's planes, row by
  // row from the top. The picture is the screen's rows repeated (two to four video rows each) and
  // flat colours, so a row of indices is mostly the one above it: such a row's luma is a copy of
  // the row above (already up to date: converted just before, or never stale), and a row of
  // chroma whose two rows repeat the two above a copy of the chroma above. Comparing and copying
  // bytes costs a fraction of looking each pixel's colour up.
  void Convert(const uint8_t* indices, AVFrame* f) const {
    const ptrdiff_t w = width_;
    const ptrdiff_t ls = f->linesize[0], cs = f->linesize[1];
    for (size_t row = 0; row < stale_.size(); ++row) {
      const int x0 = stale_[row].x0, x1 = stale_[row].x1;
      if (x1 <= x0) continue;
      const size_t n = static_cast<size_t>(x1 - x0);
      const ptrdiff_t y = 2 * static_cast<ptrdiff_t>(row);
      const uint8_t* top = indices + y * w;
      const uint8_t* bottom = top + w;
      uint8_t* y0 = f->data[0] + y * ls;
      uint8_t* y1 = y0 + ls;
      uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(row) * cs;
      uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(row) * cs;
      const bool topRepeats = y > 0 && std::memcmp(top + x0, top - w + x0, n) == 0;
      const bool bottomRepeats = std::memcmp(bottom + x0, top + x0, n) == 0;
      if (topRepeats) {
        std::memcpy(y0 + x0, y0 - ls + x0, n);
      } else {
        LumaRow(top, y0, x0, x1);
      }
      if (bottomRepeats) {
        std::memcpy(y1 + x0, y0 + x0, n);
      } else {
        LumaRow(bottom, y1, x0, x1);
      }
      if (topRepeats && bottomRepeats && std::memcmp(top - 2 * w + x0, top + x0, n) == 0) {
        // All four rows alike: the chroma row above is this one's.
        std::memcpy(u + x0 / 2, u - cs + x0 / 2, n / 2);
        std::memcpy(v + x0 / 2, v - cs + x0 / 2, n / 2);
        continue;
      }
      const YuvColour* table = table_;
      for (int x = x0; x < x1; x += 2) {
        const YuvColour &a = table[top[x]], &b = table[top[x + 1]], &c = table[bottom[x]],
                        &d = table[bottom[x + 1]];
        u[x / 2] = MeanChroma(a.u, b.u, c.u, d.u);
        v[x / 2] = MeanChroma(a.v, b.v, c.v, d.v);
      }
    }
  }

  // One row of indices [x0, x1) into a row of luma.
  void LumaRow(const uint8_t* __restrict in, uint8_t* __restrict out, int x0, int x1) const {
    const uint8_t* __restrict luma = luma_;
    for (int x = x0; x < x1; ++x) out[x] = luma[in[x]];
  }

  bool FinishFile(int64_t end, ByteSink* sink, std::string& error) {
    const int64_t ms = (end + 500) / 1000;
    if (frame_) Queue(Job{frame_, pendingMs_, std::max<int64_t>(ms - pendingMs_, 1)});
    frame_ = nullptr;
    StopEncoding();
    if (failed_) return Fail(error, encodingError_);
    if (webm_) {
      if (!Vp9Encode(vp9_, nullptr, nullptr, 0, error) || !WriteVp9Packets(error)) return false;
    } else {
      const int ret = avcodec_send_frame(codec_, nullptr);
      if (ret < 0) return Fail(error, "cannot finish the encoding: " + AvError(ret));
      if (!Drain(error)) return false;
    }
    const int ret = av_write_trailer(format_);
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
  bool Send(AVFrame* frame, const Vp9ChangeMap* map, int64_t ms, int64_t durationMs, std::string& error) {
    frame->pts = ms;
    durations_[ms] = durationMs;
    if (webm_) {
      Vp9Image image;
      for (int p = 0; p < 3; ++p) {
        image.planes[p] = frame->data[p];
        image.strides[p] = frame->linesize[p];
      }
      return Vp9Encode(vp9_, &image, map, ms, error) && WriteVp9Packets(error);
    }
    const int ret = avcodec_send_frame(codec_, frame);
    if (ret < 0) return Fail(error, "cannot encode a frame: " + AvError(ret));
    return Drain(error);
  }

  // The VP9 encoder's packets into the file, each with its frame's duration.
  bool WriteVp9Packets(std::string& error) {
    Vp9Packet p;
    while (Vp9NextPacket(vp9_, p)) {
      int ret = av_new_packet(packet_, static_cast<int>(p.size));
      if (ret < 0) return Fail(error, "out of memory");
      std::memcpy(packet_->data, p.data, p.size);
      packet_->pts = packet_->dts = p.ms;
      if (p.key) packet_->flags |= AV_PKT_FLAG_KEY;
      if (auto it = durations_.find(p.ms); it != durations_.end()) {
        packet_->duration = it->second;
        durations_.erase(it);
      }
      packet_->stream_index = stream_->index;
      ret = av_interleaved_write_frame(format_, packet_);
      if (ret < 0) return Fail(error, "cannot write a frame: " + AvError(ret));
    }
    return true;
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

  // A frame's buffer and the version of the picture it holds.
  struct Buffer {
    AVFrame* frame = nullptr;
    int64_t version = -1;
    Vp9ChangeMap map;  // WebM: what the picture changed from the one before
  };

  struct Change {
    int64_t version;
    std::vector<Span> rows;  // what this version changed from the one before, per row of chroma blocks
  };

  struct Job {
    Buffer* buffer;
    int64_t ms, durationMs;
  };

  void Queue(const Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(job);
    changed_.notify_all();
  }

  // A frame to convert into: waits while every frame is queued or being encoded; null once the
  // encoding has failed.
  Buffer* TakeFreeFrame() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
    if (failed_) return nullptr;
    Buffer* f = free_.front();
    free_.pop_front();
    return f;
  }

  void ReturnFrame(Buffer* f) {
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
        ok = !failed_ && Send(job.buffer->frame, &job.buffer->map, job.ms, job.durationMs, error);
      } catch (...) {
        error = "out of memory";
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ok && !failed_) {
        failed_ = true;
        encodingError_ = error;
      }
      free_.push_back(job.buffer);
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
  AVCodecContext* codec_ = nullptr;  // MP4
  bool webm_ = false;
  Vp9Encoder vp9_;  // WebM
  AVPacket* packet_ = nullptr;
  // Converted pictures: the latest, waiting for its length, and the one before it, queued or
  // being encoded. The encoder copies each picture it is handed, so a third would only let the
  // converting side run a frame further ahead of the encoder, which it never needs to: a frame
  // converts in a fraction of the time one encodes, and each is a whole picture in memory.
  Buffer frames_[2];
  Buffer* frame_ = nullptr;     // the latest, waiting for its length (the next frame's start)
  int64_t version_ = 0;         // of the latest picture
  std::deque<Change> changes_;  // the latest kChangesKept
  std::vector<Span> stale_;     // what the buffer being brought up to date misses
  uint32_t palette_[256] = {};
  int paletteSize_ = 0;
  YuvColour table_[256];
  uint8_t luma_[256] = {};  // table_'s Y alone, for the rows of luma
  int64_t pendingMs_ = 0;
  std::map<int64_t, int64_t> durations_;  // by presentation time: how long each frame shows

  // Shared with the encoding thread, under mutex_. The codec, the muxer and durations_ belong to
  // that thread until it has ended.
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::deque<Buffer*> free_;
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
  // Every thread the stream starts (the encoding thread and the codec's, which begin with the
  // codec or the first frame) is started with the signals blocked: the program's stop signals
  // belong to its own thread, whose waits they are meant to end.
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
