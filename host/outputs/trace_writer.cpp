/*
 * Writes a run's calls to a file as one JSON object per line, closed by an "Exit" record. Open
 * starts the sink, OnCall formats each record into the reused line_ and passes it to Put, and
 * OnExit adds the last record and commits. Once done_ is set, by Abandon or OnExit, Put drops
 * whatever still arrives.
 */
#include "host/outputs/trace_writer.h"

#include <cstdio>
#include <new>

#include "displaykit/graphics/machine.h"
#include "host/process/output_faults.h"

namespace {

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

void FormatTraceLine(int64_t t, const CallRecord& call, std::string& out) {
  out += "{\"t\": ";
  out += std::to_string(t);
  out += ", \"op\": \"";
  out += call.op;
  out += "\", \"args\": [";
  const int argCount = call.argCount < 6 ? call.argCount : 6;
  const bool hasText = call.textIndex >= 0;
  const int total = argCount + (hasText ? 1 : 0);
  // A text position past the numbers puts the text last rather than losing it.
  const int textAt = hasText ? (call.textIndex < total ? call.textIndex : total - 1) : -1;
  // Advances only on numbers, so the text uses up no argument: args 7 and 9 with textIndex 1 give
  // 7, the text, 9.
  int numeric = 0;
  for (int i = 0; i < total; ++i) {
    if (i) out += ", ";
    if (i == textAt) {
      AppendJsonString(call.text, out);
    } else {
      out += std::to_string(call.args[numeric++]);
    }
  }
  out += ']';
  const int retCount = call.retCount < 2 ? call.retCount : 2;
  if (retCount > 0) {
    out += ", \"ret\": ";
    // One result is written as a bare number, two as an array; with none the "ret" key is left
    // out.
    if (retCount == 1) {
      out += std::to_string(call.ret[0]);
    } else {
      out += '[';
      for (int i = 0; i < retCount; ++i) {
        if (i) out += ", ";
        out += std::to_string(call.ret[i]);
      }
      out += ']';
    }
  }
  out += '}';
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
  done_ = false;
  failure_.clear();
  return sink_.Open(path, error);
}

void TraceWriter::Abandon() {
  sink_.Abandon();
  done_ = true;
}

void TraceWriter::Put(const std::string& line) {
  if (done_) return;
  sink_.Write(line.data(), line.size());
}

void TraceWriter::OnCall(const Machine& m, const CallRecord& call) {
  if (sink_.Failed() || !failure_.empty()) return;  // noted as an output fault; nothing more is written
  try {
    line_.clear();
    FormatTraceLine(m.timeMs, call, line_);
    line_ += '\n';
  } catch (const std::bad_alloc&) {
    // The trace would have a hole: it is given up, as a failed write gives it up.
    failure_ = "cannot write " + sink_.Path() + ": out of memory";
    NoteOutputFault(failure_);
    return;
  }
  Put(line_);
}

void TraceWriter::OnExit(const Machine& m, int code) {
  if (done_) return;
  CallRecord exitCall;
  exitCall.op = "Exit";
  exitCall.args[0] = code;
  exitCall.argCount = 1;
  // Must come before done_ is set, or Put would drop the exit line.
  OnCall(m, exitCall);
  done_ = true;
  // Covers running out of memory on the exit line too: an incomplete trace is abandoned, not
  // committed.
  if (!failure_.empty()) {
    sink_.Abandon();
    return;
  }
  if (!sink_.Commit(failure_)) {
    if (failure_.empty()) failure_ = sink_.Error();
  }
}
