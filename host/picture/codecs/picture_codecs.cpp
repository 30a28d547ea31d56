// The picture codecs module (picture_codecs.so, contract in host/picture/codecs/codecs_module.h): indexed PNG
// images through libpng and deflate through zlib, loaded only by a run that writes a PNG or
// compresses a picture for a terminal.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/picture/codecs/codecs_module.h"

namespace {

// What libpng's callbacks share with the writer. libpng reports errors by longjmp, so the frame
// that calls setjmp holds only this plain record and pointers.
struct PngContext {
  ByteSink* sink;
  char message[200];
  std::jmp_buf jump;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "PNG error");
  std::longjmp(ctx->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (!ctx->sink->Write(data, size)) png_error(png, "write failed");
}

void OnPngFlush(png_structp) {}

// Everything that may longjmp lives here; `rows` are prepared by the caller.
bool Encode(PngContext& ctx, const IndexedImage& image, const png_color* palette, int paletteSize,
            png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
    return false;
  }
  if (setjmp(ctx.jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &ctx, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               PngBitDepthFor(static_cast<size_t>(paletteSize)), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  png_set_packing(png);  // rows hold one index per byte; libpng packs them to the bit depth
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeIndexedPng(ByteSink& sink, const IndexedImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
    error = "PNG image has no pixels or the wrong number of them";
    return false;
  }
  if (image.palette.empty() || image.palette.size() > 256) {
    error = "PNG palette must hold 1 to 256 colours";
    return false;
  }
  const size_t n = image.palette.size();
  std::array<png_color, 256> palette{};
  for (size_t i = 0; i < n; ++i) palette[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};

  // Indices beyond the palette would make the file undecodable; fold them into it.
  std::vector<uint8_t> folded;
  const uint8_t* source = image.pixels.data();
  for (uint8_t p : image.pixels) {
    if (p >= n) {
      folded.assign(image.pixels.begin(), image.pixels.end());
      for (uint8_t& q : folded) q = static_cast<uint8_t>(q % n);
      source = folded.data();
      break;
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(source + static_cast<size_t>(y) * image.width);
  }

  PngContext ctx{};
  ctx.sink = &sink;
  if (!Encode(ctx, image, palette.data(), static_cast<int>(n), rows.data())) {
    error = std::string("cannot encode PNG: ") + ctx.message;
    return false;
  }
  return true;
}

size_t DeflateBound(size_t size) { return compressBound(static_cast<uLong>(size)); }

bool Deflate(const uint8_t* data, size_t size, uint8_t* out, size_t* outSize) {
  uLongf n = static_cast<uLongf>(*outSize);
  if (compress2(out, &n, data, static_cast<uLong>(size), 6) != Z_OK) return false;
  *outSize = n;
  return true;
}

// No exception leaves the module: the program has a C++ run-time of its own, which cannot catch
// what this one throws.
bool WritePngEntry(ByteSink* sink, const IndexedImage* image, std::string* error) {
  try {
    return EncodeIndexedPng(*sink, *image, *error);
  } catch (...) {
    *error = "out of memory";
    return false;
  }
}

constexpr PictureCodecs kCodecs{kCodecsModuleAbi, WritePngEntry, DeflateBound, Deflate};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PictureCodecs* tessolaverdine_picture_codecs() {
  return &kCodecs;
}
