#include "displaykit/coordinate_readout.h"

#include <cstdio>

#include "displaykit/graphics/graphics.h"

#include "displaykit/adapter_profile.h"
#include "displaykit/panel_text.h"
#include "displaykit/program_hooks.h"

namespace {

constexpr int16_t kReadoutRow = 24;
constexpr int16_t kReadoutX = 1;
constexpr int16_t kReadoutColour = 15;

// Fixed point with 4 decimals, cut to 10 characters. A value that rounds to zero is shown
// without a sign: "-0.0000" would only confuse the reader.
std::string NumberText(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  std::string text = buffer;
  if (text == "-0.0000") text.erase(0, 1);
  if (text.size() > static_cast<size_t>(kReadoutTextLength)) text.resize(kReadoutTextLength);
  return text;
}

}  // namespace

std::string ReadoutLine(const std::string& textX, const std::string& textY) {
  return "(" + textX + "," + textY + ")";
}

void ShowCursorCoords(CursorMotion& motion) {
  if (!programHooks.pixelToWorld) return;
  const int16_t y = TextRowY(kReadoutRow);
  // Drawing the shown text again in the background colour clears its letters.
  WritePanelText(kReadoutX, y, ReadoutLine(motion.readoutTextX, motion.readoutTextY), kBitmapFont,
                 motion.eraseColour);
  double worldX = 0.0;
  double worldY = 0.0;
  programHooks.pixelToWorld(motion.cursorX, motion.cursorY, worldX, worldY);
  motion.readoutTextX = NumberText(worldX);
  motion.readoutTextY = NumberText(worldY);
  WritePanelText(kReadoutX, y, ReadoutLine(motion.readoutTextX, motion.readoutTextY), kBitmapFont,
                 kReadoutColour);
}
