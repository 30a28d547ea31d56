// Build-time generator of the graphics library's font tables.
//
//   fontgen <stroke.jhf> <face8.psf.gz> <face14.psf.gz> <out.cpp>
//
// Reads the stroked simplex roman face (Hershey .jhf: 96 glyphs for ASCII 32..127) and two
// 8-pixel-wide PC screen fonts (PSF1 or PSF2, gzip-compressed), and writes constant tables with
// the types of displaykit/graphics/font_tables.h. Any malformed input is an error (exit 1), so
// the build fails rather than linking a wrong font.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fontgen: %s\n", what.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------------------------------------
// Stroked face

struct Point {
  int x, y;  // x == -128: pen up
};
struct Glyph {
  int left = 0, right = 0;
  std::vector<Point> points;
};

std::string ReadTextFile(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) Fail(std::string("cannot open ") + path);
  std::string data;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  return data;
}

// A record: 5 characters of glyph number, 3 of pair count, then that many coordinate pairs of two
// characters each (value = character - 'R'); the first pair is the left and right bearing, the
// pair " R" lifts the pen. Long records may continue on following lines, so line breaks inside
// a record are skipped.
std::vector<Glyph> ParseHershey(const std::string& text) {
  std::vector<Glyph> glyphs;
  size_t pos = 0;
  auto skipBreaks = [&] {
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  };
  auto next = [&]() -> char {
    skipBreaks();
    if (pos >= text.size()) Fail("stroke font: record cut short");
    return text[pos++];
  };
  while (true) {
    skipBreaks();
    if (pos >= text.size()) break;
    if (text.size() - pos < 8) Fail("stroke font: truncated record header");
    const std::string countField = text.substr(pos + 5, 3);
    pos += 8;
    char* end = nullptr;
    const long pairs = std::strtol(countField.c_str(), &end, 10);
    if (pairs < 1 || pairs > 1000) Fail("stroke font: bad pair count '" + countField + "'");
    Glyph g;
    for (long i = 0; i < pairs; ++i) {
      const char a = next();
      const char b = next();
      if (i == 0) {
        g.left = a - 'R';
        g.right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        g.points.push_back({-128, 0});
      } else {
        const int x = a - 'R', y = b - 'R';
        if (x < -60 || x > 60 || y < -60 || y > 60) Fail("stroke font: coordinate out of range");
        g.points.push_back({x, y});
      }
    }
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() != 96) Fail("stroke font: expected 96 glyphs, found " + std::to_string(glyphs.size()));
  return glyphs;
}

// ---------------------------------------------------------------------------------------------
// Bitmap faces

std::vector<uint8_t> ReadGzip(const char* path) {
  gzFile f = gzopen(path, "rb");
  if (!f) Fail(std::string("cannot open ") + path);
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  if (n < 0) Fail(std::string("cannot decompress ") + path);
  gzclose(f);
  return data;
}

struct Face {
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;      // rows, one byte each
  std::map<uint32_t, size_t> glyphOfCodePoint;   // first glyph that shows the code point
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

Face ParsePsf(const std::vector<uint8_t>& d, const char* path) {
  Face face;
  const std::string name(path);
  size_t count = 0, headerSize = 0, bytesPerGlyph = 0;
  bool hasTable = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const uint8_t mode = d[2];
    count = (mode & 0x01) ? 512 : 256;
    hasTable = (mode & 0x06) != 0;
    headerSize = 4;
    bytesPerGlyph = d[3];
    face.height = d[3];
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    psf2 = true;
    headerSize = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    bytesPerGlyph = Le32(d, 20);
    face.height = static_cast<int>(Le32(d, 24));
    const uint32_t width = Le32(d, 28);
    if (width != 8) Fail(name + ": only 8-pixel-wide faces are supported");
    if (count > 65536 || headerSize < 32) Fail(name + ": bad header");
  } else {
    Fail(name + ": not a PSF font");
  }
  if (face.height < 1 || bytesPerGlyph != static_cast<size_t>(face.height)) Fail(name + ": bad glyph size");
  if (d.size() < headerSize + count * bytesPerGlyph) Fail(name + ": glyph data cut short");
  for (size_t g = 0; g < count; ++g) {
    const uint8_t* p = d.data() + headerSize + g * bytesPerGlyph;
    face.glyphs.emplace_back(p, p + bytesPerGlyph);
  }
  auto map = [&](uint32_t cp, size_t g) { face.glyphOfCodePoint.emplace(cp, g); };
  if (!hasTable) {
    // Without a table the glyphs are in the order of the PC character set; only ASCII is sure.
    for (uint32_t c = 0x20; c < 0x7F && c < count; ++c) map(c, c);
    return face;
  }
  size_t at = headerSize + count * bytesPerGlyph;
  for (size_t g = 0; g < count; ++g) {
    bool inSequence = false;  // code points after the sequence mark combine; they map nothing
    if (!psf2) {
      while (true) {
        if (at + 2 > d.size()) Fail(name + ": unicode table cut short");
        const uint32_t v = d[at] | d[at + 1] << 8;
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) map(v, g);
      }
    } else {
      while (true) {
        if (at >= d.size()) Fail(name + ": unicode table cut short");
        const uint8_t b = d[at];
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (extra < 0 || at + 1 + extra > d.size()) Fail(name + ": bad UTF-8 in unicode table");
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (d[at + k] & 0x3F);
        at += 1 + extra;
        if (!inSequence) map(cp, g);
      }
    }
  }
  return face;
}

