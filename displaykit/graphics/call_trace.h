// Internal to the graphics library: reporting one call to the observers.
//
// Usage (inside an operation, after it took effect):
//   TraceCall("DrawLine", {x1, y1, x2, y2});
//   TraceCall("GraphicsError", {}, {code});
//   TraceTextCall("DrawText", {}, text, 0);
#pragma once

#include <initializer_list>

#include "displaykit/graphics/machine.h"

inline void TraceCall(const char* op, std::initializer_list<int32_t> args,
                      std::initializer_list<int32_t> ret = {}) {
  if (!Observed()) return;
  CallRecord r;
  r.op = op;
  for (int32_t a : args) {
    if (r.argCount < 6) r.args[r.argCount++] = a;
  }
  for (int32_t v : ret) {
    if (r.retCount < 2) r.ret[r.retCount++] = v;
  }
  NotifyCall(r);
}

// A call with one text argument at position textIndex among `args` (the text is not in args).
inline void TraceTextCall(const char* op, std::initializer_list<int32_t> args, std::string_view text,
                          int textIndex) {
  if (!Observed()) return;
  CallRecord r;
  r.op = op;
  for (int32_t a : args) {
    if (r.argCount < 6) r.args[r.argCount++] = a;
  }
  r.text = text;
  r.textIndex = static_cast<int8_t>(textIndex);
  NotifyCall(r);
}
