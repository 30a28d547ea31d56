/*
 * Puts the emulated machine into a known state for a test and turns what it did into plain values
 * to compare: logged calls and rows of characters. OpenTestScreen builds on FreshMachine, then
 * registers the drivers and font before it opens graphics.
 */
#include "support/test_support.h"

#include <cfenv>

#include "displaykit/graphics/graphics.h"

void CallLog::OnCall(const Machine& m, const CallRecord& call) {
  LoggedCall c;
  c.t = m.timeMs;
  c.op = call.op;
  c.args.assign(call.args, call.args + call.argCount);
  if (call.textIndex >= 0) c.text = std::string(call.text);
  c.ret.assign(call.ret, call.ret + call.retCount);
  calls.push_back(std::move(c));
}

std::vector<LoggedCall> CallLog::Calls(const std::string& op) const {
  std::vector<LoggedCall> out;
  for (const auto& c : calls) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

void FreshMachine(InstalledAdapter adapter) {
  ResetMachine();
  machine.installed = adapter;
}

void OpenTestScreen(InstalledAdapter adapter, int16_t kind, int16_t mode) {
  FreshMachine(adapter);
  RegisterLinkedDriver(LinkedDriver::Cga);
  RegisterLinkedDriver(LinkedDriver::EgaVga);
  RegisterLinkedDriver(LinkedDriver::Herc);
  RegisterLinkedFont();
  OpenGraphics(kind, mode);
}

void WithArithmeticTraps(const std::function<void()>& f) {
  // Flags from earlier arithmetic are cleared before the traps go on, and those f leaves are
  // cleared once they are off.
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  f();
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

std::string ScreenRegion(int x, int y, int w, int h) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) {
      uint8_t v = PixelAt(col, row);
      // Only 0 gives a dot; 10 gives 'a', and 17, masked to its low four bits, gives '1'.
      out += v == 0 ? '.' : kDigits[v & 15];
    }
    out += '\n';
  }
  return out;
}
