// The recording of a run (--record FILE.gif|.mp4|.webm): the recorder, an observer behind the
// output gate (recorder.h); the schedule that turns screens into timed frames (frame_schedule.h);
// the contract of the encoders (frame_encoder.h); the GIF encoder (gif_encoder.h) with its LZW
// coder (gif_lzw.h); and the video encoder (video/video_encoder.h), which opens the video module
// of its format (video/video_module.h: mp4_stream.cpp, webm_stream.cpp) on first use.
//
// Usage:
//   std::unique_ptr<Recorder> rec = OpenRecorder(path, settings.recordFormat, adapter, scale, speed, error);
//   gate.Add(rec.get());                     // OnExit finishes the file
//
// Reads the format chosen by the command line (host/run/record_format.h), pictures from
// host/picture/, files through host/process/file_sink.h.
#pragma once

#include "host/outputs/recording/frame_encoder.h"
#include "host/outputs/recording/frame_schedule.h"
#include "host/outputs/recording/gif_encoder.h"
#include "host/outputs/recording/recorder.h"
#include "host/outputs/recording/video/video_encoder.h"
