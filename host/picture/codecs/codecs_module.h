// The contract between the host and the picture codecs module (host/picture/codecs/), a shared
// module opened with modules/module_loader.h the first time a run writes a PNG (a snapshot, a
// screenshot) or compresses a picture for a terminal, so that a run doing neither never loads
// libpng or zlib.
//
// The table, one line each:
//   abi              the version of this table (kCodecsModuleAbi), read by OpenModule
//   writeIndexedPng  WriteIndexedPng itself (host/picture/png_writer.h): called for every PNG,
//                    on the run's own thread; writes only into the sink it is given and fills
//                    *error with one line when it fails; keeps nothing between calls
//   deflateBound     the most bytes deflate can make of `size` bytes; pure
//   deflate          `size` bytes in the zlib format into `out`, which holds *outSize bytes
//                    (deflateBound's): false when it fails, else *outSize is the compressed size;
//                    called by the terminal's encoders for each picture, touches nothing else
// No entry may throw (the host has a C++ run-time of its own, which cannot catch what the
// module's throws: memory running out is a failed call), keep a pointer it was given, or reach
// any state of the run.
//
// Usage (through host/picture/codecs/codecs_loader.h):
//   const PictureCodecs* codecs = OpenPictureCodecs(why);
//   codecs->writeIndexedPng(&sink, &image, &error);
//   size_t n = codecs->deflateBound(size);  codecs->deflate(data, size, out, &n);
//
// What crosses: plain records and spans, the sink's interface, and an error string filled on
// the module's side (both sides are built by the same compiler with the same library headers, and
// allocate through the same C library). libpng's and zlib's types, and any exception, stay inside.
// Both sides are built together: the version number only guards against a module left over from
// another build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/picture/png_writer.h"
#include "modules/module_loader.h"

inline constexpr int kCodecsModuleAbi = 1;
inline constexpr const char* kCodecsModuleFile = "picture_codecs.so";
inline constexpr const char* kCodecsModuleEntry = "tessolaverdine_picture_codecs";
inline constexpr ModuleName kCodecsModule{kCodecsModuleFile, kCodecsModuleEntry, kCodecsModuleAbi};

struct PictureCodecs {
  int abi = kCodecsModuleAbi;
  bool (*writeIndexedPng)(ByteSink* sink, const IndexedImage* image, std::string* error) = nullptr;
  size_t (*deflateBound)(size_t size) = nullptr;
  bool (*deflate)(const uint8_t* data, size_t size, uint8_t* out, size_t* outSize) = nullptr;
};

// The module's one entry point: its table, which lives as long as the module.
using GetPictureCodecsFn = const PictureCodecs* (*)();
