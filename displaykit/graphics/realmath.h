// Conversions of reals to 16-bit pixels as the programs' arithmetic defines them.
//
// Usage:
//   int16_t column = Round16(u);   // halves away from zero
//   int16_t step = Trunc16(20.0 * a);
//
// A value whose conversion does not fit 16 bits is a run-time stop (overflow), never a wrap.
#pragma once

#include <cmath>
#include <cstdint>

#include "displaykit/graphics/runtime.h"

inline int16_t Round16(double v) {
  double r = std::round(v);  // std::round takes halves away from zero
  if (!(r >= -32768.0 && r <= 32767.0)) RunTimeStop(RunTimeError::Overflow);
  return static_cast<int16_t>(r);
}

inline int16_t Trunc16(double v) {
  double r = std::trunc(v);
  if (!(r >= -32768.0 && r <= 32767.0)) RunTimeStop(RunTimeError::Overflow);
  return static_cast<int16_t>(r);
}
