// What keeps a boxed region from becoming a new frame when a person, not the script, chooses how
// deep to go: no room left in the plot arena for the records the enlargement takes (a take that
// cannot be met stops the program), or a window so fine that the reals no longer tell its pixels
// apart (its world coordinates, its curve parameter or its scales).
//
// Usage:
//   const EnlargementCheck check = CheckEnlargement(frame, x, y, kBoxZoomFactor);
//   if (check == EnlargementCheck::Possible) EnlargeFrame(plotState.zoomFrame, x, y, kBoxZoomFactor);
//   else SetExploreMessage(EnlargementRefusal(check));
//
// A frame of level 0 is EnlargeFrame's own refusal and is not looked at here.
#pragma once

#include <cstdint>

#include "lintarshow/plot_frame.h"

namespace lintarshow {

enum class EnlargementCheck : uint8_t {
  Possible,
  BeyondPrecision,  // the child's pixels, parameter step or scales would not be resolved
  NoRoom,           // the arena cannot take the child's records within the heap limit
};

// A pixel, or a parameter step, must span at least this fraction of the magnitude of the values
// it separates: then a real's last-place rounding stays below 1/4096 of it, and every point the
// child maps, samples or reads off is as exact as a pixel can show.
inline constexpr double kFinestRelativeStep = 0x1p-40;

EnlargementCheck CheckEnlargement(const PlotFrame& frame, int16_t boxX, int16_t boxY, double factor);

// The status message for a refusal ("" for Possible).
const char* EnlargementRefusal(EnlargementCheck check);

}  // namespace lintarshow
