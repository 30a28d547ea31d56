#include "web/page_query.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// On the heap, not the stack: an address may be as long as the browser allows.
EM_JS(char*, page_query, (), {
  const q = location.search || "";
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  if (p) stringToUTF8(q, p, n);
  return p;
});

}  // namespace

std::string PageQuery() {
  char* raw = page_query();
  if (!raw) return std::string();
  std::string query(raw);
  std::free(raw);
  return query;
}
