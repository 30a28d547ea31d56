// Formulas that a person types: compiled once by the expression library (muparser), then
// evaluated as a function of one parameter (t, or x) or of two (x and y).
//
// Usage:
//   Formula f;
//   FormulaError error;
//   if (!CompileFormula("sin(4*x)", FormulaParameters::X, f, error)) {
//     // error.position: 0-based index into the text; error.reason: "unknown name 't'", ...
//   }
//   double y = EvaluateFormula(f, 0.5);        // NaN where the value is of no use to a plot
//   ReleaseFormula(f);
//
// The language, and nothing else: decimal numbers (1, 0.5, .5, 2e-3), the parameters, the
// constants pi and e, the binary operators + - * / ^, the signs - and +, parentheses, and the
// functions sin cos tan asin acos atan sinh cosh tanh exp ln log10 sqrt abs of one argument.
// ^ binds tightest and to the right (2^3^2 is 2^9), then the signs with * and / (-2^2 is -4),
// then + and -. No other name, no assignment, comparison, condition or comma; a text longer
// than kFormulaMaxLength characters is refused.
//
// Evaluation is plain IEEE double arithmetic in the order written: every operator is one double
// operation of its operands, every function the C library's (std::sin, std::log for ln, std::pow
// for ^), numbers are the nearest doubles to their decimals, and the library's optimiser is off,
// so nothing is folded together or reordered. A formula that mirrors a built-in curve therefore
// gives that curve's values bit for bit ("sin(6*t)" is std::sin(6.0 * t)).
//
// Evaluation never traps: the floating-point traps that the host arms for the programs' own
// arithmetic are held for the duration of each call. A result that is not finite, or whose
// magnitude exceeds kFormulaValueLimit, comes back as NaN: the plotters take it as a gap, and no
// arithmetic they do on the values that pass can overflow. The language has no loop and no way
// to name a file, a command or the network; the time of one evaluation is bounded by the length
// of the formula.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int16_t kFormulaMaxLength = 200;
inline constexpr double kFormulaValueLimit = 1e100;

// Which parameters a formula may name.
enum class FormulaParameters : int16_t {
  T,   // t: polar and parametric curves
  X,   // x: a curve y = f(x)
  XY,  // x and y: the right-hand side of dy/dx = f(x, y)
};

// The compiled expression; only the formula module sees inside it.
struct FormulaCode;

struct Formula {
  FormulaCode* code = nullptr;  // none until compiled; shared by copies of the record
  FormulaParameters parameters = FormulaParameters::T;
};

struct FormulaError {
  int16_t position = 0;  // 0-based index into the text; the text's length for its end
  char reason[512] = {};  // "unexpected end", "unknown name 't'", ...
  bool outsideText = false;  // the fault lies in this installation, not in the text: no place
};

// Compiles the whole text into `formula`, which should hold no code (fresh, or released): any
// code it held is not given back, as copies of the record may still use it. On failure
// `formula` is left as it was and `error` says where and why.
bool CompileFormula(std::string_view text, FormulaParameters parameters, Formula& formula, FormulaError& error);

// The value at t (or x), and at (x, y). A formula of one parameter ignores y; one of x and y
// called with one argument takes y as 0. NaN for a formula never compiled.
double EvaluateFormula(const Formula& formula, double a);
double EvaluateFormula(const Formula& formula, double x, double y);

// Several evaluations under one hold of the traps, which costs less than a hold for each:
//   HoldFormulaTraps();
//   ... EvaluateFormula(f, x, y) ... (and the caller's own arithmetic between them)
//   if (!ReleaseFormulaTraps()) { ... the same section again, unheld ... }
// Between the two every trap is masked, the caller's arithmetic included, and the flags raised
// are dropped at the release. ReleaseFormulaTraps is false when the caller's own arithmetic raised
// a flag whose trap was armed at the hold (a formula's own, on the way to a gap, does not count;
// in the x87 unit, which the C library's functions do not use here, any does): that arithmetic
// may then have faulted where an unheld run would have stopped, so a section that changes
// nothing but its locals is computed again without the hold (giving the same values, or the
// stop). Holds do not nest; without an engine (no formula compiled yet) they hold nothing and
// the release is true.
void HoldFormulaTraps();
bool ReleaseFormulaTraps();

// Gives the compiled expression back; the record then holds none. Copies of the record that
// still refer to it must not be evaluated afterwards.
void ReleaseFormula(Formula& formula);
