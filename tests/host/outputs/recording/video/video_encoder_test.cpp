#include "host/outputs/recording/video/video_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/picture/picture_scaling.h"

namespace {

Picture Screen(uint8_t index) {
  Picture p;
  p.width = 64;
  p.height = 48;
  p.indices.assign(64 * 48, 0);
  for (int x = 0; x < 64; ++x) p.indices[24 * 64 + x] = index;
  p.palette = {{0, 0, 0}, {255, 255, 255}, {255, 85, 85}, {85, 255, 255}};
  return p;
}

// Top-level boxes of an MP4: the index (moov) comes before the pictures (mdat).
std::vector<std::string> Boxes(const std::string& file) {
  std::vector<std::string> types;
  size_t at = 0;
  while (at + 8 <= file.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at);
    const size_t size = (size_t{b[0]} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | b[3];
    types.emplace_back(file.data() + at + 4, 4);
    if (size < 8) break;
    at += size;
  }
  return types;
}

TEST(VideoEncoder, WritesTheWholeFileOnlyAtTheEnd) {
  for (VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM}) {
    MemorySink sink;
    std::string error;
    std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(format, &sink, 320, 240, error);
    ASSERT_NE(video, nullptr) << error;
    for (int k = 0; k < 4; ++k) {
      ScheduledFrame f{Screen(static_cast<uint8_t>(1 + k % 3)), k * 100000, (k + 1) * 100000};
      ASSERT_TRUE(video->Add(f, error)) << error;
    }
    EXPECT_TRUE(sink.bytes.empty()) << "nothing before the end";
    ASSERT_TRUE(video->Finish(error)) << error;
    ASSERT_GT(sink.bytes.size(), 100u);
    if (format == VideoFormat::Mp4) {
      const std::vector<std::string> boxes = Boxes(sink.bytes);
      ASSERT_GE(boxes.size(), 3u);
      EXPECT_EQ(boxes[0], "ftyp");
      const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
      const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
      EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin()) << "faststart";
    } else {
      EXPECT_EQ(sink.bytes.compare(0, 4, "\x1A\x45\xDF\xA3"), 0) << "an EBML file";
    }
  }
}

// A recording made again from the same frames is the same file, byte for byte: nothing of the
// clock or of chance goes into it (no creation time, no random identifiers).
TEST(VideoEncoder, TheSameFramesMakeTheSameFile) {
  const VideoFormat formats[] = {VideoFormat::Mp4, VideoFormat::WebM};
  auto record = [](VideoFormat format) {
    MemorySink sink;
    std::string error;
    std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(format, &sink, 320, 240, error);
    EXPECT_NE(video, nullptr) << error;
    if (!video) return std::string();
    for (int k = 0; k < 3; ++k) {
      ScheduledFrame f{Screen(static_cast<uint8_t>(1 + k)), k * 100000, (k + 1) * 100000};
      EXPECT_TRUE(video->Add(f, error)) << error;
    }
    EXPECT_TRUE(video->Finish(error)) << error;
    return sink.bytes;
  };
  std::string first[2];
  for (int f = 0; f < 2; ++f) first[f] = record(formats[f]);
  sleep(1);  // a second apart, as a clock in the file would show
  for (int f = 0; f < 2; ++f) {
    EXPECT_FALSE(first[f].empty());
    EXPECT_TRUE(record(formats[f]) == first[f]) << (f == 0 ? "MP4" : "WebM");
  }
}

// Frames are encoded on a thread of their own while the next is converted: a failure there (here
// the muxer refusing times that go backwards) comes back from a later Add or from Finish as one
// line, and nothing reaches the sink.
TEST(VideoEncoder, AFailureWhileEncodingComesBackToTheCaller) {
  for (VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM}) {
    MemorySink sink;
    std::string error;
    std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(format, &sink, 320, 240, error);
    ASSERT_NE(video, nullptr) << error;
    bool ok = true;
    for (int k = 0; k < 8 && ok; ++k) {
      ScheduledFrame f{Screen(static_cast<uint8_t>(1 + k % 3)), (8 - k) * 100000, (9 - k) * 100000};
      ok = video->Add(f, error);
    }
    if (ok) ok = video->Finish(error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(sink.bytes.empty());
  }
}

