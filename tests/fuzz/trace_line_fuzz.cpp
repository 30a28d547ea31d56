// libFuzzer target of the trace's line format: call records with any numbers, any text bytes and
// any text position. Every line must be one valid JSON object (a strict parser's verdict, which
// includes valid UTF-8), on one line, in plain ASCII, and say exactly what the record held: the
// numbers in order, the text with each byte as one code point, the results.
//
// Input: the operation (an index into the library's names), the counts, the text's position, the
// time, six arguments and two results, then the text: every byte left.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "displaykit/graphics/observer.h"
#include "host/outputs/trace_writer.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& line) {
  std::fprintf(stderr, "trace_line_fuzz: %s: %s\n", what, line.c_str());
  std::abort();
}

const char* const kOps[] = {"DrawText", "ConsoleLine", "Scene", "OpenGraphics", "Pause", "SaveImage", "Exit"};

// The code points of a UTF-8 string, each of which must be one byte (below 256).
bool BytesOf(const std::string& utf8, std::string& out) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      i += 2;
    } else {
      return false;  // three bytes or more: a code point of 0x800 or above, never a byte
    }
    if (cp > 0xFF) return false;
    out += static_cast<char>(cp);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  CallRecord call;
  call.op = kOps[in.U8() % (sizeof kOps / sizeof kOps[0])];
  call.argCount = static_cast<uint8_t>(in.U8() % 8);  // past the six slots too
  call.retCount = static_cast<uint8_t>(in.U8() % 4);
  call.textIndex = static_cast<int8_t>(in.U8());
  const int64_t t = static_cast<int64_t>(static_cast<uint32_t>(in.I32())) * 1000;
  for (int32_t& a : call.args) a = in.I32();
  for (int32_t& r : call.ret) r = in.I32();
  const std::string text(in.Rest());
  call.text = text;

  std::string line;
  FormatTraceLine(t, call, line);
  for (unsigned char c : line) {
    if (c < 0x20 || c >= 0x7F) Fault("a byte outside printable ASCII", line);
  }
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) Fault("not a JSON object", line);
  const size_t keys = call.retCount > 0 ? 4 : 3;
  if (j.size() != keys) Fault("wrong keys", line);
  if (!j.contains("t") || j["t"] != t) Fault("time", line);
  if (!j.contains("op") || j["op"] != call.op) Fault("op", line);
  if (!j.contains("args") || !j["args"].is_array()) Fault("args", line);

  const auto& args = j["args"];
  const size_t numbers = call.argCount < 6 ? call.argCount : 6;
  const bool hasText = call.textIndex >= 0;
  if (args.size() != numbers + (hasText ? 1 : 0)) Fault("argument count", line);
  size_t next = 0;
  bool textSeen = false;
  for (const auto& a : args) {
    if (a.is_string()) {
      std::string bytes;
      if (!hasText || textSeen || !BytesOf(a.get<std::string>(), bytes) || bytes != text) Fault("text", line);
      textSeen = true;
    } else if (!a.is_number_integer() || next >= numbers || a.get<int64_t>() != call.args[next++]) {
      Fault("numbers", line);
    }
  }
  if (hasText != textSeen || next != numbers) Fault("arguments lost", line);

  if (call.retCount > 0) {
    const auto& ret = j["ret"];
    if (call.retCount == 1) {
      if (ret != call.ret[0]) Fault("one result", line);
    } else if (!ret.is_array() || ret.size() != 2 || ret[0] != call.ret[0] || ret[1] != call.ret[1]) {
      Fault("two results", line);
    }
  }
  return 0;
}
