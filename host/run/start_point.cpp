/*
 * Reads the leading digits, then lets what follows choose the meaning: nothing is a scene, ms or s
 * a time. out is written only on success.
 */
#include "host/run/start_point.h"

#include <charconv>

bool ParseStartPoint(std::string_view text, StartPoint& out) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Nine digits fit an int, and times 1000 still fit a long long.
  if (digits == 0 || digits > 9) return false;
  long long whole = 0;
  std::from_chars(text.data(), text.data() + digits, whole);
  std::string_view rest = text.substr(digits);
  if (rest.empty()) {
    // Scenes count from 1, while 0s and 0ms pass.
    if (whole < 1) return false;
    out = StartPoint{static_cast<int>(whole), 0, true};
    return true;
  }
  if (rest == "ms") {
    out = StartPoint{0, whole, true};
    return true;
  }
  std::string_view fraction;
  if (rest[0] == '.') {
    const size_t end = rest.find_first_not_of("0123456789", 1);
    if (end == std::string_view::npos || end == 1) return false;  // no unit, or "41.s"
    fraction = rest.substr(1, end - 1);
    rest = rest.substr(end);
  }
  if (rest != "s" || fraction.size() > 3) return false;
  long long ms = whole * 1000;
  long long scale = 100;
  for (char c : fraction) {
    // For 41.25s: 41000 + 2*100 + 5*10 = 41250.
    ms += (c - '0') * scale;
    scale /= 10;
  }
  out = StartPoint{0, ms, true};
  return true;
}
