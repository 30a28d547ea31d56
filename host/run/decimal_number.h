// Numbers on the command line, read as people type them: plain decimal digits with an optional
// fraction (41, 0.5, 010 is ten), within a range. Nothing else is a number here: no sign but a
// leading minus, no exponent, no hexadecimal or octal, no nan or inf, no spaces.
//
// Usage:
//   const NumberRange speed{0.01, 10000, false};
//   double v; std::string why;
//   if (!ReadDecimal("fast", speed, v, why)) ...   // why: "'fast' is not a number (0.01 to 10000)"
//   RangeText(speed)                                 // "0.01 to 10000"
#pragma once

#include <string>
#include <string_view>

struct NumberRange {
  double min;
  double max;
  bool whole;  // only whole numbers (2 and 2.0, not 2.5)
  // How messages write the range when its plain figures would not do (a bound of 10^100 printed
  // as "1e+100" reads like a form the options refuse, a minimum that is itself refused); nullptr:
  // "MIN to MAX".
  const char* words = nullptr;
};

// Reads text as a number within range; false with the reason in one line (the text quoted,
// control characters shown escaped) when it is not one.
bool ReadDecimal(std::string_view text, const NumberRange& range, double& value, std::string& why);

// The range as the messages and the help write it: "1 to 8", "0.01 to 10000".
std::string RangeText(const NumberRange& range);

// A number as the help writes it: whole numbers without a fraction, others as briefly as exact.
std::string NumberText(double value);
