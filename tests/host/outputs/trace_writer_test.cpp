/*
 * Compares trace output exactly, first as single formatted lines and then as the file left by a
 * whole run. The line tests build call records by hand and format them without a machine or a
 * file. The writer tests open a trace, feed it calls, and finish with an exit or by abandoning it,
 * then look at the file, the directory or the reported failure. The machine and the count of
 * output faults are shared between tests, so a test detaches its observer and resets the faults it
 * caused.
 */
#include "host/outputs/trace_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "displaykit/graphics/console.h"
#include "displaykit/graphics/graphics.h"
#include "host/host_test_files.h"
#include "host/process/output_faults.h"
#include "support/test_support.h"

namespace {

// The counts grow with the values, and they decide the shape of the line: no results leave out
// "ret", one is written as a bare number, and two, such as {3, 1}, as an array.
CallRecord Record(const char* op, std::initializer_list<int32_t> args,
                  std::initializer_list<int32_t> ret = {}) {
  CallRecord r;
  r.op = op;
  for (int32_t a : args) r.args[r.argCount++] = a;
  for (int32_t v : ret) r.ret[r.retCount++] = v;
  return r;
}

// The position counts places in the printed list, not in the numbers alone: {0, 50, 3} with the
// text at 2 prints as 0, 50, the text, 3.
CallRecord TextRecord(const char* op, std::initializer_list<int32_t> args, std::string_view text, int at) {
  CallRecord r = Record(op, args);
  r.text = text;
  r.textIndex = static_cast<int8_t>(at);
  return r;
}

// The formatted line carries no newline; in the file each line ends with one.
std::string Line(int64_t t, const CallRecord& r) {
  std::string out;
  FormatTraceLine(t, r, out);
  return out;
}

TEST(TraceLine, NumbersTextsAndResults) {
  struct Case {
    int64_t t;
    CallRecord call;
    const char* line;
  } cases[] = {
      {0, Record("DrawLine", {-32767, 0, 639, 32767}),
       R"({"t": 0, "op": "DrawLine", "args": [-32767, 0, 639, 32767]})"},
      {4000, Record("CloseGraphics", {}), R"({"t": 4000, "op": "CloseGraphics", "args": []})"},
      {0, Record("OpenGraphics", {0, 0}, {3, 1}),
       R"({"t": 0, "op": "OpenGraphics", "args": [0, 0], "ret": [3, 1]})"},
      {0, Record("OpenGraphics", {0, 0}, {-2, 0}),
       R"({"t": 0, "op": "OpenGraphics", "args": [0, 0], "ret": [-2, 0]})"},
      {7, Record("GraphicsError", {}, {0}), R"({"t": 7, "op": "GraphicsError", "args": [], "ret": 0})"},
      {0, Record("RegisterLinkedDriver", {1}, {-1}),
       R"({"t": 0, "op": "RegisterLinkedDriver", "args": [1], "ret": -1})"},
      {123456789012, Record("Pause", {2500}), R"({"t": 123456789012, "op": "Pause", "args": [2500]})"},
      {0, TextRecord("DrawText", {}, "   LINTAR   ", 0),
       R"({"t": 0, "op": "DrawText", "args": ["   LINTAR   "]})"},
      {0, TextRecord("ConsoleLine", {}, "", 0), R"({"t": 0, "op": "ConsoleLine", "args": [""]})"},
      {0, TextRecord("WritePanel", {0, 50, 3}, "x", 2),
       R"({"t": 0, "op": "WritePanel", "args": [0, 50, "x", 3]})"},
      // A text position past the numbers still writes the text, last.
      {0, TextRecord("Odd", {1}, "t", 5), R"({"t": 0, "op": "Odd", "args": [1, "t"]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.t, c.call), c.line);
}

TEST(TraceLine, TextsAreEscapedToValidJson) {
  struct Case {
    // A std::string with an explicit length keeps a zero byte inside the text; a plain literal
    // would end there.
    std::string text;
    const char* json;
  } cases[] = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"1\n2\t3", R"("1\n2\t3")"},
      {std::string("\x01\x1f\r", 3), R"("\u0001\u001F\u000D")"},
      {std::string("\0z", 2), R"("\u0000z")"},
      {"\x7f\x80\xe9\xff", R"("\u007F\u0080\u00E9\u00FF")"},
      {"(x,y) = 1.5/-2", R"("(x,y) = 1.5/-2")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(0, TextRecord("ConsoleLine", {}, c.text, 0)),
              std::string(R"({"t": 0, "op": "ConsoleLine", "args": [)") + c.json + "]}");
  }
}

// The writer on a live machine: calls in order with the time they were made, the exit line last,
// and nothing under the final name until the run is over.
TEST(TraceWriter, RecordsTheMachineCallsAndEndsWithExit) {
  ScratchDir dir;
  const std::string path = dir / "t.jsonl";
  // The screen is opened before the observer is attached, so opening it adds no line and the trace
  // starts at MovePen.
  OpenTestScreen(InstalledAdapter::Ega, AdapterKind::Ega, 1);
  TraceWriter trace;
  std::string error;
  ASSERT_TRUE(trace.Open(path, error)) << error;
  AttachObserver(&trace);
  MovePen(10, 50);
  SetTextFont(3, 0, 5);
  DrawText("A \"B\"");
  // A call is stamped with the time at which it starts: Pause itself is written at 0, and the line
  // after it at 4000.
  Pause(4000);
  WriteConsoleLine("done");
  EXPECT_EQ(ReadWholeFile(path), "");

  // The first exit closes the trace. The later call and the second exit with code 1 must add
  // nothing, so the last line keeps the code 0.
  trace.OnExit(machine, 0);
  trace.OnCall(machine, Record("Late", {}));  // nothing after the exit line
  trace.OnExit(machine, 1);
  DetachObserver(&trace);
  EXPECT_EQ(trace.Failure(), "");
  EXPECT_EQ(ReadWholeFile(path),
            "{\"t\": 0, \"op\": \"MovePen\", \"args\": [10, 50]}\n"
            "{\"t\": 0, \"op\": \"SetTextFont\", \"args\": [3, 0, 5]}\n"
            "{\"t\": 0, \"op\": \"DrawText\", \"args\": [\"A \\\"B\\\"\"]}\n"
            "{\"t\": 0, \"op\": \"Pause\", \"args\": [4000]}\n"
            "{\"t\": 4000, \"op\": \"ConsoleLine\", \"args\": [\"done\"]}\n"
            "{\"t\": 4000, \"op\": \"Exit\", \"args\": [0]}\n");
  // Just the final name may remain; a working file left beside it would fail here.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.jsonl"});
}

TEST(TraceWriter, AbandonedTraceLeavesNoFile) {
  ScratchDir dir;
  TraceWriter trace;
  std::string error;
  ASSERT_TRUE(trace.Open(dir / "t.jsonl", error)) << error;
  trace.OnCall(machine, Record("MovePen", {1, 2}));
  trace.Abandon();
  // An exit after abandoning must not bring the file back.
  trace.OnExit(machine, 0);
  EXPECT_TRUE(dir.Names().empty());
}

// On Linux /dev/full can be opened, but every write to it fails for lack of space, so Open
// succeeds and the error can only come later.
TEST(TraceWriter, WriteFailureIsReportedAtExit) {
  struct stat st {};
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  ResetOutputFaults();
  TraceWriter trace;
  std::string error;
  ASSERT_TRUE(trace.Open("/dev/full", error)) << error;
  // These lines come to more than 100,000 bytes, yet the whole run must count as one fault.
  for (int i = 0; i < 2000; ++i) trace.OnCall(machine, Record("DrawLine", {i, i, i, i}));
  trace.OnExit(machine, 0);
  EXPECT_EQ(trace.Failure(), "cannot write /dev/full: No space left on device");
  EXPECT_EQ(OutputFaultCount(), 1) << "the run ends with 74";
  ResetOutputFaults();  // and its stop: the next test must not end at its first step
}

}  // namespace
