// The emulated PC's display hardware, named rather than numbered.
//
// Usage:
//   const ModeInfo* mode = FindMode(AdapterKind::Ega, GraphicsMode::EgaHigh);   // 640x350, 16 colours
//   bool ok = InstalledAdapterShows(InstalledAdapter::Vga, AdapterKind::Cga);
//   Rgb colour = PaletteColour(*mode, index, background);
//
// The kind codes and mode numbers are the interface the programs use with OpenGraphics;
// everything else here is this emulation's own choice, documented in the README.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Which display adapter is plugged into the emulated machine (chosen by the host before start-up).
enum class InstalledAdapter : uint8_t {
  None,      // no graphics adapter at all: detection fails
  Cga,       // Color Graphics Adapter: 320x200 in 4 colours, 640x200 in 2
  Ega,       // Enhanced Graphics Adapter with 256 KB: 640x350 in 16 colours, also shows the CGA modes
  Ega64,     // EGA with only 64 KB of display memory; reports itself as such, still opens the 16-colour mode
  Hercules,  // Hercules monochrome graphics card: 720x348, one phosphor colour on black
  Vga,       // Video Graphics Array: shows CGA, EGA and its own 640x480 16-colour mode
  Mcga,      // Multi-Color Graphics Array: shows CGA modes and its own 640x480 2-colour mode
};

// Adapter kind codes as OpenGraphics takes and reports them, with what detection reports for
// each installed adapter (kind, best mode; the modes are named in GraphicsMode below):
//   cga (1, 4)   ega (3, 1)   ega64 (4, 1)   hercules (7, 0)
//   vga (9, 2): the start-up folds 9 to CGA and a VGA shows the CGA modes, so it runs as a CGA;
//   mcga (2, 5): the start-up folds 2 to CGA and retries with mode 5, which the CGA driver lacks,
//     so that open fails and the program ends with exit code 1 and nothing on standard output;
//   none: kind GraphicsErrorCode::NoAdapter, mode left as it was; the retry fails as well.
namespace AdapterKind {
inline constexpr int16_t Detect = 0;
inline constexpr int16_t Cga = 1;
inline constexpr int16_t Mcga = 2;
inline constexpr int16_t Ega = 3;
inline constexpr int16_t Ega64 = 4;
inline constexpr int16_t Hercules = 7;
inline constexpr int16_t Vga = 9;
}  // namespace AdapterKind

// Mode numbers within each kind's driver, as OpenGraphics takes them and detection reports them.
namespace GraphicsMode {
inline constexpr int16_t CgaColour = 2;     // CGA 320x200 in 4 colours: the high-intensity cyan, magenta, white palette
inline constexpr int16_t CgaHigh = 4;       // CGA 640x200 in 2 colours: the CGA's best mode
inline constexpr int16_t EgaHigh = 1;       // EGA 640x350 in 16 colours (4 on the EGA with 64 KB)
inline constexpr int16_t HerculesMono = 0;  // Hercules 720x348, one phosphor colour on black
inline constexpr int16_t VgaHigh = 2;       // VGA 640x480 in 16 colours
inline constexpr int16_t McgaHigh = 5;      // MCGA 640x480 in 2 colours
}  // namespace GraphicsMode

// Error codes that GraphicsError reports (0 = none); reading the error clears it.
namespace GraphicsErrorCode {
inline constexpr int16_t None = 0;
inline constexpr int16_t NotOpen = -1;              // a drawing call while graphics is closed
inline constexpr int16_t NoAdapter = -2;            // detection found nothing, or the adapter cannot show that kind
inline constexpr int16_t DriverNotRegistered = -3;  // the driver for that kind was never registered
inline constexpr int16_t UnknownKind = -4;          // not an adapter kind code at all
inline constexpr int16_t InvalidMode = -5;          // the driver has no such mode
inline constexpr int16_t FontNotRegistered = -6;    // the stroked font was never registered
inline constexpr int16_t UnknownFont = -7;          // no such font number
}  // namespace GraphicsErrorCode

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colours a mode shows, by framebuffer index. Index 0 shows the background colour
// (SetBackgroundColour, one of the EGA's 16) on the EGA modes and the CGA 4-colour mode, black
// elsewhere. Mode table: CGA mode 2 (320x200) CgaCyanMagentaWhite; CGA mode 4 (640x200)
// BlackWhite; EGA mode 1 (640x350) EgaStandard; EGA64 mode 1 (640x350 in 4 colours)
// CgaCyanMagentaWhite; Hercules mode 0 (720x348) Phosphor; VGA mode 2 (640x480) EgaStandard;
// MCGA mode 5 (640x480) BlackWhite.
enum class PaletteKind : uint8_t {
  CgaCyanMagentaWhite,  // CGA 4-colour palette, high intensity: black, light cyan, light magenta, white
  BlackWhite,           // black and white (CGA 640x200, MCGA 640x480)
  EgaStandard,          // the EGA's 16 standard colours (black, blue, green, cyan, red, magenta, brown,
                        // light grey, dark grey, then the light versions, yellow, white)
  Phosphor,             // Hercules: black and the monitor's phosphor colour (green unless the host picks another)
};

struct ModeInfo {
  int16_t kind;  // adapter kind code
  int16_t mode;  // mode number within that kind
  int16_t width;
  int16_t height;
  int16_t colours;   // 2, 4 or 16; framebuffer indices are colour numbers masked to colours - 1
  int16_t cellHeight;  // pixel rows of one console text cell drawn on this screen (8 CGA, 14 EGA and
                       // Hercules, 16 on the 480-row modes)
  PaletteKind palette;
  std::string_view name;
};

// The mode table entry for (kind, mode), or nullptr when that driver has no such mode.
const ModeInfo* FindMode(int16_t kind, int16_t mode);

// Whether the driver exists at all (kind is one of the codes above, other than Detect).
bool IsKnownKind(int16_t kind);

// Whether the installed adapter can show the modes of that kind's driver.
bool InstalledAdapterShows(InstalledAdapter installed, int16_t kind);

// What detection reports for the installed adapter: its kind code and its best mode.
// For InstalledAdapter::None the kind is GraphicsErrorCode::NoAdapter and the mode is left as it was.
struct Detection {
  int16_t kind;
  int16_t mode;
  bool found;
};
Detection DetectInstalled(InstalledAdapter installed);

// The colour a framebuffer index shows in the mode. The background colour (SetBackgroundColour)
// decides what index 0 shows on the EGA and in the CGA 4-colour mode; other modes keep black.
Rgb PaletteColour(const ModeInfo& mode, uint8_t index, int16_t background, Rgb phosphor);

// The full palette of a mode (colours entries), for image writers.
void FillPalette(const ModeInfo& mode, int16_t background, Rgb phosphor, std::span<Rgb> out);

inline constexpr Rgb kPhosphorGreen{0x33, 0xFF, 0x33};
inline constexpr Rgb kPhosphorAmber{0xFF, 0xB0, 0x00};
inline constexpr Rgb kPhosphorWhite{0xF0, 0xF0, 0xF0};

// Name of an installed adapter as the host option spells it ("cga", "ega", ...).
std::string_view InstalledAdapterName(InstalledAdapter installed);
