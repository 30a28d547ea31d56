#include "torvashow/field_window.h"

#include <cmath>

#include "displaykit/adapter_profile.h"
#include "displaykit/cursor.h"
#include "displaykit/graphics/realmath.h"
#include "displaykit/program_hooks.h"
#include "torvashow/demo_state.h"

namespace torvashow {

FieldWindow fieldWindow;

void ResetFieldWindow() { fieldWindow = FieldWindow{}; }

void InitFieldWindow() {
  DetectAdapter();
  adapterProfile.backgroundColour = 0;
  fieldWindow.fieldColour = adapterProfile.adapterKind == kEga ? 11 : 7;
  fieldWindow.minStep = 1.0E-6;
  colourMode = false;
  crosshairMode = true;
  // Computed once from the detected screen; CGA's switch to its 320-pixel colour mode does not
  // change them, because fields and curves are only drawn on the high-resolution screens.
  fieldWindow.xScale = static_cast<double>(adapterProfile.maxX) / std::abs(fieldWindow.xMax - fieldWindow.xMin);
  fieldWindow.yScale = static_cast<double>(adapterProfile.maxY) / std::abs(fieldWindow.yMax - fieldWindow.yMin);
  fieldWindow.segmentPixels = 5;

  programHooks.colourMode = &colourMode;
  programHooks.pixelToWorld = &PixelToField;
}

// Saturated: a steep equation of the person's can carry a flow curve's vertex beyond 16 bits.
void FieldToPixel(double x, double y, int16_t& column, int16_t& row) {
  column = SaturatedRound16((x - fieldWindow.xMin) * fieldWindow.xScale);
  row = SaturatedRound16((fieldWindow.yMax - y) * fieldWindow.yScale);
}

void PixelToField(int16_t column, int16_t row, double& x, double& y) {
  x = static_cast<double>(column) / fieldWindow.xScale + fieldWindow.xMin;
  y = fieldWindow.yMax - static_cast<double>(row) / fieldWindow.yScale;
}

namespace {

// Divided first, then multiplied, then rounded: the last CGA column or row lands on the last
// column or row of the target screen.
int16_t Rescale(int16_t v, double cgaLargest, double targetLargest) {
  return Round16(static_cast<double>(v) / cgaLargest * targetLargest);
}

}  // namespace

void ScaleToAdapter(int16_t& x, int16_t& y) {
  switch (adapterProfile.adapterKind) {
    case kEga:
      if (colourMode) x = Rescale(x, 319.0, 639.0);
      y = Rescale(y, 199.0, 349.0);
      break;
    case kHercules:
      x = colourMode ? Rescale(x, 319.0, 719.0) : Rescale(x, 639.0, 719.0);
      y = Rescale(y, 199.0, 347.0);
      break;
    default:  // CGA, or anything else: the point is already in this screen's pixels
      break;
  }
}

}  // namespace torvashow
