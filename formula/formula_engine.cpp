// The formula engine: the language checked, then compiled and evaluated by muparser (the
// contract is in formula_engine.h). Natively this file is the module formula_engine.so.
#include "formula/formula_engine.h"

#include <muParser.h>

#include <math.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <string>

// The library's compiled form of a formula, its postfix code, taken over step for step so that an
// evaluation runs a loop of a few cases instead of the library's general one (which serves every
// operator it knows and costs as much as the sine it calls). Each step is the library's own: the
// same double operation on the same operands, the same function pointer, so the values are its
// values bit for bit. A code with anything else in it is left to the library.
// The parameters are read from the evaluation's arguments, which the library would read from its
// variables: the same values.
enum class StepKind : uint8_t { ParameterA, ParameterB, Number, Add, Subtract, Multiply, Divide, Power, Function, End };

struct Step {
  StepKind kind;
  double number;              // Number
  double (*function)(double); // Function: the callback the library calls
};

// Deep enough for any formula of kFormulaMaxLength characters (a push takes at least one).
inline constexpr int kMostSteps = 2 * kFormulaMaxLength + 2;
inline constexpr int kStackDepth = kFormulaMaxLength + 1;

// The parameters live beside the parser, which reads them through their addresses.
struct FormulaCode {
  mu::Parser parser;
  double a = 0.0;  // t, or x
  double b = 0.0;  // y
  int stepCount = 0;  // 0: the library evaluates
  Step steps[kMostSteps];
};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The signs, as functions of the operand; each function is the C library's.
double Negate(double a) { return -a; }
double Identity(double a) { return a; }

double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Tan(double a) { return std::tan(a); }
double Asin(double a) { return std::asin(a); }
double Acos(double a) { return std::acos(a); }
double Atan(double a) { return std::atan(a); }
double Sinh(double a) { return std::sinh(a); }
double Cosh(double a) { return std::cosh(a); }
double Tanh(double a) { return std::tanh(a); }
double Exp(double a) { return std::exp(a); }
double Ln(double a) { return std::log(a); }
double Log10(double a) { return std::log10(a); }
double Sqrt(double a) { return std::sqrt(a); }
double Abs(double a) { return std::fabs(a); }

struct NamedFunction {
  const char* name;
  double (*function)(double);
  // The C library's function that `function` only passes its argument to, which the engine's
  // steps call without the wrapper's two jumps; none where the wrapper is an instruction of its
  // own (sqrt, abs).
  double (*library)(double);
};

constexpr NamedFunction kFunctions[] = {
    {"sin", Sin, ::sin},       {"cos", Cos, ::cos},       {"tan", Tan, ::tan},
    {"asin", Asin, ::asin},    {"acos", Acos, ::acos},    {"atan", Atan, ::atan},
    {"sinh", Sinh, ::sinh},    {"cosh", Cosh, ::cosh},    {"tanh", Tanh, ::tanh},
    {"exp", Exp, ::exp},       {"ln", Ln, ::log},         {"log10", Log10, ::log10},
    {"sqrt", Sqrt, nullptr},   {"abs", Abs, nullptr},
};

// The function a step calls for the library's callback: the C library's own where the callback
// is a wrapper of it, so the same function and the same value.
double (*StepFunction(double (*callback)(double)))(double) {
  for (const NamedFunction& f : kFunctions) {
    if (f.function == callback && f.library) return f.library;
  }
  return callback;
}

bool IsFunctionName(std::string_view name) {
  for (const NamedFunction& f : kFunctions) {
    if (name == f.name) return true;
  }
  return false;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What may appear in a formula at all. Everything else the library knows (comparisons, the
// condition ?:, assignment, the comma of argument lists, strings) is refused here, before the
// library sees the text: it cannot switch some of those off by itself.
bool IsFormulaChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '^': case '(': case ')': case '.': case ' ': case '\t':
      return true;
    default:
      return IsNameChar(c);
  }
}

void SetReason(FormulaError& error, int16_t position, const char* format, std::string_view item = {}) {
  error.position = position;
  const std::string text(item.substr(0, 40));
  std::snprintf(error.reason, sizeof error.reason, format, text.c_str());
}

