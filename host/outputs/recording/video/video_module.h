// The contract between the host and the video module (host/outputs/recording/video/), a shared
// module opened with modules/module_loader.h only when a run records a video, so that no other run
// loads the codec libraries.
//
// Usage (host/outputs/recording/video/video_encoder.cpp):
//   auto open = reinterpret_cast<OpenVideoStreamFn>(LoadModuleEntry(kVideoModuleFile, kVideoModuleEntry, error));
//   VideoStreamSettings s{kVideoModuleAbi, VideoFormat::Mp4, 1440, 1080};
//   std::unique_ptr<VideoStream> video(open(&s, &error));
//   video->Add(rgb, startUs, error);  ...  video->Finish(endUs, &sink, error);
//
// Frames are whole pictures of width x height pixels as 0x00RRGGBB, row by row, each shown from
// its start (microseconds from 0, rising) until the next one's, the last until Finish's end. The
// stream keeps the encoded file in memory and writes it into the sink only when it is complete
// (the MP4 index goes before the pictures, so that playback starts at once). Errors are one line
// without the file's name. Both sides are built together: the version number only guards against
// a module left over from another build.
#pragma once

#include <cstdint>
#include <string>

#include "host/process/byte_sink.h"

enum class VideoFormat { Mp4, WebM };

inline constexpr int kVideoModuleAbi = 1;
inline constexpr const char* kVideoModuleFile = "video_stream.so";
inline constexpr const char* kVideoModuleEntry = "tessolaverdine_open_video_stream";

struct VideoStreamSettings {
  int abi = kVideoModuleAbi;
  VideoFormat format = VideoFormat::Mp4;
  int width = 0;   // even
  int height = 0;  // even
};

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  virtual bool Add(const uint32_t* rgb, int64_t start, std::string& error) = 0;
  virtual bool Finish(int64_t end, ByteSink* sink, std::string& error) = 0;
};

// The module's one entry point: a new stream, or null with one line in *error.
using OpenVideoStreamFn = VideoStream* (*)(const VideoStreamSettings* settings, std::string* error);
