/*
 * Formats the parts of the status line and joins them with middle dots. StatusText calls ClockText
 * and SpeedText itself but takes the screen part as a finished string, the kind ScreenTitle
 * builds.
 */
#include "host/player/player_status.h"

#include <cstdio>

// Minutes never roll over into hours: 83999 ms gives "1:23" and 3600000 ms gives "60:00"; a
// negative time shows as "0:00".
std::string ClockText(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t seconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

const char* AdapterTitle(InstalledAdapter a) {
  switch (a) {
    case InstalledAdapter::None: return "no adapter";
    case InstalledAdapter::Cga: return "CGA";
    case InstalledAdapter::Ega: return "EGA";
    case InstalledAdapter::Ega64: return "EGA 64 KB";
    case InstalledAdapter::Hercules: return "Hercules";
    case InstalledAdapter::Vga: return "VGA";
    case InstalledAdapter::Mcga: return "MCGA";
  }
  return "";
}

std::string ScreenTitle(InstalledAdapter adapter, const Machine& m) {
  std::string s = AdapterTitle(adapter);
  if (m.graphicsOpen && m.screen.mode) {
    s += ' ';
    s += std::to_string(m.screen.width);
    s += "\u00d7";
    s += std::to_string(m.screen.height);
  } else {
    s += " 80\u00d725 text";
  }
  return s;
}

std::string SpeedText(double speed) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", speed);
  return text;
}

std::string StatusText(const PlayerStatus& st, const std::string& screen, const ExploreLine* explore,
                       const std::string& extra) {
  const std::string dot = " \u00b7 ";
  std::string s = st.program + dot + screen;
  // A non-null explore replaces the scene, clock, pause and speed parts, even when st has them
  // set.
  if (explore) {
    s += dot + "explore";
    // Level 0 is shown; the default of -1 leaves the part out.
    if (explore->level >= 0) s += dot + "level " + std::to_string(explore->level);
    if (!explore->readout.empty()) s += dot + explore->readout;
    if (!explore->message.empty()) s += dot + explore->message;
  } else {
    if (st.scenes > 0) s += dot + "scene " + std::to_string(st.scene) + "/" + std::to_string(st.scenes);
    s += dot + ClockText(st.t);
    if (st.totalKnown) {
      s += '/';
      s += ClockText(st.total);
    }
    if (st.paused) s += dot + "paused";
    // Halving and doubling are exact in binary, so a speed that went from 1 to 2 and back equals
    // 1.0 here.
    if (st.speed != 1.0) s += dot + "\u00d7" + SpeedText(st.speed);
  }
  if (st.ended) s += dot + "ended";
  if (!extra.empty()) s += dot + extra;
  return s;
}
