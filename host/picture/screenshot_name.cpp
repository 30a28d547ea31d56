/*
 * Joins the parts of the name; a third attempt gives "lintarshow-ega-21000ms-3.png", while attempt
 * 1 adds no number.
 */
#include "host/picture/screenshot.h"

std::string ScreenshotName(const std::string& program, const std::string& adapter, int64_t ms, int attempt) {
  std::string name = program;
  name += '-';
  name += adapter;
  name += '-';
  name += std::to_string(ms);
  name += "ms";
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  name += ".png";
  return name;
}
