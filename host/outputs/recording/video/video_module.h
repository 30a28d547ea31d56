// The contract between the host and the video modules (host/outputs/recording/video/), shared
// modules opened with modules/module_loader.h only when a run records a video, so that no other run
// loads the codec libraries: one a format, so that a WebM run loads none of the MP4's.
//
// Usage (host/outputs/recording/video/video_encoder.cpp):
//   const VideoModule* module = OpenModuleTable<VideoModule>(VideoModuleFor(VideoFormat::Mp4), error);
//   VideoStreamSettings s{VideoFormat::Mp4, 1440, 1080};
//   std::unique_ptr<VideoStream> video(module->open(&s, &error));
//   VideoFrame f{indices, palette, paletteSize, rows, startUs};
//   video->Add(f, error);  ...  video->Finish(endUs, &sink, error);
//
// The table and the stream, one line each:
//   abi     the version of this table (kVideoModuleAbi), read by OpenModule
//   open    a new stream for one recording in the module's format (another is refused), owned
//           by the caller (deleted through VideoStream's destructor), or null with one line in
//           *error; called once per recording, on the run's own thread, when the recorder is
//           opened at the start of the run. Every thread the stream starts is started with the
//           signals blocked: the run's stop signals belong to the run's own thread, whose waits
//           they end
//   Add     one frame, its start not before the last one's; called on the run's thread as the
//           recording goes; it may hand the encoding to the stream's threads, and keeps no
//           pointer to the pixels once it returns
//   Finish  the end of the last frame; the whole file is written into the sink only now, once;
//           no Add after it
// No entry may throw (the host's C++ run-time cannot catch what the module's throws: memory
// running out is a failed call), write into a sink before Finish, or reach any state of the run.
//
// Frames are whole pictures of width x height palette indices, row by row, with their palette
// (0x00RRGGBB), each shown from its start (microseconds from 0, rising) until the next one's, the
// last until Finish's end. Each frame names, in each row, the span outside which the row's
// indices are those of the frame before (the whole row in the first frame): the stream converts
// only what changed, and need not compare the pictures again at the video's size, as the host
// already knows from the screen's own, far smaller, pixels what changed. A screen of flat
// colours mostly changes in a few small parts. The stream keeps the encoded file in memory and
// writes it into the sink only when it is complete (the MP4 index goes before the pictures, so
// that playback starts at once). Errors are one line without the file's name. Both sides are
// built together: the version number only guards against a module left over from another build.
#pragma once

#include <cstdint>
#include <string>

#include "host/process/byte_sink.h"
#include "modules/module_loader.h"

enum class VideoFormat { Mp4, WebM };

inline constexpr int kVideoModuleAbi = 5;
inline constexpr const char* kVideoModuleEntry = "tessolaverdine_video_module";
// H.264 in MP4 through FFmpeg's libraries (mp4_stream.cpp).
inline constexpr const char* kMp4ModuleFile = "mp4_stream.so";
inline constexpr ModuleName kMp4Module{kMp4ModuleFile, kVideoModuleEntry, kVideoModuleAbi};
// VP9 in WebM through libvpx and libwebm's muxer (webm_stream.cpp).
inline constexpr const char* kWebmModuleFile = "webm_stream.so";
inline constexpr ModuleName kWebmModule{kWebmModuleFile, kVideoModuleEntry, kVideoModuleAbi};

inline constexpr ModuleName VideoModuleFor(VideoFormat format) {
  return format == VideoFormat::Mp4 ? kMp4Module : kWebmModule;
}

struct VideoStreamSettings {
  VideoFormat format = VideoFormat::Mp4;
  int width = 0;   // even
  int height = 0;  // even
};

// The pixels [x0, x1) of a row of the picture; none when x1 <= x0.
struct VideoSpan {
  int x0 = 0;
  int x1 = 0;
};

struct VideoFrame {
  const uint8_t* indices = nullptr;   // width x height
  const uint32_t* palette = nullptr;  // every index of the picture is below paletteSize
  int paletteSize = 0;                // 1 to 256
  const VideoSpan* rows = nullptr;    // height spans, one a row: what changed in it
  int64_t start = 0;
};

class VideoStream {
 public:
  virtual ~VideoStream() = default;
  virtual bool Add(const VideoFrame& frame, std::string& error) = 0;
  virtual bool Finish(int64_t end, ByteSink* sink, std::string& error) = 0;
};

struct VideoModule {
  int abi = kVideoModuleAbi;
  VideoStream* (*open)(const VideoStreamSettings* settings, std::string* error) = nullptr;
};

// The module's one entry point: its table, which lives as long as the module.
using GetVideoModuleFn = const VideoModule* (*)();
