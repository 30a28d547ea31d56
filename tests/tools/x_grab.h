// The few X requests window_check needs, kept apart from the emulator's headers (Xlib's macros
// and type names would collide with them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool XGrabOpen();
void XGrabClose();
// A mapped window whose name begins with prefix, or 0.
unsigned long XGrabFindWindow(const std::string& prefix);
// The window's contents as 0x00RRGGBB, row by row.
bool XGrabWindow(unsigned long window, int& w, int& h, std::vector<uint32_t>& pixels);
void XGrabResize(unsigned long window, int w, int h);
// Asks the window to close, as a window manager's close button does.
void XGrabAskToClose(unsigned long window);
// Destroys the window, as another client may (nothing is asked of its owner).
void XGrabDestroy(unsigned long window);
