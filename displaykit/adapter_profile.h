// Graphics start-up and the adapter profile that every drawing routine reads.
//
// Usage:
//   DetectAdapter();                  // registers drivers and font, detects, fills adapterProfile
//   adapterProfile.screenMode = kColourGraphicsMode;   // or kHighResGraphicsMode
//   SetScreenMode();                  // re-opens graphics in that mode: the screen is cleared
//   int16_t y = TextRowY(24);         // pixel row of text row 24
#pragma once

#include <cstdint>

#include "displaykit/graphics/adapters.h"

// The three adapter kinds the programs run on, by the short names the program code uses; the
// codes themselves are AdapterKind's.
inline constexpr int16_t kCga = AdapterKind::Cga;
inline constexpr int16_t kEga = AdapterKind::Ega;
inline constexpr int16_t kHercules = AdapterKind::Hercules;

// Screen modes that SetScreenMode applies, by the PC video BIOS's numbers (not the drivers' mode
// numbers of GraphicsMode): each opens the nearest mode the profile's adapter has.
inline constexpr int16_t kColourGraphicsMode = 4;    // BIOS mode 4: CGA 320x200 in four colours
inline constexpr int16_t kHighResGraphicsMode = 6;   // BIOS mode 6: CGA 640x200 in two colours

struct AdapterProfile {
  int16_t adapterKind = 0;  // 1 CGA, 3 EGA, 7 Hercules after a successful DetectAdapter
  int16_t maxX = 0;         // largest x of the mode in use; SetScreenMode rewrites it
  int16_t maxY = 0;         // largest y; fixed after detection
  int16_t colourMaxX = 0;   // largest x of the colour mode: 319 on CGA, 639 on EGA, unset on Hercules
  int16_t aspectNum = 0;    // pixel rows : pixel columns of the full-resolution screen
  int16_t aspectDen = 0;
  int16_t screenMode = 0;   // what the next SetScreenMode applies: kColourGraphicsMode or kHighResGraphicsMode
  int16_t backgroundColour = 0;
};

extern AdapterProfile adapterProfile;

// Fresh profile for tests.
void ResetAdapterProfile();

void DetectAdapter();
void SetScreenMode();
int16_t TextRowY(int16_t row);
