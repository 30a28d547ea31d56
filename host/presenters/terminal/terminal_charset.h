// What the terminal's character set lets the terminal presenter send: the block symbols and the
// status's middle dot and multiplication sign are UTF-8, which a terminal whose locale is not
// UTF-8 (LANG unset, LANG=C, a Latin-1 locale) shows as other characters or as '_'. Like tmux,
// less and ls, the presenter takes the locale's word for it.
//
// Usage:
//   const bool utf8 = LocaleIsUtf8();            // LC_ALL, else LC_CTYPE, else LANG
//   Send(utf8 ? status : AsciiText(status));      // "lintarshow - EGA 640x350 - paused - x2"
#pragma once

#include <string>

// Whether the character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG, as
// setlocale(LC_CTYPE, "") reads them) is UTF-8. The process's own locale is left as it is. A
// locale that is named but not installed is judged by its name ("en_US.UTF-8", "de_DE.utf8").
bool LocaleIsUtf8();

// The same question for a locale name as the environment would give it ("" = unset: C).
bool LocaleNameIsUtf8(const char* name);

// UTF-8 text in plain ASCII: the middle dot as '-', the multiplication sign as 'x', any other
// character outside ASCII (or a byte that is not UTF-8) as one '?'.
std::string AsciiText(const std::string& utf8);