// The library reports some errors at the character after the token; the caret belongs under it.
int16_t TokenPosition(std::string_view text, int position, const std::string& token) {
  const int length = static_cast<int>(text.size());
  if (position < 0) position = 0;
  if (position > length) position = length;
  if (!token.empty() && text.substr(static_cast<size_t>(position), token.size()) != token) {
    const int before = position - static_cast<int>(token.size());
    if (before >= 0 && text.substr(static_cast<size_t>(before), token.size()) == token) position = before;
  }
  return static_cast<int16_t>(position);
}

// The library's error in the words of this system, at the place in the text it concerns.
void DescribeParserError(const mu::ParserError& e, std::string_view text, FormulaError& error) {
  const std::string token = e.GetToken();
  const int16_t end = static_cast<int16_t>(text.size());
  const int16_t at = TokenPosition(text, e.GetPos(), token);
  switch (e.GetCode()) {
    case mu::ecUNEXPECTED_EOF:
    case mu::ecMISSING_PARENS:
      SetReason(error, end, "unexpected end");
      return;
    case mu::ecUNASSIGNABLE_TOKEN: {
      // A word the parser could not place: a number it cannot read, a name it does not know, or a
      // function without its parenthesis.
      std::string_view word = std::string_view(text).substr(static_cast<size_t>(at));
      if (!word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '.')) {
        size_t n = 0;
        while (n < word.size() && (IsNameChar(word[n]) || word[n] == '.')) ++n;
        SetReason(error, at, "malformed number '%s'", word.substr(0, n));
      } else if (!word.empty() && IsNameChar(word[0])) {
        size_t n = 0;
        while (n < word.size() && IsNameChar(word[n])) ++n;
        const std::string_view name = word.substr(0, n);
        SetReason(error, at, IsFunctionName(name) ? "'%s' needs its argument in parentheses" : "unknown name '%s'",
                  name);
      } else {
        SetReason(error, at, "unexpected '%s'", word.substr(0, 1));
      }
      return;
    }
    case mu::ecUNEXPECTED_OPERATOR:
    case mu::ecUNEXPECTED_PARENS:
      SetReason(error, at, "unexpected '%s'", token);
      return;
    case mu::ecUNEXPECTED_VAL:
      SetReason(error, at, "unexpected number '%s' (an operator is missing)", token);
      return;
    case mu::ecUNEXPECTED_VAR:
      SetReason(error, at, "unexpected name '%s' (an operator is missing)", token);
      return;
    case mu::ecUNEXPECTED_FUN:
      SetReason(error, at, "unexpected function '%s' (an operator is missing)", token);
      return;
    case mu::ecTOO_FEW_PARAMS:
      SetReason(error, at, "'%s' needs an argument", token);
      return;
    case mu::ecEMPTY_EXPRESSION:
      SetReason(error, end, "formula expected");
      return;
    default:
      SetReason(error, at, "not understood");
      return;
  }
}

// The grammar of formulas on a parser that knows nothing else.
void DefineLanguage(FormulaCode& code, FormulaParameters parameters) {
  mu::Parser& p = code.parser;
  p.ClearFun();
  p.ClearConst();
  p.ClearOprt();
  p.ClearInfixOprt();
  p.ClearPostfixOprt();
  // The library's own + - * / ^, evaluated inside its loop rather than called: each is the one
  // double operation of its operands (^ is std::pow), with the usual precedence, ^ to the
  // right. Its other operators (comparisons, && ||, assignment, ?:) cannot be reached: their
  // characters are refused before the library sees the text.
  p.EnableBuiltInOprt(true);
  // The optimiser would fold and reorder (x*2*3 into x*6, x^2 into x*x): off.
  p.EnableOptimizer(false);
  constexpr bool kNoFolding = false;
  p.DefineInfixOprt("-", Negate, mu::prINFIX, kNoFolding);
  p.DefineInfixOprt("+", Identity, mu::prINFIX, kNoFolding);
  for (const NamedFunction& f : kFunctions) p.DefineFun(f.name, f.function, kNoFolding);
  p.DefineConst("pi", std::numbers::pi);
  p.DefineConst("e", std::numbers::e);
  switch (parameters) {
    case FormulaParameters::T:
      p.DefineVar("t", &code.a);
      break;
    case FormulaParameters::X:
      p.DefineVar("x", &code.a);
      break;
    case FormulaParameters::XY:
      p.DefineVar("x", &code.a);
      p.DefineVar("y", &code.b);
      break;
  }
}

