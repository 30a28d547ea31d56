#include "host/presenters/terminal/terminal_charset.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

// The variable setlocale(LC_CTYPE, "") would read: the first of LC_ALL, LC_CTYPE, LANG that is
// set and not empty.
const char* CtypeName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "";
}

bool NameSaysUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (!dot) return false;
  const char* set = dot + 1;
  const size_t len = std::strcspn(set, "@");
  return (len == 5 && strncasecmp(set, "utf-8", 5) == 0) || (len == 4 && strncasecmp(set, "utf8", 4) == 0);
}

}  // namespace

bool LocaleNameIsUtf8(const char* name) {
  if (!name || !*name) name = "C";
  // A locale object of our own, so that the process's locale (numbers, character classes) stays C.
  const locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return NameSaysUtf8(name);
  const char* codeset = nl_langinfo_l(CODESET, loc);
  const bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  freelocale(loc);
  return utf8;
}

bool LocaleIsUtf8() { return LocaleNameIsUtf8(CtypeName()); }

std::string AsciiText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length a lead byte announces; continuation bytes are checked, so a broken sequence
    // gives one '?' per byte it spoils and never swallows the ASCII after it.
    const size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    size_t n = 1;
    char32_t cp = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
    while (len > 1 && n < len && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + n]) & 0x3Fu);
      ++n;
    }
    if (len > 1 && n == len && cp == 0xB7) {
      out += '-';
    } else if (len > 1 && n == len && cp == 0xD7) {
      out += 'x';
    } else {
      out += '?';
    }
    i += n;
  }
  return out;
}
