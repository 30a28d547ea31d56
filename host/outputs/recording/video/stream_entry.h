// What the entries of the video modules (mp4_stream.so, webm_stream.so) share: the checks and
// guards of opening a stream, and the guard around each call of one.
//
// Usage, at the end of a module's source:
//   VideoStream* OpenWebm(const VideoStreamSettings* s, std::string* error) {
//     return OpenVideoStreamOf<WebmVideoStream>(VideoFormat::WebM, s, error);
//   }
//   constexpr VideoModule kTable{kVideoModuleAbi, OpenWebm};
//   extern "C" __attribute__((visibility("default"))) const VideoModule* tessolaverdine_video_module() {
//     return &kTable;
//   }
// where the stream class has a default constructor and `bool Open(const VideoStreamSettings&,
// std::string& error)`.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <string>

#include "host/outputs/recording/video/video_module.h"

// What `f` returns, or false with "out of memory" in error if it throws: nothing thrown leaves
// the module, for the program's C++ run-time is not the module's.
template <class F>
bool WithoutThrowing(std::string& error, F f) {
  try {
    return f();
  } catch (...) {
    error = "out of memory";
    return false;
  }
}

// A new stream of the module's one format, opened, or null with one line in *error. Every thread
// the stream starts (the encoding thread and the codec's, which begin with the codec or the
// first frame) is started with the signals blocked: the program's stop signals belong to its
// own thread, whose waits they are meant to end. Nothing thrown leaves the module: the
// program's C++ run-time is not the module's.
template <class Stream>
VideoStream* OpenVideoStreamOf(VideoFormat format, const VideoStreamSettings* settings, std::string* error) {
  if (!settings) {
    *error = "a video without settings";
    return nullptr;
  }
  if (settings->format != format) {
    *error = "this module records another format";
    return nullptr;
  }
  if (settings->width <= 0 || settings->height <= 0 || settings->width % 2 || settings->height % 2) {
    *error = "a video needs even, positive sides";
    return nullptr;
  }
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  Stream* stream = nullptr;
  bool opened = false;
  try {
    stream = new Stream();
    opened = stream->Open(*settings, *error);
  } catch (...) {
    *error = "out of memory";
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (opened) return stream;
  delete stream;
  return nullptr;
}
