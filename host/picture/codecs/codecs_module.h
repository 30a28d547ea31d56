// The contract between the host and the picture codecs module (host/picture/codecs/), a shared module
// opened with modules/module_loader.h the first time a run writes a PNG (a snapshot, a screenshot)
// or compresses a picture for a terminal, so that a run doing neither never loads libpng or zlib.
//
// Usage (through host/picture/codecs/codecs_loader.h, which opens the module once):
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

inline constexpr int kCodecsModuleAbi = 1;
inline constexpr const char* kCodecsModuleFile = "picture_codecs.so";
inline constexpr const char* kCodecsModuleEntry = "tessolaverdine_picture_codecs";

struct PictureCodecs {
  int abi = kCodecsModuleAbi;
  // WriteIndexedPng itself (host/picture/png_writer.h).
  bool (*writeIndexedPng)(ByteSink* sink, const IndexedImage* image, std::string* error) = nullptr;
  // The most bytes deflate can make of `size` bytes.
  size_t (*deflateBound)(size_t size) = nullptr;
  // `size` bytes in the zlib format into `out`, which holds *outSize bytes (deflateBound's):
  // false when it fails, else *outSize is the compressed size.
  bool (*deflate)(const uint8_t* data, size_t size, uint8_t* out, size_t* outSize) = nullptr;
};

using GetPictureCodecsFn = const PictureCodecs* (*)();
