/*
 * Picks a hint in two passes over the candidates: a unique prefix match wins outright, otherwise
 * the smallest edit distance within a limit set by the typed length. Both passes ignore case
 * through Lower.
 */
#include "host/run/nearest_name.h"

#include <algorithm>
#include <cctype>

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  // The optimal-string-alignment variant: three rows of the usual table suffice.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swap of neighbours costs one step from two rows up: "ab" to "ba" is 1, not 2.
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows: the finished one becomes previous, and current gets the oldest to
    // overwrite.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string NearestName(std::string_view typed, const std::vector<std::string>& candidates) {
  // With nothing but dashes find_first_not_of gives npos; the clamp then makes letters 0.
  const size_t dashes = std::min(typed.find_first_not_of('-'), typed.size());
  const size_t letters = typed.size() - dashes;
  if (letters == 0) return "";
  // A shortened name (--snap for --snapshots) that only one candidate begins with.
  const std::string* only = nullptr;
  size_t beginning = 0;
  for (const std::string& c : candidates) {
    if (StartsWithIgnoringCase(c, typed)) {
      only = &c;
      ++beginning;
    }
  }
  if (beginning == 1) return *only;
  // Rounds down: "--bogus" has five letters and allows one edit.
  const size_t allowed = letters / 3;
  const std::string* best = nullptr;
  size_t bestDistance = allowed + 1;
  for (const std::string& c : candidates) {
    const size_t d = EditDistance(typed, c);
    // Strictly less, so the earlier candidate wins a tie.
    if (d < bestDistance) {
      best = &c;
      bestDistance = d;
    }
  }
  return best ? *best : "";
}
