/*
 * Reads a typed definition such as "y = sin(x)" and compiles the formula on its right side, or
 * both formulas of a parametric pair. CompileDefinition picks the expected names and parameters by
 * kind; CompileSide checks one part and hands what follows '=' to CompileFormula. Results gather
 * in a local record that replaces the caller's only when every part has compiled, so a failure
 * leaves the caller's definition as it was.
 */
#include "formula/formula_definition.h"

#include <cstdio>
#include <cstring>

namespace {

struct Side {
  const char* name;  // what the left side must say
  FormulaParameters parameters;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// Returns false so that a caller can fail in one statement; a format without %s ignores the empty
// item.
bool Fail(FormulaError& error, size_t position, const char* format, const char* item = "") {
  error.position = static_cast<int16_t>(position);
  std::snprintf(error.reason, sizeof error.reason, format, item);
  return false;
}

// One "name = formula" part of text, the formula ending at `end`; its label runs from the name to
// the last character before `end` that is not blank.
bool CompileSide(std::string_view text, size_t start, size_t end, const Side& side, Formula& formula,
                 char* label, FormulaError& error) {
  const size_t nameAt = SkipBlanks(text, start);
  const size_t nameLength = std::strlen(side.name);
  const std::string_view name(side.name, nameLength);
  // The name must stand as a whole word: "x2 = t" does not pass for "x", because '2' would
  // continue the name.
  const bool named = text.substr(nameAt, nameLength) == name &&
                     !(nameAt + nameLength < text.size() && IsNameChar(text[nameAt + nameLength]) &&
                       IsNameChar(name.back()));
  if (!named || nameAt >= end) return Fail(error, nameAt, "expected '%s ='", side.name);
  const size_t equalsAt = SkipBlanks(text, nameAt + nameLength);
  if (equalsAt >= end || text[equalsAt] != '=') return Fail(error, equalsAt, "expected '=' after '%s'", side.name);

  const size_t formulaAt = equalsAt + 1;
  if (!CompileFormula(text.substr(formulaAt, end - formulaAt), side.parameters, formula, error)) {
    // CompileFormula counts from the character after '='. In "y = sin(q)" that is index 3, so a
    // fault at its index 5 becomes 8, the q in the whole text.
    error.position = static_cast<int16_t>(error.position + formulaAt);
    return false;
  }
  size_t labelEnd = end;
  while (labelEnd > nameAt && IsBlank(text[labelEnd - 1])) --labelEnd;
  const std::string_view typed = text.substr(nameAt, labelEnd - nameAt);
  // The length check in CompileDefinition bounds this copy, so label needs room for
  // kFormulaMaxLength characters and the terminator.
  std::memcpy(label, typed.data(), typed.size());
  label[typed.size()] = '\0';
  return true;
}

}  // namespace

bool CompileDefinition(std::string_view text, DefinitionKind kind, FormulaDefinition& definition,
                       FormulaError& error) {
  // Checked first, as the positions cast to int16_t and the label copies rely on it. The place
  // reported is the first character too many, index 200.
  if (text.size() > static_cast<size_t>(kFormulaMaxLength)) {
    return Fail(error, static_cast<size_t>(kFormulaMaxLength), "longer than %s characters", "200");
  }
  FormulaDefinition d;
  switch (kind) {
    case DefinitionKind::Curve:
      if (!CompileSide(text, 0, text.size(), {"y", FormulaParameters::X}, d.formulas[0], d.labels[0], error)) {
        return false;
      }
      d.formulaCount = 1;
      break;
    case DefinitionKind::Polar:
      if (!CompileSide(text, 0, text.size(), {"r", FormulaParameters::T}, d.formulas[0], d.labels[0], error)) {
        return false;
      }
      d.formulaCount = 1;
      break;
    case DefinitionKind::Equation:
      if (!CompileSide(text, 0, text.size(), {"dy/dx", FormulaParameters::XY}, d.formulas[0], d.labels[0],
                       error)) {
        return false;
      }
      d.formulaCount = 1;
      break;
    case DefinitionKind::Parametric: {
      // The first semicolon divides the parts; a further one would go to CompileFormula with the y
      // side.
      const size_t semicolon = text.find(';');
      if (semicolon == std::string_view::npos) {
        // The first part alone may already be wrong: say so first.
        if (!CompileSide(text, 0, text.size(), {"x", FormulaParameters::T}, d.formulas[0], d.labels[0], error)) {
          return false;
        }
        // This part was compiled only to find its errors. Formula has no destructor, so its code
        // must be given back by hand before d goes away.
        ReleaseFormula(d.formulas[0]);
        return Fail(error, text.size(), "expected '; y = ...'");
      }
      if (!CompileSide(text, 0, semicolon, {"x", FormulaParameters::T}, d.formulas[0], d.labels[0], error)) {
        return false;
      }
      if (!CompileSide(text, semicolon + 1, text.size(), {"y", FormulaParameters::T}, d.formulas[1], d.labels[1],
                       error)) {
        // The x side has already compiled and would leak here.
        ReleaseFormula(d.formulas[0]);
        return false;
      }
      d.formulaCount = 2;
      break;
    }
  }
  // Code that definition still held is overwritten, not released, so the caller must release it
  // first unless a copy keeps it.
  definition = d;
  return true;
}

void ReleaseDefinition(FormulaDefinition& definition) {
  // Slots never filled hold a null code, which ReleaseFormula skips, so a second call is harmless.
  // Copies of the record share the code and must not be evaluated afterwards.
  for (Formula& f : definition.formulas) ReleaseFormula(f);
  definition.formulaCount = 0;
}
