/*
 * Turns the text of --keys into a list of steps, and writes single steps back as words. The parser
 * walks the text once, left to right, trying at each position blanks, a quoted text, a wait, a
 * pointer step and last a key with an optional repeat. Keys go through ReadKey, which peels off
 * prefixes before it searches a table; the same table feeds the suggestion for a misspelt key. The
 * first fault ends the parse with false and one line in error, and the steps read before it stay
 * in the vector.
 */
#include "host/run/key_script.h"

#include <cctype>
#include <charconv>

#include "host/run/message_text.h"
#include "host/run/nearest_name.h"

namespace {

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// Names must be in lower case, since ReadKey compares them with a lowered word. Letters and digits
// need no entry, but plus and minus do: ReadKey takes a bare character only when it is
// alphanumeric.
constexpr NamedKey kNamed[] = {
    {"left", {Key::Left}},         {"right", {Key::Right}},       {"up", {Key::Up}},
    {"down", {Key::Down}},         {"enter", {Key::Enter}},       {"backspace", {Key::Backspace}},
    {"space", CharKey(' ')},       {"tab", {Key::Tab}},           {"escape", {Key::Escape}},
    {"home", {Key::Home}},         {"end", {Key::End}},           {"pageup", {Key::PageUp}},
    {"pagedown", {Key::PageDown}}, {"plus", CharKey('+')},        {"minus", CharKey('-')},
    {"f1", {Key::F1}},             {"f2", {Key::F2}},             {"f3", {Key::F3}},
    {"f4", {Key::F4}},             {"f5", {Key::F5}},             {"f6", {Key::F6}},
    {"f7", {Key::F7}},             {"f8", {Key::F8}},             {"f9", {Key::F9}},
    {"f10", {Key::F10}},           {"f11", {Key::F11}},           {"f12", {Key::F12}},
};

// A whole decimal number in [lo, hi]: digits only, no sign, no spaces.
bool ReadNumber(std::string_view s, long lo, long hi, long& out) {
  // Nine digits at most reach 999999999, which fits even a 32-bit long, so the conversion below
  // cannot overflow and its result needs no check. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// Names are read in any case ("Right", "PageDown", "Shift+Tab"); a single letter stays as typed,
// since A and a are different keys to type.
std::string Lowered(std::string_view word) {
  std::string out(word);
  if (out.size() > 1) {
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool ReadKey(std::string_view typed, KeyPress& key) {
  const std::string lowered = Lowered(typed);
  std::string_view word = lowered;
  bool shift = false, alt = false;
  for (;;) {
    // Prefixes may come in either order. The strict comparison leaves a bare "shift+" whole, so it
    // fails the table search instead of becoming an empty word.
    if (word.size() > 6 && word.substr(0, 6) == "shift+") {
      shift = true;
      word.remove_prefix(6);
    } else if (word.size() > 4 && word.substr(0, 4) == "alt+") {
      alt = true;
      word.remove_prefix(4);
    } else {
      break;
    }
  }
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
    key = CharKey(typed.back());  // as typed: the letter after a prefix keeps its case
  } else {
    bool found = false;
    for (const NamedKey& n : kNamed) {
      if (n.name == word) {
        key = n.key;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  // Set last, because the assignments above replace the whole KeyPress and would wipe the
  // modifiers.
  key.shift = shift;
  key.alt = alt;
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view text, std::vector<KeyStep>& steps, std::string& error) {
  steps.clear();
  size_t i = 0;
  auto tooMany = [&]() {
    error = "--keys: more than " + std::to_string(kMaxKeySteps) + " steps";
    return false;
  };
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') {
      ++i;
      continue;
    }
    // A quote opens a text only where a word would start, and there is no escape for a quote
    // inside it. No blank is needed after the closing one: "ab"enter gives a, b and Enter.
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        error = "--keys: the text that starts at " + std::to_string(i + 1) + " has no closing quote";
        return false;
      }
      for (size_t k = i + 1; k < close; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c > 0x7E) {
          error = "--keys: the text that starts at " + std::to_string(i + 1) + " holds a character that cannot be typed";
          return false;
        }
        steps.push_back({CharKey(static_cast<char>(c))});
        if (steps.size() > kMaxKeySteps) return tooMany();
      }
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
    const std::string_view word = text.substr(i, end - i);
    i = end;

    if (Lowered(word.substr(0, 5)) == "wait:") {
      long ms = 0;
      if (!ReadNumber(word.substr(5), 0, 3600000, ms)) {
        error = "--keys: " + Quoted(word) + " is not a wait (wait:MS, MS from 0 to 3600000)";
        return false;
      }
      steps.push_back({KeyPress{}, static_cast<int32_t>(ms)});
      if (steps.size() > kMaxKeySteps) return tooMany();
      continue;
    }
    const bool point = word.substr(0, 6) == "point:";
    if (point || word.substr(0, 6) == "click:") {
      const std::string_view where = word.substr(6);
      const size_t comma = where.find(',');
      long x = 0, y = 0;
      // The comma test must come first: the substr calls rely on a real position. In 1,2,3 the
      // second part is "2,3", which ReadNumber refuses.
      if (comma == std::string_view::npos || !ReadNumber(where.substr(0, comma), 0, kMostPointerPixel, x) ||
          !ReadNumber(where.substr(comma + 1), 0, kMostPointerPixel, y)) {
        error = "--keys: " + Quoted(word) + " is not a pointer step (" + std::string(word.substr(0, 5)) +
                ":X,Y, X and Y from 0 to " + std::to_string(kMostPointerPixel) + ")";
        return false;
      }
      KeyStep step;
      step.pointer = point ? KeyStep::Pointer::Point : KeyStep::Pointer::Click;
      // The narrowing keeps the value only while kMostPointerPixel is at most 32767.
      step.x = static_cast<int16_t>(x);
      step.y = static_cast<int16_t>(y);
      steps.push_back(step);
      if (steps.size() > kMaxKeySteps) return tooMany();
      continue;
    }
    std::string_view name = word;
    long repeat = 1;
    // The last star splits off the count: left*3 is left three times. A star at the very start
    // stays part of the name.
    if (const size_t star = word.rfind('*'); star != std::string_view::npos && star > 0) {
      name = word.substr(0, star);
      if (!ReadNumber(word.substr(star + 1), 1, kMaxKeyRepeat, repeat)) {
        error = "--keys: " + Quoted(word) + " repeats its key a number of times that is not from 1 to " +
                std::to_string(kMaxKeyRepeat);
        return false;
      }
    }
    KeyPress key;
    if (!ReadKey(name, key)) {
      error = "--keys: unknown key " + Quoted(name);
      // The name after any prefixes, compared with the known names.
      std::string bare = Lowered(name);
      // Kept so that the suggestion can repeat what was typed before the name: for shift+rihgt
      // only "rihgt" is compared, and shift+ goes back in front of the match.
      std::string prefix;
      for (const char* p : {"shift+", "alt+"}) {
        const size_t length = std::string_view(p).size();
        while (bare.size() > length && bare.compare(0, length, p) == 0) {
          prefix += p;
          bare.erase(0, length);
        }
      }
      const std::string nearest = NearestName(bare, KeyNames());
      if (!nearest.empty()) error += " (did you mean '" + prefix + nearest + "'?)";
      return false;
    }
    // Tested before inserting, so a large repeat is refused whole and never fills the vector
    // first.
    if (steps.size() + static_cast<size_t>(repeat) > kMaxKeySteps) return tooMany();
    steps.insert(steps.end(), static_cast<size_t>(repeat), KeyStep{key});
  }
  return true;
}

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (const NamedKey& n : kNamed) names.emplace_back(n.name);
  return names;
}

// Space, plus and minus are spelled out because ReadKey would not take the bare characters, and a
// blank would also end the word.
std::string KeyWord(const KeyPress& key) {
  std::string word;
  if (key.shift) word += "shift+";
  if (key.alt) word += "alt+";
  if (key.key == Key::Char) {
    if (key.ch == ' ') return word + "space";
    if (key.ch == '+') return word + "plus";
    if (key.ch == '-') return word + "minus";
    return word + key.ch;
  }
  return word + std::string(KeyName(key.key));
}

// Any step that is not a click is written as a point, so the caller must pass a pointer step. A
// click at 12 and 40 becomes click:12,40, the form ParseKeyScript reads.
std::string PointerWord(const KeyStep& step) {
  return std::string(step.pointer == KeyStep::Pointer::Click ? "click:" : "point:") + std::to_string(step.x) + "," +
         std::to_string(step.y);
}