// The character each byte stands for: ASCII and Latin-1 where those define a printable
// character, the pictures and letters of the PC's own character set elsewhere; 0 = none.
uint32_t CodePointOfByte(int b) {
  static const uint16_t kPcControls[32] = {
      0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  static const uint16_t kPcHigh[32] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192};
  if (b < 0x20) return kPcControls[b];
  if (b < 0x7F) return static_cast<uint32_t>(b);
  if (b == 0x7F) return 0x2302;
  if (b < 0xA0) return kPcHigh[b - 0x80];
  return static_cast<uint32_t>(b);
}

// ---------------------------------------------------------------------------------------------
// Output

void WriteBitmapFace(FILE* out, const Face& face, int height, const char* name, const char* path) {
  if (face.height != height) {
    Fail(std::string(path) + ": expected a face " + std::to_string(height) + " pixels high, found " +
         std::to_string(face.height));
  }
  std::fprintf(out, "// From %s.\nconst BitmapFace<%d> %s = {\n  {", path, height, name);
  std::vector<const std::vector<uint8_t>*> glyphOfByte(256, nullptr);
  for (int b = 0; b < 256; ++b) {
    const uint32_t cp = CodePointOfByte(b);
    auto it = cp ? face.glyphOfCodePoint.find(cp) : face.glyphOfCodePoint.end();
    if (it != face.glyphOfCodePoint.end()) glyphOfByte[b] = &face.glyphs[it->second];
  }
  for (int b = 0; b < 256; ++b) {
    std::fprintf(out, "%s%s", b % 16 == 0 ? "\n   " : " ", glyphOfByte[b] ? "true," : "false,");
  }
  std::fprintf(out, "\n  },\n  {\n");
  for (int b = 0; b < 256; ++b) {
    std::fprintf(out, "    {");
    for (int r = 0; r < height; ++r) {
      const unsigned v = glyphOfByte[b] ? (*glyphOfByte[b])[r] : 0;
      std::fprintf(out, "0x%02X%s", v, r + 1 < height ? ", " : "");
    }
    std::fprintf(out, "},  // 0x%02X\n", b);
  }
  std::fprintf(out, "  },\n};\n\n");
}

void WriteStrokeFace(FILE* out, const std::vector<Glyph>& glyphs, const char* path) {
  // Metrics: the capitals' top and baseline from 'H', the descender from the lowest point of
  // the lower-case letters that descend.
  const Glyph& h = glyphs['H' - 32];
  int capTop = 127, baseline = -127;
  for (const Point& p : h.points) {
    if (p.x == -128) continue;
    capTop = std::min(capTop, p.y);
    baseline = std::max(baseline, p.y);
  }
  int lowest = baseline;
  for (char c : std::string("gjpqy")) {
    for (const Point& p : glyphs[c - 32].points) {
      if (p.x != -128) lowest = std::max(lowest, p.y);
    }
  }
  std::fprintf(out, "// From %s.\n", path);
  std::fprintf(out, "const int8_t kStrokeCapTop = %d;\nconst int8_t kStrokeBaseline = %d;\n", capTop, baseline);
  std::fprintf(out, "const int8_t kStrokeDescender = %d;\n\n", lowest - baseline);

  std::fprintf(out, "const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount] = {\n");
  size_t first = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    std::fprintf(out, "    {%d, %d, %zu, %zu},  // %zu\n", glyphs[i].left, glyphs[i].right, first,
                 glyphs[i].points.size(), i + 32);
    first += glyphs[i].points.size();
  }
  if (first > 65535) Fail("stroke font: too many points");
  std::fprintf(out, "};\n\nconst StrokePoint kStrokePoints[] = {\n");
  for (size_t i = 0; i < glyphs.size(); ++i) {
    std::fprintf(out, "    ");
    for (const Point& p : glyphs[i].points) std::fprintf(out, "{%d, %d}, ", p.x, p.y);
    std::fprintf(out, "// %zu\n", i + 32);
  }
  std::fprintf(out, "};\nconst int kStrokePointCount = %zu;\n\n", first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontgen <stroke.jhf> <face8.psf.gz> <face14.psf.gz> <out.cpp>\n");
    return 2;
  }
  const std::vector<Glyph> stroke = ParseHershey(ReadTextFile(argv[1]));
  const Face face8 = ParsePsf(ReadGzip(argv[2]), argv[2]);
  const Face face14 = ParsePsf(ReadGzip(argv[3]), argv[3]);

  const std::string tmp = std::string(argv[4]) + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) Fail("cannot write " + tmp);
  std::fprintf(out, "// Generated by tools/fontgen; do not edit.\n");
  std::fprintf(out, "#include \"displaykit/graphics/font_tables.h\"\n\n");
  WriteStrokeFace(out, stroke, argv[1]);
  WriteBitmapFace(out, face8, 8, "kBitmap8", argv[2]);
  WriteBitmapFace(out, face14, 14, "kBitmap14", argv[3]);
  if (std::fclose(out) != 0) Fail("cannot write " + tmp);
  if (std::rename(tmp.c_str(), argv[4]) != 0) Fail(std::string("cannot rename to ") + argv[4]);
  return 0;
}
