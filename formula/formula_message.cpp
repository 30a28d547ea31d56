#include "formula/formula_message.h"

#include <algorithm>

namespace {

constexpr const char* kCutMark = "...";
constexpr size_t kCutMarkLength = 3;

// The remark the reason closes with, " (...)", taken off; false when it has none.
bool DropRemark(std::string& reason) {
  if (reason.empty() || reason.back() != ')') return false;
  const size_t open = reason.rfind(" (");
  if (open == std::string::npos) return false;
  reason.erase(open);
  return true;
}

// The quoted item cut so that the reason is at most `length` long, keeping at least one of its
// characters before the mark; false when there is no item or it cannot be cut that far.
bool ShortenItem(std::string& reason, size_t length) {
  const size_t open = reason.find('\'');
  const size_t close = reason.rfind('\'');
  if (open == std::string::npos || close <= open + 1) return false;
  const size_t item = close - open - 1;
  const size_t rest = reason.size() - item;
  if (length < rest + 1 + kCutMarkLength || item <= 1 + kCutMarkLength) return false;
  const size_t keep = std::min(item, length - rest) - kCutMarkLength;
  reason.replace(open + 1, item, reason.substr(open + 1, keep) + kCutMark);
  return true;
}

// The reason cut to `length`, at a blank where it has one there, so that no word is left half.
void CutReason(std::string& reason, size_t length) {
  const bool midWord = length < reason.size() && reason[length] != ' ';
  reason.resize(length);
  if (midWord) {
    const size_t blank = reason.rfind(' ');
    if (blank != std::string::npos && blank > 0) reason.resize(blank);
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
}

}  // namespace

std::string FormulaErrorText(const FormulaError& error, size_t width) {
  if (error.outsideText) return std::string(error.reason).substr(0, width);
  const std::string place = " at " + std::to_string(error.position + 1);
  std::string reason = error.reason;
  auto fits = [&] { return reason.size() + place.size() <= width; };
  if (fits()) return reason + place;
  if (DropRemark(reason) && fits()) return reason + place;
  if (width > place.size() && ShortenItem(reason, width - place.size()) && fits()) return reason + place;
  if (width <= place.size()) return (reason + place).substr(0, width);
  CutReason(reason, width - place.size());
  return reason + place;
}
