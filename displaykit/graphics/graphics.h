// The raster graphics library of the emulated PC, as the programs call it.
//
// Usage:
//   RegisterLinkedDriver(LinkedDriver::EgaVga); RegisterLinkedFont();
//   int16_t kind = AdapterKind::Detect, mode = 0;
//   OpenGraphics(kind, mode);                 // clears the screen, resets the drawing state
//   SetDrawColour(15); DrawLine(0, 0, 639, 349);
//   SetTextFont(3, 0, 5); MovePen(0, 50); DrawText("Hello");
//   CloseGraphics();
//
// Coordinates and colours are 16-bit signed. Drawing is clipped to the screen; a colour number
// above the mode's largest is masked to the mode's colour count when it reaches the framebuffer.
// Every call is reported to the attached observers (the trace records them in order).
#pragma once

#include <cstdint>
#include <string_view>

#include "displaykit/graphics/adapters.h"
#include "displaykit/graphics/observer.h"

// The drivers linked into each program, in the order the start-up registers them.
enum class LinkedDriver : uint8_t { Cga, EgaVga, Herc };

// Fonts.
inline constexpr int16_t kBitmapFont = 0;  // the 8x8 bitmap face
inline constexpr int16_t kStrokeFont = 3;  // the stroked sans-serif face

// Registration: status >= 0 accepted, negative rejected.
int16_t RegisterLinkedDriver(LinkedDriver driver);
int16_t RegisterLinkedFont();

// Opens graphics. kind 0 detects the installed adapter and reports its kind and best mode;
// otherwise opens that kind in that mode. A failure stores a negative code in kind and sets the
// error. Opening clears the screen and resets the drawing state: colour = the mode's highest,
// background 0, font 0 size 1 horizontal, pen at (0, 0).
void OpenGraphics(int16_t& kind, int16_t& mode);
int16_t GraphicsError();  // last error (0 = none); reading clears it
void CloseGraphics();     // the text screen is back

void SetDrawColour(int16_t colour);
void SetBackgroundColour(int16_t colour);
int16_t BackgroundColour();

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void MovePen(int16_t x, int16_t y);
int16_t PenX();
int16_t PenY();

// font 0 (8x8 bitmap, size n = n x n blocks) or 3 (stroked: 4 = design size, 5 = 4/3, 3 = 3/4;
// the full table is in text_metrics.h); size 1..10, others taken as the nearest. The stroked font
// before RegisterLinkedFont sets FontNotRegistered, any other number UnknownFont; both fall back
// to font 0 at the size asked. direction is recorded; text is always drawn horizontally.
void SetTextFont(int16_t font, int16_t direction, int16_t size);
// Draws with its top-left at the pen (the stroked font: the top of the capitals), only the letter
// pixels, in the drawing colour; PenX advances by the text's width, held within 16 bits. Any
// bytes are accepted: a character the font lacks draws nothing but advances (the bitmap font: its
// 8 x size cell; the stroked font: the width of its space).
void DrawText(std::string_view text);
// Width in pixels that DrawText would advance the pen with the current font and size (at most
// 32767). The stroked font's width is the sum of the design advances, scaled and rounded once.
int16_t TextWidth(std::string_view text);

// Saved blocks: ImageBytes tells the buffer size for a rectangle in the current mode; SaveImage
// copies the block into the buffer; RestoreImage puts it back with its top-left at (x, y). Any
// rectangle works, also off the screen (those pixels save as 0 and are never written back). A
// block holds at most 32767 x 32767 pixels: a larger rectangle keeps its top-left corner and is
// cut at the right or bottom, and ImageBytes already reports the cut size.
// op 0 = plain copy (the only operation the programs use); 1 xor, 2 or, 3 and, 4 not-copy.
int32_t ImageBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SaveImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
void RestoreImage(int16_t x, int16_t y, const void* buffer, int16_t op);

// The only timing of the programs: advances the virtual timeline by ms.
void Pause(int32_t ms);

// The fixed delay after one step of the gliding cursor, so that a person can follow the glide
// (the programs' own timing is only Pause). Traced as its own operation, never as a Pause. With
// ms = 0 it is still traced but takes no time; a requested stop is honoured either way.
void CursorDelay(int32_t ms);

// Marks the beginning of a scene of the script on the timeline (number from 1, a short title).
// Draws nothing and takes no time; the trace records it as "Scene", and the host learns the
// scenes from these marks, so that they cannot drift from the script.
void MarkScene(int16_t number, std::string_view title);

// Advances the timeline (Pause and the cursor's step delay use it): observers see the screen as it
// stands for ms milliseconds; a requested stop ends the program here.
void AdvanceTimeline(int32_t ms, AdvanceKind kind);

// Reading a pixel of the open screen (for tests and the host); 0 outside it.
uint8_t PixelAt(int x, int y);