// The planes (luma, then the two of chroma at half the size) of every frame of a video file, in
// order, from its key frame number `fromKey` on (0: the first frame), as a player does after a
// seek; `keys`, if given, gets the number of each key frame in the file.
using Planes = std::array<std::vector<uint8_t>, 3>;
std::vector<Planes> DecodePlanes(const std::string& path, int& width, int& height, size_t fromKey = 0,
                                 std::vector<size_t>* keys = nullptr) {
  std::vector<Planes> frames;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return frames;
  avformat_find_stream_info(format, nullptr);
  const AVCodecParameters* par = format->streams[0]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, par);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&]() {
    while (avcodec_receive_frame(codec, frame) == 0) {
      width = frame->width;
      height = frame->height;
      Planes planes;
      for (int k = 0; k < 3; ++k) {
        const int w = k ? width / 2 : width, h = k ? height / 2 : height;
        planes[k].resize(static_cast<size_t>(w) * h);
        for (int r = 0; r < h; ++r)
          std::memcpy(&planes[k][static_cast<size_t>(r) * w], frame->data[k] + r * frame->linesize[k], w);
      }
      frames.push_back(std::move(planes));
    }
  };
  size_t keysSeen = 0;
  for (size_t n = 0; av_read_frame(format, packet) >= 0; ++n) {
    if (packet->flags & AV_PKT_FLAG_KEY) {
      if (keys) keys->push_back(n);
      ++keysSeen;
    }
    if (keysSeen > fromKey) avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(codec, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return frames;
}

// For each pixel of a source axis, the middle one of the video pixels that show it.
std::vector<int> Middles(int n, int N) {
  const std::vector<int32_t> axis = NearestAxis(n, N);
  std::vector<int> first(static_cast<size_t>(n), -1), last(static_cast<size_t>(n), -1);
  for (int X = 0; X < N; ++X) {
    const size_t x = static_cast<size_t>(axis[static_cast<size_t>(X)]);
    if (first[x] < 0) first[x] = X;
    last[x] = X;
  }
  std::vector<int> middles(static_cast<size_t>(n));
  for (size_t x = 0; x < middles.size(); ++x) middles[x] = (first[x] + last[x]) / 2;
  return middles;
}

// How far a decoded frame of W x H is from a picture of Screen's size, at the middle of each
// screen pixel's block: Y, Cb and Cr in BT.709's limited range, the chroma of the 2 x 2 block
// around the middle pixel, which lies within the screen pixel's block.
int WorstError(const Picture& pic, const Planes& frame, int W, int H) {
  const std::vector<int> cols = Middles(64, W), rows = Middles(48, H);
  int worst = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int X = cols[static_cast<size_t>(x)], Y = rows[static_cast<size_t>(y)];
      const Rgb c = pic.palette[pic.indices[static_cast<size_t>(y) * 64 + x]];
      const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
      const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      const double expected[3] = {16.0 + 219.0 * luma, 128.0 + 224.0 * (b - luma) / 1.8556,
                                  128.0 + 224.0 * (r - luma) / 1.5748};
      const size_t at[3] = {static_cast<size_t>(Y) * W + X, static_cast<size_t>(Y / 2) * (W / 2) + X / 2,
                            static_cast<size_t>(Y / 2) * (W / 2) + X / 2};
      for (int p = 0; p < 3; ++p) {
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(frame[p][at[p]] - expected[p]))));
      }
    }
  }
  return worst;
}

