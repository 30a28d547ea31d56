// The contract between the host and the video module (host/video/), a shared module opened with
// host/module_loader.h only when a run records a video, so that no other run loads the codec
// libraries.
//
// Usage (host/video_encoder.cpp):
//   auto open = reinterpret_cast<OpenVideoStreamFn>(LoadModuleEntry(kVideoModuleFile, kVideoModuleEntry, error));
//   VideoStreamSettings s{kVideoModuleAbi, VideoFormat::Mp4, 1440, 1080};
//   std::unique_ptr<VideoStream> video(open(&s, &error));
//   VideoFrame f{indices, palette, paletteSize, changed, startUs};
//   video->Add(f, error);  ...  video->Finish(endUs, &sink, error);
//
// Frames are whole pictures of width x height palette indices, row by row, with their palette
// (0x00RRGGBB), each shown from its start (microseconds from 0, rising) until the next one's, the
// last until Finish's end. Each frame names the rectangle outside which its indices are those of
// the frame before (the whole picture for the first): the stream converts only what changed, as
// a screen of flat colours mostly changes in a small box. The
// stream keeps the encoded file in memory and writes it into the sink only when it is complete
// (the MP4 index goes before the pictures, so that playback starts at once). Errors are one line
// without the file's name. Both sides are built together: the version number only guards against
// a module left over from another build.
#pragma once

#include <cstdint>
#include <string>

#include "host/file_sink.h"

enum class VideoFormat { Mp4, WebM };

inline constexpr int kVideoModuleAbi = 2;
inline constexpr const char* kVideoModuleFile = "video_stream.so";
inline constexpr const char* kVideoModuleEntry = "tessolaverdine_open_video_stream";

struct VideoStreamSettings {
  int abi = kVideoModuleAbi;
  VideoFormat format = VideoFormat::Mp4;
  int width = 0;   // even
  int height = 0;  // even
};

// A rectangle of the picture, in its pixels.
struct VideoRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct VideoFrame {
  const uint8_t* indices = nullptr;  // width x height
  const uint32_t* palette = nullptr;  // every index of the picture is below paletteSize
  int paletteSize = 0;                // 1 to 256
  VideoRect changed;                  // empty when only the palette (or nothing) changed
  int64_t start = 0;
};

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  virtual bool Add(const VideoFrame& frame, std::string& error) = 0;
  virtual bool Finish(int64_t end, ByteSink* sink, std::string& error) = 0;
};

// The module's one entry point: a new stream, or null with one line in *error.
using OpenVideoStreamFn = VideoStream* (*)(const VideoStreamSettings* settings, std::string* error);
