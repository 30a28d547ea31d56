// Conversions of reals to 16-bit pixels as the programs' arithmetic defines them.
//
// Usage:
//   int16_t column = Round16(u);   // halves away from zero
//   int16_t step = Trunc16(20.0 * a);
//   int16_t row = SaturatedRound16(v);   // beyond 16 bits: held at +-32767, never a stop
//   double y = Ln(x);              // natural logarithm; x <= 0 is a run-time stop
//
// A value whose conversion does not fit 16 bits is a run-time stop (overflow), never a wrap.
// The logarithm of a non-positive number and the square root of a negative one are invalid
// operations (207). The armed floating-point traps would catch the negative cases too, but the
// logarithm of 0 raises division by zero in the maths library, not an invalid operation.
#pragma once

#include <cmath>
#include <cstdint>

#include "displaykit/graphics/runtime.h"

inline int16_t Round16(double v) {
  double r = std::round(v);  // std::round takes halves away from zero
  if (!(r >= -32768.0 && r <= 32767.0)) RunTimeStop(RunTimeError::Overflow);
  return static_cast<int16_t>(r);
}

// The pixel of a point that may lie far off the screen: rounded as Round16 where it fits, held at
// +-32767 (not -32768) beyond, so a line to it is clipped like any other. Not for NaN.
inline int16_t SaturatedRound16(double v) {
  if (std::fabs(v) < 32767.0) return Round16(v);
  return v < 0.0 ? int16_t{-32767} : int16_t{32767};
}

inline double Ln(double x) {
  if (!(x > 0.0)) RunTimeStop(RunTimeError::InvalidOperation);
  return std::log(x);
}

inline double SquareRoot(double x) {
  if (!(x >= 0.0)) RunTimeStop(RunTimeError::InvalidOperation);
  return std::sqrt(x);
}

inline int16_t Trunc16(double v) {
  double r = std::trunc(v);
  if (!(r >= -32768.0 && r <= 32767.0)) RunTimeStop(RunTimeError::Overflow);
  return static_cast<int16_t>(r);
}