// The library's postfix code as steps, or false (stepCount 0) when it holds a kind of token not
// taken over here or does not leave exactly one value.
bool TakeOverCode(FormulaCode& code) {
  code.stepCount = 0;
  const mu::ParserByteCode& byteCode = code.parser.GetByteCode();
  const mu::SToken* token = byteCode.GetBase();
  const size_t size = byteCode.GetSize();
  if (!token || size > static_cast<size_t>(kMostSteps)) return false;
  int depth = 0;
  for (size_t i = 0; i < size; ++i, ++token) {
    Step& step = code.steps[i];
    step = Step{};
    switch (token->Cmd) {
      case mu::cmVAR:
        if (token->Val.ptr != &code.a && token->Val.ptr != &code.b) return false;
        step.kind = token->Val.ptr == &code.a ? StepKind::ParameterA : StepKind::ParameterB;
        ++depth;
        break;
      case mu::cmVAL:
        step.kind = StepKind::Number;
        step.number = token->Val.data2;
        ++depth;
        break;
      case mu::cmADD: step.kind = StepKind::Add; --depth; break;
      case mu::cmSUB: step.kind = StepKind::Subtract; --depth; break;
      case mu::cmMUL: step.kind = StepKind::Multiply; --depth; break;
      case mu::cmDIV: step.kind = StepKind::Divide; --depth; break;
      case mu::cmPOW: step.kind = StepKind::Power; --depth; break;
      case mu::cmFUNC:
        if (token->Fun.argc != 1 || token->Fun.cb._pUserData != nullptr || depth < 1) return false;
        step.kind = StepKind::Function;
        step.function = StepFunction(reinterpret_cast<double (*)(double)>(token->Fun.cb._pRawFun));
        break;
      case mu::cmEND:
        if (depth != 1 || i + 1 != size) return false;
        step.kind = StepKind::End;
        code.stepCount = static_cast<int>(size);
        return true;
      default:
        return false;
    }
    if (depth < 1 || depth > kStackDepth) return false;
  }
  return false;
}

// The steps run as the library runs its code: a binary operator takes the two values on top,
// the lower one as its left operand. Inlined into the evaluation: a call of its own costs a tenth
// of a short formula. The top value stays in a register, which spares each step a store and a
// load of the memory stack on the way from the parameters to the function called.
__attribute__((always_inline)) inline double RunSteps(const FormulaCode& code, double a, double b) {
  // The values below the top; the first push puts the empty top's 0 in the bottom slot, never read.
  double below[kStackDepth];
  int under = -1;
  double top = 0.0;
  for (const Step* step = code.steps;; ++step) {
    switch (step->kind) {
      case StepKind::ParameterA: below[++under] = top; top = a; break;
      case StepKind::ParameterB: below[++under] = top; top = b; break;
      case StepKind::Number: below[++under] = top; top = step->number; break;
      case StepKind::Add: top = below[under--] + top; break;
      case StepKind::Subtract: top = below[under--] - top; break;
      case StepKind::Multiply: top = below[under--] * top; break;
      case StepKind::Divide: top = below[under--] / top; break;
      case StepKind::Power: top = std::pow(below[under--], top); break;
      case StepKind::Function: top = step->function(top); break;
      case StepKind::End: return top;
    }
  }
}

// Compiles into a new code record, or says why not. Runs with the traps held.
FormulaCode* Compile(std::string_view text, FormulaParameters parameters, FormulaError& error) {
  FormulaCode* code = nullptr;
  try {
    code = new FormulaCode;
    DefineLanguage(*code, parameters);
    code->parser.SetExpr(std::string(text));
    code->parser.Eval();  // the library compiles on the first evaluation
    TakeOverCode(*code);
    return code;
  } catch (const mu::ParserError& e) {
    DescribeParserError(e, text, error);
  } catch (...) {
    SetReason(error, 0, "cannot be compiled");
  }
  delete code;
  return nullptr;
}

FormulaCode* CompileChecked(std::string_view text, FormulaParameters parameters, FormulaError& error) {
  if (text.size() > static_cast<size_t>(kFormulaMaxLength)) {
    SetReason(error, kFormulaMaxLength, "longer than %s characters", std::to_string(kFormulaMaxLength));
    return nullptr;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsFormulaChar(c)) continue;
    const auto at = static_cast<int16_t>(i);
    if (c >= 0x21 && c <= 0x7e) {
      SetReason(error, at, "unexpected '%s'", text.substr(i, 1));
    } else {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      SetReason(error, at, "unexpected byte %s", byte);
    }
    return nullptr;
  }
  // Trailing blanks would put the end of an unfinished formula beyond its last character.
  size_t length = text.size();
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  const std::string_view trimmed = text.substr(0, length);
  if (trimmed.find_first_not_of(" \t") == std::string_view::npos) {
    SetReason(error, static_cast<int16_t>(text.size()), "formula expected");
    return nullptr;
  }

  std::fenv_t held;
  std::feholdexcept(&held);
  FormulaCode* code = Compile(trimmed, parameters, error);
  std::fesetenv(&held);
  return code;
}

