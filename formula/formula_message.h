// The words of a formula error as a person reads them: the reason and its place counted from 1,
// "unexpected end at 10", as the command line writes them after the option's name; shortened
// where a line on the screen is narrower.
//
// Usage:
//   FormulaError error;
//   if (!CompileDefinition(text, kind, d, error)) {
//     std::string words = FormulaErrorText(error, 40);   // "unknown name 't' at 9"
//   }
//
// To fit `width` characters the words give up, in this order and only as far as they must: a
// closing remark in parentheses ("(an operator is missing)"), the end of the quoted name or
// number (cut and marked "..."), then the end of the reason (at a blank where there is one). The
// place is kept to the last.
#pragma once

#include <cstddef>
#include <string>

#include "formula/formula.h"

std::string FormulaErrorText(const FormulaError& error, size_t width = std::string::npos);
