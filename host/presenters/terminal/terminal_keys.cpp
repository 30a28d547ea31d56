#include "host/presenters/terminal/terminal_keys.h"

namespace {

// The modifier parameter of a CSI key sequence (1 + Shift 1 + Alt 2 + Ctrl 4 ...).
void ApplyModifier(int modifier, KeyPress& k) {
  if (modifier < 2) return;
  const int bits = modifier - 1;
  k.shift = (bits & 1) != 0;
  k.alt = (bits & 2) != 0;
}

bool TildeKey(int code, Key& key) {
  switch (code) {
    case 1:
    case 7: key = Key::Home; return true;
    case 4:
    case 8: key = Key::End; return true;
    case 5: key = Key::PageUp; return true;
    case 6: key = Key::PageDown; return true;
    case 11: key = Key::F1; return true;
    case 12: key = Key::F2; return true;
    case 13: key = Key::F3; return true;
    case 14: key = Key::F4; return true;
    case 15: key = Key::F5; return true;
    case 17: key = Key::F6; return true;
    case 18: key = Key::F7; return true;
    case 19: key = Key::F8; return true;
    case 20: key = Key::F9; return true;
    case 21: key = Key::F10; return true;
    case 23: key = Key::F11; return true;
    case 24: key = Key::F12; return true;
    default: return false;
  }
}

bool FinalKey(char final, Key& key) {
  switch (final) {
    case 'A': key = Key::Up; return true;
    case 'B': key = Key::Down; return true;
    case 'C': key = Key::Right; return true;
    case 'D': key = Key::Left; return true;
    case 'H': key = Key::Home; return true;
    case 'F': key = Key::End; return true;
    case 'P': key = Key::F1; return true;
    case 'Q': key = Key::F2; return true;
    case 'R': key = Key::F3; return true;
    case 'S': key = Key::F4; return true;
    default: return false;
  }
}

// One key from a byte that stands alone.
bool PlainKey(unsigned char c, KeyPress& k) {
  if (c == '\r' || c == '\n') {
    k = KeyPress{Key::Enter};
  } else if (c == 0x7F || c == 0x08) {
    k = KeyPress{Key::Backspace};
  } else if (c == '\t') {
    k = KeyPress{Key::Tab};
  } else if (c >= 0x20 && c < 0x7F) {
    k = CharKey(static_cast<char>(c));
  } else {
    return false;
  }
  return true;
}

}  // namespace

void DecodeTerminalKeys(std::string& s, std::vector<KeyPress>& keys, bool flush) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c != 0x1b) {
      KeyPress k;
      if (PlainKey(c, k)) keys.push_back(k);
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) {
      if (!flush) break;  // the rest of a sequence may still be on its way
      keys.push_back(KeyPress{Key::Escape});
      ++i;
      continue;
    }
    const char next = s[i + 1];
    if (next == '[' || next == 'O') {
      // CSI (or SS3): parameters, then a final byte from 0x40 to 0x7E.
      size_t j = i + 2;
      if (next == '[' && j < s.size() && s[j] == '[') {
        // The system console's F1..F5: ESC [ [ A .. E.
        if (j + 1 >= s.size()) {
          if (!flush) break;
          i = s.size();
          continue;
        }
        const char f = s[j + 1];
        if (f >= 'A' && f <= 'E') keys.push_back(KeyPress{FunctionKey(f - 'A' + 1)});
        i = j + 2;
        continue;
      }
      while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7E)) ++j;
      if (j >= s.size()) {
        if (!flush) break;
        i = s.size();  // a sequence cut off: nothing to make of it
        continue;
      }
      const std::string params = s.substr(i + 2, j - (i + 2));
      const char final = s[j];
      i = j + 1;
      int first = 0, second = 0;
      bool inSecond = false, plain = true;
      for (char p : params) {
        if (p >= '0' && p <= '9') {
          (inSecond ? second : first) = (inSecond ? second : first) * 10 + (p - '0');
        } else if (p == ';' && !inSecond) {
          inSecond = true;
        } else {
          plain = false;  // '?', '>' and the like: a reply, not a key
        }
      }
      if (!plain) continue;
      KeyPress k;
      if (final == '~' && TildeKey(first, k.key)) {
        ApplyModifier(second, k);
        keys.push_back(k);
      } else if (final == 'Z') {
        keys.push_back(KeyPress{Key::Tab, 0, true});
      } else if (FinalKey(final, k.key) && (next == 'O' || first <= 1)) {
        ApplyModifier(second, k);
        keys.push_back(k);
      }
      continue;
    }
    if (next == '_' || next == ']' || next == 'P') {
      // A string (a kitty graphics reply, a title report): up to ST (ESC \) or BEL.
      size_t j = i + 2;
      while (j < s.size() && s[j] != '\x07' && !(s[j] == 0x1b && j + 1 < s.size() && s[j + 1] == '\\')) ++j;
      if (j >= s.size()) {
        if (!flush) break;
        i = s.size();
        continue;
      }
      i = s[j] == '\x07' ? j + 1 : j + 2;
      continue;
    }
    // ESC and a key: that key with Alt.
    KeyPress k;
    if (PlainKey(static_cast<unsigned char>(next), k)) {
      k.alt = true;
      keys.push_back(k);
    } else if (next == 0x1b) {
      keys.push_back(KeyPress{Key::Escape});
      i += 1;
      continue;
    }
    i += 2;
  }
  s.erase(0, i);
}