// Only the changed part of each frame is converted, row by row, into buffers that still hold
// older pictures: a box that moves away and back, two boxes far apart, a diagonal line (a
// different span in every row) that moves, a palette that changes, a frame that changes nothing.
// Every frame must still decode to its own picture: near its colours everywhere, and in particular
// nothing of the box left where it was (a stale part shows as a wrong block). Both at a whole
// scale (each screen row five video rows) and at an uneven one (six or seven, and columns in
// runs of six or seven), where rows of chroma blocks straddle screen rows unevenly.
TEST(VideoEncoder, EveryFrameDecodesToItsOwnPictureThoughOnlyChangesAreConverted) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("video-changes-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<Picture> pictures;
  auto boxAt = [](Picture p, int x0, int y0) {
    for (int y = y0; y < y0 + 6; ++y) {
      for (int x = x0; x < x0 + 6; ++x) p.indices[static_cast<size_t>(y) * 64 + x] = 2;
    }
    return p;
  };
  const Picture plain = Screen(1);
  const int places[][2] = {{4, 4}, {40, 30}, {4, 4}, {20, 10}, {40, 30}, {4, 4}, {50, 2}, {4, 4}};
  for (const auto& at : places) pictures.push_back(boxAt(plain, at[0], at[1]));
  // Two boxes far apart at once, moving: what changed is two small parts of different rows,
  // not everything between them.
  const int pairs[][4] = {{4, 4, 50, 40}, {10, 4, 50, 34}, {10, 12, 44, 34}, {4, 4, 50, 40}};
  for (const auto& at : pairs) pictures.push_back(boxAt(boxAt(plain, at[0], at[1]), at[2], at[3]));
  auto diagonalAt = [](Picture p, int x0) {
    for (int y = 0; y < 40; ++y) p.indices[static_cast<size_t>(y + 4) * 64 + x0 + y / 2] = 3;
    return p;
  };
  for (int x0 : {2, 3, 20, 2}) pictures.push_back(diagonalAt(pictures.back(), x0));
  pictures.push_back(pictures.back());  // nothing changed
  Picture repainted = pictures.back();
  repainted.palette[2] = {85, 85, 255};  // only the palette
  pictures.push_back(repainted);
  pictures.push_back(plain);

  const int sizes[][2] = {{320, 240}, {416, 312}};
  for (const auto& size : sizes) {
    for (VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM}) {
      MemorySink sink;
      std::string error;
      std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(format, &sink, size[0], size[1], error);
      ASSERT_NE(video, nullptr) << error;
      for (size_t k = 0; k < pictures.size(); ++k) {
        const int64_t start = static_cast<int64_t>(k) * 100000;
        ASSERT_TRUE(video->Add(ScheduledFrame{pictures[k], start, start + 100000}, error)) << error;
      }
      ASSERT_TRUE(video->Finish(error)) << error;
      const std::string path = (dir / (format == VideoFormat::Mp4 ? "v.mp4" : "v.webm")).string();
      std::ofstream(path, std::ios::binary) << sink.bytes;
      int W = 0, H = 0;
      const std::vector<Planes> frames = DecodePlanes(path, W, H);
      ASSERT_EQ(frames.size(), pictures.size());
      ASSERT_EQ(W, size[0]);
      ASSERT_EQ(H, size[1]);
      for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_LE(WorstError(pictures[k], frames[k], W, H), 12)
            << (format == VideoFormat::Mp4 ? "MP4" : "WebM") << " " << W << "x" << H << " frame " << k;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

// The WebM's frames tell the encoder which macroblocks changed, and the rest is coded as a copy
// of the frame before. A key frame cannot copy anything: it is where a player starts after a
// seek, so it must be the whole picture even when only a small box changed. Key frames come
// every 600 frames (and only then, on a screen that barely changes); played from the second one
// alone, every frame is still its own picture.
TEST(VideoEncoder, AWebMKeyFrameAmidSmallChangesIsAWholePicture) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("video-keys-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<Picture> pictures;
  for (int k = 0; k < 640; ++k) {
    Picture p = Screen(1);
    const int x0 = 2 + k % 53, y0 = 2 + (k / 53) % 37;  // a 6 x 6 box wandering over the screen
    for (int y = y0; y < y0 + 6; ++y) {
      for (int x = x0; x < x0 + 6; ++x) p.indices[static_cast<size_t>(y) * 64 + x] = 2 + k % 2;
    }
    pictures.push_back(std::move(p));
  }
  MemorySink sink;
  std::string error;
  std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(VideoFormat::WebM, &sink, 320, 240, error);
  ASSERT_NE(video, nullptr) << error;
  for (size_t k = 0; k < pictures.size(); ++k) {
    const int64_t start = static_cast<int64_t>(k) * 20000;
    ASSERT_TRUE(video->Add(ScheduledFrame{pictures[k], start, start + 20000}, error)) << error;
  }
  ASSERT_TRUE(video->Finish(error)) << error;
  const std::string path = (dir / "v.webm").string();
  std::ofstream(path, std::ios::binary) << sink.bytes;
  int W = 0, H = 0;
  std::vector<size_t> keys;
  const std::vector<Planes> frames = DecodePlanes(path, W, H, 1, &keys);
  EXPECT_EQ(keys, (std::vector<size_t>{0, 600}));
  ASSERT_EQ(frames.size(), pictures.size() - 600);
  for (size_t k = 0; k < frames.size(); ++k) {
    EXPECT_LE(WorstError(pictures[600 + k], frames[k], W, H), 12) << "frame " << 600 + k;
  }
  std::filesystem::remove_all(dir);
}

// A player seeks through the file's index to the key frame at or before the place asked for and
// decodes from there, so the index may lead only to key frames. A long pause makes the container
// start new parts of the file (a WebM's blocks carry their time in 16 bits of milliseconds, so
// its clusters last under 33 s) that begin with frames that are not key frames.
TEST(VideoEncoder, ASeekLandsOnAKeyFrame) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("video-seek-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM}) {
    MemorySink sink;
    std::string error;
    std::unique_ptr<FrameEncoder> video = OpenVideoEncoder(format, &sink, 320, 240, error);
    ASSERT_NE(video, nullptr) << error;
    for (int k = 0; k < 50; ++k) {  // a frame a second, each a line of another colour
      ScheduledFrame f{Screen(static_cast<uint8_t>(1 + k % 3)), k * 1000000LL, (k + 1) * 1000000LL};
      ASSERT_TRUE(video->Add(f, error)) << error;
    }
    ASSERT_TRUE(video->Finish(error)) << error;
    const std::string path = (dir / (format == VideoFormat::Mp4 ? "v.mp4" : "v.webm")).string();
    std::ofstream(path, std::ios::binary) << sink.bytes;
    AVFormatContext* file = nullptr;
    ASSERT_GE(avformat_open_input(&file, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(file, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    for (int64_t second : {45, 35, 10}) {
      ASSERT_GE(av_seek_frame(file, -1, second * AV_TIME_BASE, AVSEEK_FLAG_BACKWARD), 0) << second;
      ASSERT_GE(av_read_frame(file, packet), 0) << second;
      EXPECT_TRUE(packet->flags & AV_PKT_FLAG_KEY)
          << path << ": a seek to " << second << " s lands on the frame at " << packet->pts << ", not a key frame";
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
  }
  std::filesystem::remove_all(dir);
}

TEST(VideoEncoder, AnOddFrameSizeIsRefused) {
  MemorySink sink;
  std::string error;
  EXPECT_EQ(OpenVideoEncoder(VideoFormat::Mp4, &sink, 321, 240, error), nullptr);
  EXPECT_EQ(error, "a video needs even, positive sides");
}

}  // namespace
