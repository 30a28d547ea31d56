/*
 * Describes the emulated adapters through constant tables and switches, and keeps no state of its
 * own. Each kind and mode that DetectInstalled reports as found has an entry that FindMode can
 * return. PaletteColour and FillPalette then read that ModeInfo to turn framebuffer indices into
 * colours. InstalledAdapterShows answers a separate question, whether the hardware can show a
 * kind, and does not look at the mode.
 */
#include "displaykit/graphics/adapters.h"

#include <array>

namespace {

// The array size must match the number of rows: a row too few still compiles and leaves a zeroed
// entry, which FindMode would return for kind 0, mode 0.
constexpr std::array<ModeInfo, 6> kModes{{
    // kind, mode, width, height, colours, cell height, palette, name
    {AdapterKind::Cga, GraphicsMode::CgaColour, 320, 200, 4, 8, PaletteKind::CgaCyanMagentaWhite,
     "CGA 320x200 4 colours"},
    {AdapterKind::Cga, GraphicsMode::CgaHigh, 640, 200, 2, 8, PaletteKind::BlackWhite, "CGA 640x200 2 colours"},
    {AdapterKind::Ega, GraphicsMode::EgaHigh, 640, 350, 16, 14, PaletteKind::EgaStandard, "EGA 640x350 16 colours"},
    {AdapterKind::Ega64, GraphicsMode::EgaHigh, 640, 350, 4, 14, PaletteKind::CgaCyanMagentaWhite,
     "EGA64 640x350 4 colours"},
    {AdapterKind::Hercules, GraphicsMode::HerculesMono, 720, 348, 2, 14, PaletteKind::Phosphor,
     "Hercules 720x348 monochrome"},
    {AdapterKind::Vga, GraphicsMode::VgaHigh, 640, 480, 16, 16, PaletteKind::EgaStandard, "VGA 640x480 16 colours"},
}};

// MCGA's own mode: 640x480 in two colours.
constexpr ModeInfo kMcgaHigh{AdapterKind::Mcga, GraphicsMode::McgaHigh, 640, 480, 2, 16, PaletteKind::BlackWhite,
                             "MCGA 640x480 2 colours"};

// The EGA's 16 standard colours (the same 16 the CGA text attributes use).
constexpr std::array<Rgb, 16> kEgaColours{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// Entry 0 keeps the positions equal to the framebuffer indices; PaletteColour answers index 0 with
// the background colour before it reads this table.
constexpr std::array<Rgb, 4> kCgaCyanMagentaWhite{{
    {0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

}  // namespace

// Both numbers must match, since a mode number means nothing alone: mode 2 is 320x200 for the CGA
// but 640x480 for the VGA. The result points into a constant table, so it stays valid for the
// whole run and the caller must not free it.
const ModeInfo* FindMode(int16_t kind, int16_t mode) {
  for (const ModeInfo& m : kModes) {
    if (m.kind == kind && m.mode == mode) return &m;
  }
  if (kind == kMcgaHigh.kind && mode == kMcgaHigh.mode) return &kMcgaHigh;
  return nullptr;
}

bool IsKnownKind(int16_t kind) {
  switch (kind) {
    case AdapterKind::Cga:
    case AdapterKind::Mcga:
    case AdapterKind::Ega:
    case AdapterKind::Ega64:
    case AdapterKind::Hercules:
    case AdapterKind::Vga:
      return true;
    default:
      return false;
  }
}

// The relation is not symmetric: an Ega64 shows the Ega kind, but an Ega does not show the Ega64
// kind. A new enumerator needs a case here, in DetectInstalled and in InstalledAdapterName, or it
// falls through to the answer for no adapter.
bool InstalledAdapterShows(InstalledAdapter installed, int16_t kind) {
  switch (installed) {
    case InstalledAdapter::None:
      return false;
    case InstalledAdapter::Cga:
      return kind == AdapterKind::Cga;
    case InstalledAdapter::Ega:
      return kind == AdapterKind::Cga || kind == AdapterKind::Ega;
    case InstalledAdapter::Ega64:
      return kind == AdapterKind::Cga || kind == AdapterKind::Ega || kind == AdapterKind::Ega64;
    case InstalledAdapter::Hercules:
      return kind == AdapterKind::Hercules;
    case InstalledAdapter::Vga:
      return kind == AdapterKind::Cga || kind == AdapterKind::Ega || kind == AdapterKind::Mcga ||
             kind == AdapterKind::Vga;
    case InstalledAdapter::Mcga:
      return kind == AdapterKind::Cga || kind == AdapterKind::Mcga;
  }
  return false;
}

Detection DetectInstalled(InstalledAdapter installed) {
  switch (installed) {
    case InstalledAdapter::None:
      // Mode 0 is also the Hercules mode, so callers must go by found, or by the negative kind,
      // and not by the mode.
      return {GraphicsErrorCode::NoAdapter, 0, false};
    case InstalledAdapter::Cga:
      return {AdapterKind::Cga, GraphicsMode::CgaHigh, true};
    case InstalledAdapter::Ega:
      return {AdapterKind::Ega, GraphicsMode::EgaHigh, true};
    case InstalledAdapter::Ega64:
      return {AdapterKind::Ega64, GraphicsMode::EgaHigh, true};
    case InstalledAdapter::Hercules:
      return {AdapterKind::Hercules, GraphicsMode::HerculesMono, true};
    case InstalledAdapter::Vga:
      return {AdapterKind::Vga, GraphicsMode::VgaHigh, true};
    case InstalledAdapter::Mcga:
      return {AdapterKind::Mcga, GraphicsMode::McgaHigh, true};
  }
  return {GraphicsErrorCode::NoAdapter, 0, false};
}

Rgb PaletteColour(const ModeInfo& mode, uint8_t index, int16_t background, Rgb phosphor) {
  // The mask works as a remainder because colours is a power of two, and it keeps the table
  // lookups in range. Colour 13 in a 4-colour mode becomes 13 & 3 = 1, light cyan; in a 2-colour
  // mode 14 & 1 = 0, the black.
  index = static_cast<uint8_t>(index & (mode.colours - 1));
  switch (mode.palette) {
    case PaletteKind::CgaCyanMagentaWhite:
      // Masking with 15 keeps any background value inside the 16 entries: 17 gives entry 1, and -1
      // gives entry 15.
      if (index == 0) return kEgaColours[background & 15];
      return kCgaCyanMagentaWhite[index];
    case PaletteKind::BlackWhite:
      return index == 0 ? Rgb{0, 0, 0} : Rgb{0xFF, 0xFF, 0xFF};
    case PaletteKind::EgaStandard:
      if (index == 0) return kEgaColours[background & 15];
      return kEgaColours[index];
    case PaletteKind::Phosphor:
      return index == 0 ? Rgb{0, 0, 0} : phosphor;
  }
  return Rgb{0, 0, 0};
}

// Stops at the shorter of the span and the palette. A 16-entry span in a 4-colour mode gets
// entries 0 to 3, and the other 12 keep what they held.
void FillPalette(const ModeInfo& mode, int16_t background, Rgb phosphor, std::span<Rgb> out) {
  for (size_t i = 0; i < out.size() && i < static_cast<size_t>(mode.colours); ++i) {
    out[i] = PaletteColour(mode, static_cast<uint8_t>(i), background, phosphor);
  }
}

std::string_view InstalledAdapterName(InstalledAdapter installed) {
  switch (installed) {
    case InstalledAdapter::None: return "none";
    case InstalledAdapter::Cga: return "cga";
    case InstalledAdapter::Ega: return "ega";
    case InstalledAdapter::Ega64: return "ega64";
    case InstalledAdapter::Hercules: return "hercules";
    case InstalledAdapter::Vga: return "vga";
    case InstalledAdapter::Mcga: return "mcga";
  }
  return "none";
}
