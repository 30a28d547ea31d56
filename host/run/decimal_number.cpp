#include "host/run/decimal_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/run/message_text.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// -?DIGITS[.DIGITS] or -?.DIGITS: at least one digit, at most one point, nothing else.
bool HasDecimalShape(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  return digits > 0 && i == t.size();
}

// Whether the fraction, if any, is all zeros.
bool HasWholeValue(std::string_view t) {
  size_t point = t.find('.');
  if (point == std::string_view::npos) return true;
  for (char c : t.substr(point + 1)) {
    if (c != '0') return false;
  }
  return true;
}

}  // namespace

std::string NumberText(double value) {
  char text[64];
  if (value == std::floor(value) && std::fabs(value) < 1e18) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(text, sizeof text, "%.15g", value);
  }
  return text;
}

std::string RangeText(const NumberRange& range) {
  if (range.words) return range.words;
  return NumberText(range.min) + " to " + NumberText(range.max);
}

bool ReadDecimal(std::string_view text, const NumberRange& range, double& value, std::string& why) {
  const std::string wanted = " (" + RangeText(range) + ")";
  if (!HasDecimalShape(text)) {
    why = Quoted(text) + (range.whole ? " is not a whole number" : " is not a number") + wanted;
    return false;
  }
  if (range.whole && !HasWholeValue(text)) {
    why = Quoted(text) + " is not a whole number" + wanted;
    return false;
  }
  // The shape is plain decimal, so strtod reads exactly it, to the nearest double (the programs
  // never change the locale, whose decimal point it would follow); a value beyond a double's
  // range (hundreds of digits) is out of every range here. (Not from_chars: the page's C++
  // library has none for floating point.)
  const std::string digits(text);
  char* end = nullptr;
  const double v = std::strtod(digits.c_str(), &end);
  if (end != digits.c_str() + digits.size() || !std::isfinite(v) || v < range.min || v > range.max) {
    why = Quoted(text) + " is out of range" + wanted;
    return false;
  }
  value = range.whole ? std::trunc(v) : v;
  return true;
}
