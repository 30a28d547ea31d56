// The recording of a run (--record FILE): an observer that takes the screen at every step of the
// timeline, decides the frames (host/outputs/recording/frame_schedule.h) and hands them to the encoder of the
// file's format, chosen by its extension: .gif, .mp4 or .webm, in any case (a device or a pipe
// without one, such as /dev/stdout, gets the GIF). The format is read from the name once, by the
// command line (host/run/record_format.h), and the recorder is given what it read.
//
// Usage:
//   std::string error;
//   RecordFormat format;
//   if (!RecordFormatOf("run.mp4", format, error)) fail(error);  // an unknown extension
//   std::unique_ptr<Recorder> rec = OpenRecorder("run.mp4", format, InstalledAdapter::Ega, 1, 1.0, error);
//   if (!rec) fail(error);                 // one line: a path that cannot be written, the video
//   AttachObserver(rec.get());             // module missing
//   ...                                    // OnExit finishes the file
//
// Time. A recording follows the script's timeline divided by the playing speed (--speed 4: a
// quarter of the length); nothing a person does while watching changes it. The frames' times are
// microseconds of the recording, which begins where the first screen it sees begins: a run from
// a start point (--start-at) is recorded from there, not stretched back to the timeline's 0.
//
// Files. Written under a temporary name and renamed when complete (host/process/file_sink.h). A run that
// shows nothing (it ends before its timeline first advances, as a failed start-up does) leaves no
// recording at all. A failure while recording (the disk, the encoder) is an output fault of the
// run (host/process/output_faults.h): one line naming the file, exit code 74, the temporary file removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"
#include "host/outputs/recording/frame_encoder.h"
#include "host/outputs/recording/frame_schedule.h"
#include "host/process/file_sink.h"
#include "host/run/record_format.h"

// The frame sizes of each format at a record scale (1 to 4).
PictureSize GifCanvasSize(InstalledAdapter adapter, int scale);
PictureSize VideoFrameSize(InstalledAdapter adapter, int scale);

// No GIF frame is shorter than 20 ms (browsers show shorter ones at a tenth of a second, which
// would slow a cursor's glide); in microseconds, as the schedule counts.
inline constexpr int64_t kGifMinFrame = 20000;

class Recorder : public MachineObserver {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() override;

  // Opens the file under a temporary name with the encoder of the format (as RecordFormatOf read
  // it from the name); error is one line.
  bool Open(const std::string& path, RecordFormat format, InstalledAdapter adapter, int scale, double speed,
            std::string& error);
  // Records with any encoder (tests: one that writes into a MemorySink); no file of its own.
  void Start(std::unique_ptr<FrameEncoder> encoder, int64_t minFrame, double speed);

  void OnAdvance(const Machine& m, int64_t from, int32_t ms, AdvanceKind kind) override;
  void OnExit(const Machine& m, int code) override;

  // The first failure (empty when all is well); the file is then not left behind.
  const std::string& Failure() const { return failure_; }
  // Whether a recording was finished (false after a failure or a run that showed nothing).
  bool Finished() const { return finished_ && failure_.empty() && schedule_.Started(); }

 private:
  int64_t RecordingTime(int64_t virtualMs) const;
  void Pass();  // hands every decided frame to the encoder
  void Fail(const std::string& what);

  FileSink file_;
  bool ownsFile_ = false;
  std::unique_ptr<FrameEncoder> encoder_;
  FrameSchedule schedule_{0};
  double speed_ = 1.0;
  int64_t originMs_ = -1;  // the virtual time the recording's 0 stands for (-1: nothing seen yet)
  Picture screen_;
  ScheduledFrame frame_;
  bool finished_ = false;
  std::string failure_;
};

std::unique_ptr<Recorder> OpenRecorder(const std::string& path, RecordFormat format, InstalledAdapter adapter,
                                       int scale, double speed, std::string& error);
