/*
 * Writes the moment on show as an address query. LinkQuery starts with program and adapter and
 * adds further parameters only where the moment needs them; for explore mode it turns the recorded
 * steps into key words with KeyScriptText. QueryEscaped then encodes that text, so its quotes and
 * spaces survive in the address.
 */
#include "web/page_link.h"

#include <cctype>
#include <cstdio>

#include "host/run/key_script.h"
#include "host/run/option_values.h"
#include "host/player/player_status.h"

namespace {

// A character typed as itself inside a quoted text ('"' ends the text, so it is named apart).
bool Typed(const KeyPress& k) { return k.key == Key::Char && !k.shift && !k.alt && k.ch >= 0x20 && k.ch <= 0x7e && k.ch != '"'; }

}  // namespace

std::string KeyScriptText(const std::vector<KeyStep>& steps) {
  std::string out;
  const auto add = [&](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
  const auto typed = [&](size_t i) { return !steps[i].IsPointer() && !steps[i].IsWait() && Typed(steps[i].key); };
  for (size_t i = 0; i < steps.size();) {
    const KeyStep& step = steps[i];
    const KeyPress& k = step.key;
    if (step.IsPointer()) {
      add(PointerWord(step));
      ++i;
      continue;
    }
    if (step.IsWait()) {
      add("wait:" + std::to_string(step.waitMs));
      ++i;
      continue;
    }
    if (k.key == Key::Char && k.ch == '"') {
      ++i;  // no word types a quote: left out
      continue;
    }
    // Two or more typed characters in a row become one quoted text, even equal ones: x, x, x gives
    // "xxx" and not x*3.
    if (typed(i) && i + 1 < steps.size() && typed(i + 1)) {
      std::string text;
      while (i < steps.size() && typed(i)) text += steps[i++].key.ch;
      add("\"" + text + "\"");
      continue;
    }
    if (typed(i) && !std::isalnum(static_cast<unsigned char>(k.ch)) && k.ch != ' ' && k.ch != '+' && k.ch != '-') {
      add(std::string("\"") + k.ch + "\"");
      ++i;
      continue;
    }
    // A lone typed letter or a key such as an arrow ends up here. Equal steps in a row are
    // counted, so three become NAME*3; a different step between them starts a new count.
    size_t n = 1;
    while (i + n < steps.size() && steps[i + n] == step) ++n;
    add(n > 1 ? KeyWord(k) + "*" + std::to_string(n) : KeyWord(k));
    i += n;
  }
  return out;
}

std::string QueryEscaped(const std::string& text) {
  std::string out;
  // Bytes are taken unsigned, so one above 0x7F gives just two hex digits and fits buf with its
  // percent sign and ending zero. A plus in the text becomes %2B, as a bare one stands for a
  // space.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '*' || c == ':' || c == ',' ||
        c == '/' || c == '(' || c == ')') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string LinkQuery(const LinkMoment& m) {
  std::string q = "program=" + QueryEscaped(m.program);
  q += "&adapter=" + QueryEscaped(NameOfChoice(AdapterChoices(), m.adapter));
  if (m.adapter == InstalledAdapter::Hercules) q += "&phosphor=" + QueryEscaped(NameOfChoice(PhosphorChoices(), m.phosphor));
  if (m.speed != 1.0) q += "&speed=" + QueryEscaped(SpeedText(m.speed));
  for (const auto& [name, value] : m.formulas) q += "&" + name + "=" + QueryEscaped(value);
  if (m.exploring) {
    std::vector<KeyStep> keys;
    if (m.explored.fromScript) {
      // The script paused where it was left, so the controls are taken at that very time.
      q += "&start-at=" + std::to_string(m.explored.leftAtMs) + "ms&paused=1";
      keys.push_back(KeyStep{CharKey('x')});
    } else if (m.startExplore) {
      q += "&explore=1";
    }
    // The x that takes the controls has to come before the explorer's steps, which mean something
    // only once exploring has begun.
    keys.insert(keys.end(), m.explored.steps.begin(), m.explored.steps.end());
    if (!keys.empty()) q += "&keys=" + QueryEscaped(KeyScriptText(keys));
    return q;
  }
  if (m.timeMs > 0) q += "&start-at=" + std::to_string(m.timeMs) + "ms";
  if (m.paused) q += "&paused=1";
  return q;
}
