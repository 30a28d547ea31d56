// The values that both the command line (host/cli/options.cpp) and the page's URL parameters
// (web/page_params.cpp) take, spelled once: the names of the choices, each in the programs' own
// spelling and read in any case, and the range of the speed. Header only, so the page needs
// nothing of the command line's parser.
//
// Usage:
//   if (const InstalledAdapter* a = ChoiceNamed(AdapterChoices(), "Hercules")) ...  // any case
//   NameOfChoice(PhosphorChoices(), kPhosphorGreen)    // "green"
//   Listed(NamesOf(PhosphorChoices()))                 // "green, amber or white"
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "displaykit/graphics/adapters.h"
#include "host/run/decimal_number.h"

// Every value of a choice: the name a person types (in any case) and what it means.
template <typename T>
using ChoiceTable = std::vector<std::pair<std::string, T>>;

// --adapter, adapter=: by the names the rest of the system prints for them.
inline const ChoiceTable<InstalledAdapter>& AdapterChoices() {
  static const ChoiceTable<InstalledAdapter> table = [] {
    ChoiceTable<InstalledAdapter> t;
    for (InstalledAdapter a :
         {InstalledAdapter::Cga, InstalledAdapter::Ega, InstalledAdapter::Ega64, InstalledAdapter::Hercules,
          InstalledAdapter::Vga, InstalledAdapter::Mcga, InstalledAdapter::None}) {
      t.emplace_back(std::string(InstalledAdapterName(a)), a);
    }
    return t;
  }();
  return table;
}

// --phosphor, phosphor=.
inline const ChoiceTable<Rgb>& PhosphorChoices() {
  static const ChoiceTable<Rgb> table{
      {"green", kPhosphorGreen}, {"amber", kPhosphorAmber}, {"white", kPhosphorWhite}};
  return table;
}

// --speed, speed=.
inline constexpr NumberRange kSpeedRange{0.01, 10000, false};

// Whether two names are the same in any case (ASCII letters; other bytes as they are).
inline bool SameNameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value of the entry named `name`, in any case; null when the table has no such name.
template <typename T>
const T* ChoiceNamed(const ChoiceTable<T>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (SameNameInAnyCase(entry.first, name)) return &entry.second;
  }
  return nullptr;
}

// The table's name for a value (the first of them); the first entry's when no entry has it.
template <typename T>
const std::string& NameOfChoice(const ChoiceTable<T>& table, const T& value) {
  for (const auto& entry : table) {
    if (entry.second == value) return entry.first;
  }
  return table.front().first;
}

template <typename T>
std::vector<std::string> NamesOf(const ChoiceTable<T>& table) {
  std::vector<std::string> names;
  for (const auto& entry : table) names.push_back(entry.first);
  return names;
}

// "a, b or c"
inline std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}
