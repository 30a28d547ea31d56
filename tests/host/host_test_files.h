// Helpers of the host tests: a scratch directory per test, whole-file reads, and a PNG decoder
// (libpng's own reader) that gives back the palette and one index per pixel.
#pragma once

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "displaykit/graphics/adapters.h"

// A fresh directory under TMPDIR, removed with everything in it when the test ends.
struct ScratchDir {
  // Stays empty when the directory could not be made, and the destructor then removes nothing.
  std::string path;
  ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset, so the pattern falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hosttest-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer,
    // and path is taken from the pattern only after the call succeeds.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form reports a failure without throwing a filesystem_error, which must not
    // leave a destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    // The iterator's order is unspecified, so sorting lets a test compare the list as a whole.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct DecodedPng {
  bool ok = false;
  std::string error;
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = -1;
  std::vector<Rgb> palette;
  std::vector<uint8_t> pixels;  // one index per pixel
};

namespace png_test_detail {
// State shared by the libpng callbacks and Decode. libpng hands it back as both the error pointer
// and the read pointer, and message outlives the jump so that DecodePng can report it.
struct Reader {
  const std::string* bytes;
  size_t pos;
  std::jmp_buf jump;
  char message[200];
};
inline void OnError(png_structp png, png_const_charp msg) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", msg);
  // A libpng error handler must not return; this lands in the setjmp branch of Decode.
  std::longjmp(r->jump, 1);
}
inline void OnWarning(png_structp, png_const_charp) {}
inline void OnRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->pos + n > r->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, r->bytes->data() + r->pos, n);
  r->pos += n;
}
// Fills the plain fields of `out`; rows go into the caller's buffer once the size is known.
inline bool Decode(Reader& r, DecodedPng& out, std::vector<uint8_t>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  if (setjmp(r.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &r, OnRead);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  // Read before packing is set up, so this is the depth stored in the file, such as 4, even though
  // pixels holds whole bytes.
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &plte, &count) & PNG_INFO_PLTE) {
    for (int i = 0; i < count; ++i) out.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  }
  // Expands depths below 8 to one byte per pixel: a row of 5 pixels at 4 bits grows from 3 bytes
  // to 5.
  png_set_packing(png);
  // Makes png_get_rowbytes count the unpacked row; without it the check below would see the packed
  // size.
  png_read_update_info(png, info);
  // An 8-bit RGB row of 10 pixels has 30 bytes and is refused here, before the buffer is sized for
  // one byte per pixel.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(out.width)) png_error(png, "not one byte per pixel");
  pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, pixels.data() + static_cast<size_t>(y) * out.width, nullptr);
  // Reads on to the end chunk, so a file cut off after its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace png_test_detail

inline DecodedPng DecodePng(const std::string& bytes) {
  DecodedPng out;
  png_test_detail::Reader r{&bytes, 0, {}, {}};
  std::vector<uint8_t> pixels;
  out.ok = png_test_detail::Decode(r, out, pixels);
  if (out.ok) {
    out.pixels = std::move(pixels);
  } else {
    out.error = r.message;
  }
  return out;
}
