// The file format of --record, chosen by the recording's name: the formats, the endings that
// choose them (one table, also what the messages and --help list), and the one reading of a name.
// The command line reads the name once and keeps the answer in the settings; the recorder is
// given what it read.
//
// Usage:
//   RecordFormat format;
//   if (!RecordFormatOf("run.mp4", format, error)) fail(error);  // an unknown ending: one line
//   Listed(NamesOf(RecordEndings()))                              // ".gif, .mp4 or .webm"
#pragma once

#include <cstdint>
#include <string>

#include "host/run/option_values.h"

enum class RecordFormat : uint8_t {
  Gif,   // .gif: an animated GIF, one frame per change of the screen
  Mp4,   // .mp4: a video in an MP4 container
  Webm,  // .webm: a video in a WebM container
};

// The endings of a recording's name and the formats they choose, compared without case.
const ChoiceTable<RecordFormat>& RecordEndings();

// The format a file name asks for, by its ending in any case (a device or a pipe without one,
// such as /dev/stdout, gets the GIF); false with one line naming the endings otherwise.
bool RecordFormatOf(const std::string& path, RecordFormat& format, std::string& error);
