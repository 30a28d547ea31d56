/*
 * Copies text byte by byte, replacing control bytes with visible escapes; bytes from 0x80 up pass
 * unchanged, so UTF-8 text survives.
 */
#include "host/run/message_text.h"

#include <cstdio>

std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Room for \x1b and its terminator, five bytes.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(Escaped(text)).push_back('\'');
  return out;
}
