// Flow curves of dy/dx = sin(x + y) through a chosen pixel, drawn as a polyline with vertices
// five pixel columns apart: first to the right edge, then from the same pixel to the left edge.
//
// Usage:
//   TraceFlowCurve(300, 140);   // after InitFieldWindow and one DrawSlopeField, in the current colour
#pragma once

#include <cstdint>

namespace torvashow {

inline constexpr const char* kInstabilityMessage = "SORRY, ABORTED DUE TO INSTABILITY.";

// A direction is given up when the curve leaves the escape band, or, with the message at the top-
// left character cell, when the integrator cannot meet its tolerance; the other direction is still
// traced. Sets no colour.
void TraceFlowCurve(int16_t px, int16_t py);

}  // namespace torvashow
