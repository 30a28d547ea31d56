// The screenshot key: the screen on show as a PNG in the snapshot format, in the directory of
// --screenshot-dir (the current directory by default), named PROGRAM-ADAPTER-TIMEms.png, never
// replacing a file (-2, -3, ... are added).
//
// Usage:
//   std::string name, error;
//   if (SaveScreenshot(picture, "lintarshow", "ega", 21000, name, error)) ... "saved " + name
#pragma once

#include <cstdint>
#include <string>

#include "host/picture/picture_scaling.h"

// The name the shot would get if no file were in the way ("lintarshow-ega-21000ms.png"); the
// n-th try (from 2) adds "-n" before ".png".
std::string ScreenshotName(const std::string& program, const std::string& adapter, int64_t ms, int attempt);

// Writes the picture; the file is created exclusively, so an existing file is never touched.
bool SaveScreenshot(const Picture& picture, const std::string& program, const std::string& adapter, int64_t ms,
                    std::string& name, std::string& error, const std::string& dir = ".");
