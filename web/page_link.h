// The address of the moment on show, for the page's Link button and its l key: opened, it plays
// the same program on the same adapter, phosphor and speed, with the same formulas, and shows the
// same picture: the script paused or playing at the same time, or explore mode made again by the
// keys that led there (taking the controls at the moment the script was left, then every key and
// pointer step the explorer was given).
//
// Usage:
//   LinkMoment m;  m.program = "lintarshow";  m.adapter = ...;  m.timeMs = 12000;  m.paused = true;
//   std::string q = LinkQuery(m);   // "program=lintarshow&adapter=ega&start-at=12000ms&paused=1"
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/player/player.h"
#include "host/run/settings.h"

struct LinkMoment {
  std::string program;
  InstalledAdapter adapter = InstalledAdapter::Ega;
  Rgb phosphor = kPhosphorGreen;  // named only for Hercules, the one adapter that shows it
  double speed = 1.0;
  std::vector<std::pair<std::string, std::string>> formulas;  // the address's, as given
  // The script: where it stands.
  int64_t timeMs = 0;
  bool paused = false;
  // Explore mode: how it was reached.
  bool exploring = false;
  bool startExplore = false;  // the run began in explore mode (explore=1)
  ExploreRecord explored;
};

std::string LinkQuery(const LinkMoment& moment);

// The steps as one --keys text: runs of typed characters in quotes, repeats as NAME*N, the
// pointer as point:X,Y and click:X,Y.
std::string KeyScriptText(const std::vector<KeyStep>& steps);

// A parameter's value as an address carries it: '+' for a space, %XX for what is not plain.
std::string QueryEscaped(const std::string& text);
