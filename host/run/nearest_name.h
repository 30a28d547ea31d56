// The known name a mistyped one most likely meant, for "did you mean ...?" hints: the only name
// that begins with the typed one; else the closest by edit distance (insertions, deletions,
// substitutions and swaps of neighbours, letters compared without case), when it is close enough
// to be a typing slip; else nothing.
//
// Usage:
//   NearestName("--adaptor", {"--adapter", "--speed"})   // "--adapter"
//   NearestName("--bogus", {"--adapter", "--speed"})     // ""
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Distance between a and b: the fewest single-letter edits (insert, delete, replace, swap two
// neighbours) that turn one into the other, letters compared without case.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidate meant by typed, or "" when none is near enough. Close enough: at most a third
// of the typed name's letters (not counting leading dashes) differ, so a name of one or two
// letters is only ever completed, never guessed.
std::string NearestName(std::string_view typed, const std::vector<std::string>& candidates);