// No exception leaves the module: the program has a C++ run-time of its own, which cannot catch
// what this one throws.
FormulaCode* EngineCompile(const char* text, size_t length, FormulaParameters parameters, FormulaError* error) {
  try {
    return CompileChecked(std::string_view(text, length), parameters, *error);
  } catch (...) {
    error->position = 0;
    std::snprintf(error->reason, sizeof error->reason, "out of memory");
    return nullptr;
  }
}

#if defined(__x86_64__)
// The traps held around one evaluation, as feholdexcept and fesetenv would, but switching only
// what has to change: those save and reload the whole x87 state, four times the cost of the
// evaluation itself. Every SSE trap is masked, and the SSE register comes back whole, so the
// flags raised inside are dropped. The x87 unit (which the C library's functions do not use
// here) is looked at only when the program has armed any of its traps: then they are masked,
// and its flags put back as they were if the evaluation raised any, since a flag left pending
// would fire at the next x87 instruction once they are armed again. With all its traps masked
// nothing of it can fire, and arming them clears its flags first, so its status word (two reads
// of it were half the cost of a hold) is left as it is.
struct HeldTraps {
  unsigned sse;
  uint16_t x87Control;
  uint16_t x87Status;
};

// Masks every trap, keeping what to put back. `clearSseFlags` also starts the masked SSE
// register with no flag, so that what a section raised can be told at its end.
inline HeldTraps MaskTraps(bool clearSseFlags) {
  HeldTraps h;
  asm volatile("stmxcsr %0" : "=m"(h.sse));
  asm volatile("fnstcw %0" : "=m"(h.x87Control));
  h.x87Status = 0;
  if ((h.x87Control & 0x3F) != 0x3F) asm volatile("fnstsw %0" : "=m"(h.x87Status));
  unsigned masked = h.sse | 0x1F80u;
  if (clearSseFlags) masked &= ~0x3Fu;
  // Loading a control register with a new value costs several times a short formula on some
  // processors (the x87 one most), the same value next to nothing: the traps masked already and
  // no flag to clear, it is not loaded at all.
  if (masked != h.sse) asm volatile("ldmxcsr %0" : : "m"(masked));
  if ((h.x87Control & 0x3F) != 0x3F) {
    const uint16_t x87Masked = h.x87Control | 0x3F;
    asm volatile("fldcw %0" : : "m"(x87Masked));
  }
  return h;
}

inline HeldTraps HoldTraps() { return MaskTraps(false); }

inline void ReleaseTraps(const HeldTraps& h) {
  if ((h.x87Control & 0x3F) != 0x3F) {
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    if ((status ^ h.x87Status) & 0xBF) {
      // The x87 environment: control, status and tag words first, 28 bytes in all.
      uint16_t env[14];
      asm volatile("fnstenv %0" : "=m"(env));
      env[0] = h.x87Control;
      env[2] = static_cast<uint16_t>((env[2] & ~0xBFu) | (h.x87Status & 0xBFu));
      asm volatile("fldenv %0" : : "m"(env));
    } else {
      asm volatile("fldcw %0" : : "m"(h.x87Control));
    }
  }
  // Loading the value the register holds already costs next to nothing; reading it first to
  // skip the load would cost more.
  asm volatile("ldmxcsr %0" : : "m"(h.sse));
}

// A hold over several evaluations.
inline HeldTraps HoldTrapsForSection() { return MaskTraps(true); }

// True when the section raised no flag whose trap was armed when it began.
inline bool ReleaseTrapsOfSection(const HeldTraps& h) {
  unsigned sse;
  uint16_t x87Status = 0;
  asm volatile("stmxcsr %0" : "=m"(sse));
  const unsigned sseArmed = ~(h.sse >> 7) & 0x3Fu;
  const unsigned x87Armed = ~static_cast<unsigned>(h.x87Control) & 0x3Fu;
  if (x87Armed != 0) asm volatile("fnstsw %0" : "=m"(x87Status));
  const unsigned x87Raised = static_cast<unsigned>(x87Status & ~h.x87Status) & 0x3Fu;
  ReleaseTraps(h);
  return (sse & sseArmed) == 0 && (x87Raised & x87Armed) == 0;
}

