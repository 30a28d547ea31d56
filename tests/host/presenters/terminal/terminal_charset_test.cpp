#include "host/presenters/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TerminalCharset, TheLocalesCharacterSetDecides) {
  struct Case {
    const char* name;
    bool utf8;
  } cases[] = {
      {"", false},                 // unset: the C locale
      {"C", false},
      {"POSIX", false},
      {"C.UTF-8", true},           // ships with the C library
      {"C.utf8", true},
      {"xx_YY.UTF-8", true},       // not installed: judged by its name
      {"xx_YY.utf8@euro", true},
      {"xx_YY.ISO-8859-1", false},
      {"xx_YY", false},
      {"UTF-8", false},            // no character set part
  };
  for (const Case& c : cases) EXPECT_EQ(LocaleNameIsUtf8(c.name), c.utf8) << c.name;
}

// LC_ALL before LC_CTYPE before LANG, an empty one counting as unset, as setlocale reads them.
TEST(TerminalCharset, TheEnvironmentNamesTheLocaleAsSetlocaleReadsIt) {
  struct Saved {
    const char* var;
    std::string value;
    bool set;
  } saved[] = {{"LC_ALL", "", false}, {"LC_CTYPE", "", false}, {"LANG", "", false}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.var)) s = {s.var, v, true};
  }
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, "C", "C.UTF-8", false},
      {"C.UTF-8", "C", "C", true},
      {"", "", "C.UTF-8", true},
      {"C", "C.UTF-8", "C.UTF-8", false},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.ctype, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(saved[i].var, values[i], 1);
      } else {
        unsetenv(saved[i].var);
      }
    }
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
                                      << (c.lang ? c.lang : "-");
  }
  for (const Saved& s : saved) {
    if (s.set) {
      setenv(s.var, s.value.c_str(), 1);
    } else {
      unsetenv(s.var);
    }
  }
}

TEST(TerminalCharset, AsciiTextKeepsTheStatusReadable) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"lintarshow \u00b7 EGA 640\u00d7350 \u00b7 paused \u00b7 \u00d72", "lintarshow - EGA 640x350 - paused - x2"},
      {"plain ASCII (3.25,-0.5)", "plain ASCII (3.25,-0.5)"},
      {"saved caf\u00e9-\u20ac-\U0001FB00.png", "saved caf?-?-?.png"},  // one '?' a character
      {std::string("a\xc2", 2), "a?"},                                // cut short at the end
      {std::string("a\xe2\x82z", 4), "a?z"},                          // cut short before ASCII
      {std::string("\x80\xff", 2), "??"},                             // bytes that lead nothing
  };
  for (const Case& c : cases) EXPECT_EQ(AsciiText(c.in), c.out) << c.in;
}

}  // namespace
