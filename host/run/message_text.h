// Outside text shown inside a one-line message: control bytes escaped (\n, \t, \x1b), so a value
// typed with a newline or an escape sequence can neither break the line nor drive the terminal.
//
// Usage:
//   "unknown option " + Escaped(word)            // --ad\napter
//   Quoted(value) + " is not a number"           // 'fast' is not a number
#pragma once

#include <string>
#include <string_view>

std::string Escaped(std::string_view text);

// Escaped(text) between single quotes.
std::string Quoted(std::string_view text);
