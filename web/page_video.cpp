// Video recordings in the page: the codecs live in a native shared module that a page cannot
// load, so the page records GIFs only (Save GIF) and says so for a video.
#include "host/outputs/recording/video/video_encoder.h"

std::unique_ptr<FrameEncoder> OpenVideoEncoder(VideoFormat, ByteSink*, int, int, std::string& error) {
  error = "videos are recorded by the native programs only; the page records GIFs";
  return nullptr;
}
