#include "host/outputs/recording/video/video_encoder.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST(VideoEncoder, AnOddFrameSizeIsRefused) {
  MemorySink sink;
  std::string error;
  EXPECT_EQ(OpenVideoEncoder(VideoFormat::Mp4, &sink, 321, 240, error), nullptr);
  EXPECT_EQ(error, "a video needs even, positive sides");
}

}  // namespace