// The SSE register inside a section, whose traps are all masked: only its flags can differ.
using SectionFlags = unsigned;

inline SectionFlags ReadSectionFlags() {
  unsigned sse;
  asm volatile("stmxcsr %0" : "=m"(sse));
  return sse;
}

inline void RestoreSectionFlags(SectionFlags before) { asm volatile("ldmxcsr %0" : : "m"(before)); }
#else
struct HeldTraps {
  std::fenv_t env;
};

inline HeldTraps HoldTraps() {
  HeldTraps h;
  std::feholdexcept(&h.env);
  return h;
}

inline void ReleaseTraps(const HeldTraps& h) { std::fesetenv(&h.env); }

inline HeldTraps HoldTrapsForSection() { return HoldTraps(); }

inline bool ReleaseTrapsOfSection(const HeldTraps& h) {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
  const int armed = fegetexcept();
#else
  // Which traps were armed cannot be asked: any flag counts, which at worst costs the caller a
  // second pass.
  const int armed = FE_ALL_EXCEPT;
#endif
  ReleaseTraps(h);
  return (raised & armed) == 0;
}

using SectionFlags = std::fexcept_t;

inline SectionFlags ReadSectionFlags() {
  SectionFlags flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  return flags;
}

inline void RestoreSectionFlags(const SectionFlags& before) { std::fesetexceptflag(&before, FE_ALL_EXCEPT); }
#endif

// The value, computed with the traps already held by the caller. Inlined into the single
// evaluation, whose call of it costs as much as a short formula's steps.
__attribute__((always_inline)) inline double EvaluateCode(FormulaCode* code, double x, double y) {
  double value = kNaN;
  if (code->stepCount > 0) {
    value = RunSteps(*code, x, y);
  } else {
    code->a = x;
    code->b = y;
    try {
      value = code->parser.Eval();
    } catch (...) {
      value = kNaN;
    }
  }
  // One ordered comparison for both the limit and the values that are not finite (NaN meets
  // none), made before the traps return: with NaN it is an invalid operation.
  if (!(std::fabs(value) <= kFormulaValueLimit)) value = kNaN;
  return value;
}

// Inside a section the flags the evaluation itself raises (ln of a negative number, the limit's
// comparison with NaN) are dropped again, as a hold of its own would drop them: a formula with
// gaps would otherwise make every section it is in look faulty, and its caller compute it twice.
// Only the SSE flags: the C library's functions do not use the x87 unit here, and a flag raised
// there still makes the section unclean, which costs the caller time, never a value.
double EngineEvaluateHeld(FormulaCode* code, double x, double y) {
  if (!code) return kNaN;
  const SectionFlags before = ReadSectionFlags();
  const double value = EvaluateCode(code, x, y);
  RestoreSectionFlags(before);
  return value;
}

double EngineEvaluate(FormulaCode* code, double x, double y) {
  if (!code) return kNaN;
  // Held, not merely masked: the flags raised inside are dropped with the environment, so they
  // neither fire when the traps come back nor show up as the program's own.
  const HeldTraps held = HoldTraps();
  const double value = EvaluateCode(code, x, y);
  ReleaseTraps(held);
  return value;
}

static_assert(sizeof(HeldTraps) <= sizeof(FormulaTrapHold::state) &&
              alignof(HeldTraps) <= alignof(FormulaTrapHold));

void EngineHoldTraps(FormulaTrapHold* hold) {
  const HeldTraps held = HoldTrapsForSection();
  std::memcpy(hold->state, &held, sizeof held);
}

bool EngineReleaseTraps(const FormulaTrapHold* hold) {
  HeldTraps held;
  std::memcpy(&held, hold->state, sizeof held);
  return ReleaseTrapsOfSection(held);
}

void EngineRelease(FormulaCode* code) { delete code; }

constexpr FormulaEngine kEngine{kFormulaEngineAbi, EngineCompile, EngineEvaluate, EngineRelease,
                                EngineHoldTraps, EngineEvaluateHeld, EngineReleaseTraps};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FormulaEngine* tessolaverdine_formula_engine() {
  return &kEngine;
}
