#include "host/player/screen_text_log.h"

#include <cstring>

#include "displaykit/graphics/machine.h"

namespace {

constexpr int16_t kBitmapFont = 0;
constexpr size_t kMostRuns = 512;  // a screen holds far fewer; a bound on a program that never clears

bool Overlap(const ScreenText& a, const ScreenText& b) {
  const int aw = static_cast<int>(a.text.size()) * 8 * a.size, bw = static_cast<int>(b.text.size()) * 8 * b.size;
  const int ah = 8 * a.size, bh = 8 * b.size;
  return a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
}

}  // namespace

void ScreenTextLog::OnCall(const Machine& m, const CallRecord& c) {
  // No floating point here (see observer.h): integers and texts only.
  if (std::strcmp(c.op, "DrawText") != 0 || !m.graphicsOpen || m.draw.font != kBitmapFont || c.text.empty()) return;
  ScreenText run;
  run.size = m.draw.size < 1 ? 1 : m.draw.size;
  // The call is reported after the pen moved on by the text's width.
  run.x = m.draw.penX - static_cast<int>(c.text.size()) * 8 * run.size;
  run.y = m.draw.penY;
  run.text = std::string(c.text);
  // What it covers of older texts is theirs no longer. A text draws only its characters' lit
  // pixels, so on the same grid (a prompt's caret line under its text, a readout erased by
  // drawing it in the background) an older text keeps the places where the new one has spaces;
  // off the grid the older one is dropped.
  const int cell = 8 * run.size;
  std::erase_if(runs_, [&](ScreenText& old) {
    if (!Overlap(old, run)) return false;
    if (old.y != run.y || old.size != run.size || (run.x - old.x) % cell != 0) return true;
    bool left = false;
    for (size_t i = 0; i < old.text.size(); ++i) {
      const long k = (old.x - run.x) / cell + static_cast<long>(i);
      if (k >= 0 && k < static_cast<long>(run.text.size()) && run.text[static_cast<size_t>(k)] != ' ') old.text[i] = ' ';
      left = left || old.text[i] != ' ';
    }
    return !left;
  });
  if (runs_.size() >= kMostRuns) runs_.erase(runs_.begin());
  runs_.push_back(std::move(run));
}

