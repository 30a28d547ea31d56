// Lays PNG snapshots side by side into one strip, each reduced by a whole factor, with a thin
// grey gap between them, for the documentation.
//
// Usage: snapstrip [--reduce N] OUT.png IN.png [IN.png ...]
//
// A reduced pixel takes the brightest value of each channel over its N x N block: the pictures
// are one-pixel lines on black, which an average would fade and a plain pick would drop.
// Pictures of different heights are top-aligned on black.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3
};

bool ReadPicture(const char* path, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "snapstrip: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "snapstrip: %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

Picture Reduce(const Picture& in, int n) {
  Picture out;
  out.width = in.width / n;
  out.height = in.height / n;
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        unsigned char v = 0;
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) {
            const size_t at = (static_cast<size_t>(y * n + dy) * in.width + (x * n + dx)) * 3 + c;
            v = std::max(v, in.rgb[at]);
          }
        }
        out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] = v;
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int reduce = 2;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--reduce") == 0) {
    reduce = std::atoi(argv[2]);
    first = 3;
  }
  if (reduce < 1 || argc - first < 2) {
    std::fprintf(stderr, "usage: snapstrip [--reduce N] OUT.png IN.png [IN.png ...]\n");
    return 2;
  }
  const char* outPath = argv[first];

  constexpr int kGap = 4;
  constexpr unsigned char kGapGrey = 96;
  std::vector<Picture> pictures;
  int width = 0;
  int height = 0;
  for (int i = first + 1; i < argc; ++i) {
    Picture p;
    if (!ReadPicture(argv[i], p)) return 1;
    pictures.push_back(Reduce(p, reduce));
    width += pictures.back().width + (pictures.size() > 1 ? kGap : 0);
    height = std::max(height, pictures.back().height);
  }

  std::vector<unsigned char> strip(static_cast<size_t>(width) * height * 3, 0);
  int left = 0;
  for (size_t k = 0; k < pictures.size(); ++k) {
    if (k > 0) {
      for (int y = 0; y < height; ++y) {
        std::fill_n(&strip[(static_cast<size_t>(y) * width + left) * 3], kGap * 3, kGapGrey);
      }
      left += kGap;
    }
    const Picture& p = pictures[k];
    for (int y = 0; y < p.height; ++y) {
      std::copy_n(&p.rgb[static_cast<size_t>(y) * p.width * 3], p.width * 3,
                  &strip[(static_cast<size_t>(y) * width + left) * 3]);
    }
    left += p.width;
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, outPath, 0, strip.data(), 0, nullptr)) {
    std::fprintf(stderr, "snapstrip: %s: %s\n", outPath, image.message);
    return 1;
  }
  return 0;
}
