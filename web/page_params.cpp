/*
 * Cuts a URL query into name=value pairs, decodes both halves and routes each pair by name to a
 * reader that fills one field of the result. The readers return false for text they refuse; the
 * loop then adds a message and goes on, so one bad value does not cost the rest of the link. Pairs
 * are taken left to right into the same record, so a later readable value replaces an earlier one
 * of the same name.
 */
#include "web/page_params.h"

#include "host/run/decimal_number.h"
#include "host/run/message_text.h"
#include "host/run/option_values.h"
#include "host/run/start_point.h"

namespace {

// Returns -1 for a non-digit, so a caller must test the result before doing arithmetic with it;
// 'b' and 'B' both give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The speed as the command line reads it: a plain decimal in range, no exponent, nan or inf.
bool ReadSpeed(const std::string& text, double& out) {
  std::string why;
  return ReadDecimal(text, kSpeedRange, out, why);
}

// A choice as the command line takes it: the table's names in any case.
template <typename T>
bool ReadChoice(const ChoiceTable<T>& table, const std::string& text, T& out) {
  // A null pointer means no such name, and out then keeps what it held.
  const T* value = ChoiceNamed(table, text);
  if (value) out = *value;
  return value != nullptr;
}

// "a, b, c": the names with commas only, as the page has always listed the adapters.
template <typename T>
std::string CommaSeparated(const ChoiceTable<T>& table) {
  std::string out;
  for (const auto& entry : table) out += (out.empty() ? "" : ", ") + entry.first;
  return out;
}

// Only the exact one-character texts count: "true", "01" and an empty value are refused and leave
// out alone.
bool ReadSwitch(std::string_view text, bool& out) {
  if (text == "1") out = true;
  else if (text == "0") out = false;
  else return false;
  return true;
}

}  // namespace

std::string DecodeQueryText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // Both digits must lie inside the text: "%41" passes and gives 4 * 16 + 1 = 65, 'A', while a
      // final "%4" is copied as it stands.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      // Steps over the two digits, so a decoded byte is not decoded again: "%2541" becomes "%41".
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

PageParams ReadPageParams(std::string_view query) {
  PageParams p;
  const Settings defaults;
  if (!query.empty() && query[0] == '?') query.remove_prefix(1);
  auto bad = [&](const std::string& name, const std::string& value, const std::string& expected,
                 const std::string& fallback) {
    p.messages.push_back(name + ": " + Quoted(value) + " is not " + expected + "; using " + fallback);
  };
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // The npos test is needed because npos + 1 wraps to 0, which would give the same query back
    // and loop forever.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    // Splitting comes before decoding, so %26 and %3D inside a value stay data. Only the first '='
    // separates.
    std::string name = DecodeQueryText(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : DecodeQueryText(pair.substr(eq + 1));
    Settings& s = p.settings;

    if (name == "program") {
      if (value == "lintarshow" || value == "torvashow") p.program = value;
      else bad(name, value, "lintarshow or torvashow", "lintarshow");
    } else if (name == "adapter") {
      if (!ReadChoice(AdapterChoices(), value, s.adapter)) {
        // ReadChoice leaves the field alone on failure, so a value set by an earlier adapter pair
        // must be undone here.
        s.adapter = defaults.adapter;
        bad(name, value, "one of " + CommaSeparated(AdapterChoices()),
            NameOfChoice(AdapterChoices(), defaults.adapter));
      }
    } else if (name == "phosphor") {
      if (!ReadChoice(PhosphorChoices(), value, s.phosphor)) {
        s.phosphor = defaults.phosphor;
        bad(name, value, Listed(NamesOf(PhosphorChoices())),
            NameOfChoice(PhosphorChoices(), defaults.phosphor));
      }
    } else if (name == "speed") {
      if (!ReadSpeed(value, s.speed)) {
        s.speed = defaults.speed;
        bad(name, value, "a number from " + RangeText(kSpeedRange), NumberText(defaults.speed));
      }
    } else if (name == "start-at") {
      if (!ParseStartPoint(value, s.startAt)) {
        s.startAt = StartPoint{};
        bad(name, value, "a scene number or a time such as 41.5s or 41500ms", "the beginning");
      }
    } else if (name == "paused") {
      if (!ReadSwitch(value, s.startPaused)) {
        s.startPaused = defaults.startPaused;
        bad(name, value, "0 or 1", "0");
      }
    } else if (name == "explore") {
      if (!ReadSwitch(value, s.explore)) {
        s.explore = defaults.explore;
        bad(name, value, "0 or 1", "0");
      }
    } else if (name == "keys") {
      std::string error;
      // Parsed into a local list so that a script failing halfway leaves no steps in the settings.
      std::vector<KeyStep> steps;
      if (ParseKeyScript(value, steps, error)) {
        s.keys = std::move(steps);
      } else {
        s.keys.clear();
        // The parser speaks of the command-line option; the page names its parameter.
        if (error.rfind("--keys: ", 0) == 0) error.erase(0, 8);
        p.messages.push_back("keys: " + error + "; using no keys");
      }
    } else {
      p.messages.push_back("unknown parameter " + Quoted(name) +
                           " (known: program, adapter, phosphor, speed, start-at, paused, explore, keys)");
    }
  }
  return p;
}
