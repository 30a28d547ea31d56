// The fuzz targets' reader of their input: numbers little-endian, texts as a length byte and that
// many bytes; past the end every read gives zeros (an empty text), so a short input simply ends.
//
// Usage:
//   FuzzInput in{data, size};
//   while (in.More()) { switch (in.U8() % 4) { ... in.I16() ... in.Text() ... } }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool More() const { return pos < size; }
  uint8_t U8() { return pos < size ? data[pos++] : 0; }
  uint16_t U16() {
    const uint16_t lo = U8(), hi = U8();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    const uint32_t lo = U16(), hi = U16();
    return static_cast<int32_t>(lo | (hi << 16));
  }
  std::string_view Text() {
    size_t n = U8();
    if (n > size - pos) n = size - pos;
    std::string_view t(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return t;
  }
  // Everything not read yet.
  std::string_view Rest() {
    std::string_view t(reinterpret_cast<const char*>(data + pos), size - pos);
    pos = size;
    return t;
  }
};
