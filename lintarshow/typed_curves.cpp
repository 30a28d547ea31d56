#include "lintarshow/typed_curves.h"

#include <cstring>

#include "formula/formula_definition.h"

namespace lintarshow {

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first name of the text, after any blanks.
std::string_view FirstName(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  size_t end = at;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  return text.substr(at, end - at);
}

// The definition's formulas and labels after those the record holds already.
void Append(const FormulaDefinition& d, CurveFormulas& c) {
  for (int16_t i = 0; i < d.formulaCount; ++i) {
    c.formulas[c.formulaCount] = d.formulas[i];
    std::memcpy(c.labels[c.formulaCount], d.labels[i], sizeof c.labels[0]);
    ++c.formulaCount;
  }
}

// One curve of x, or two separated by ';' (the first ';': a second one is the second formula's
// error). The second part's errors are placed in the whole text.
bool CompileRectangular(std::string_view text, CurveFormulas& c, FormulaError& error) {
  const size_t semicolon = text.size() > static_cast<size_t>(kFormulaMaxLength) ? std::string_view::npos
                                                                                 : text.find(';');
  FormulaDefinition first;
  if (!CompileDefinition(text.substr(0, semicolon), DefinitionKind::Curve, first, error)) return false;
  Append(first, c);
  if (semicolon == std::string_view::npos) return true;
  FormulaDefinition second;
  if (!CompileDefinition(text.substr(semicolon + 1), DefinitionKind::Curve, second, error)) {
    ReleaseDefinition(first);
    error.position = static_cast<int16_t>(error.position + semicolon + 1);
    return false;
  }
  Append(second, c);
  return true;
}

}  // namespace

bool CompileTypedCurves(std::string_view text, CurveFormulas& curves, FormulaError& error) {
  const std::string_view name = FirstName(text);
  CurveFormulas c;
  c.kind = name == "r"   ? CurveFormulaKind::Polar
           : name == "x" ? CurveFormulaKind::Parametric
                         : CurveFormulaKind::Rectangular;
  if (c.kind == CurveFormulaKind::Rectangular) {
    if (!CompileRectangular(text, c, error)) return false;
  } else {
    FormulaDefinition d;
    const DefinitionKind kind = c.kind == CurveFormulaKind::Polar ? DefinitionKind::Polar : DefinitionKind::Parametric;
    if (!CompileDefinition(text, kind, d, error)) return false;
    Append(d, c);
  }
  c.sampling = DefaultSampling(c.kind);
  curves = c;
  return true;
}

}  // namespace lintarshow
