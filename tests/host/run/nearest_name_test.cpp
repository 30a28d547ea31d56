/*
 * Checks the suggestion for a mistyped name: EditDistance on its own, then NearestName against a
 * list of options.
 */
#include "host/run/nearest_name.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kOptions{"--adapter", "--speed",        "--snapshots",    "--start-at",
                                        "--record",  "--record-scale", "--window-scale", "--cursor-delay",
                                        "-h",        "--help"};

// Swapped neighbours cost one, not two replacements. "kitten" to "sitting" takes three: k to s, e
// to i, and an added g.
TEST(EditDistance, CountsEachKindOfSlipOnce) {
  EXPECT_EQ(EditDistance("adapter", "adapter"), 0u);
  EXPECT_EQ(EditDistance("adaptor", "adapter"), 1u);   // replace
  EXPECT_EQ(EditDistance("adapterr", "adapter"), 1u);  // insert
  EXPECT_EQ(EditDistance("adpter", "adapter"), 1u);    // delete
  EXPECT_EQ(EditDistance("adatper", "adapter"), 1u);   // swap of neighbours
  EXPECT_EQ(EditDistance("ADAPTER", "adapter"), 0u);   // case
  EXPECT_EQ(EditDistance("", "abc"), 3u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
}

// An empty result means no suggestion. "--snap" is five letters short of "--snapshots" and is
// found as the beginning of just one name, while "--s" begins three. "-x" gets none although it is
// one replacement from "-h".
TEST(NearestName, TypingSlipsAndShortenedNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"--adaptor", "--adapter"},
      {"--Speed", "--speed"},
      {"--sped", "--speed"},
      {"-adapter", "--adapter"},
      {"--snap", "--snapshots"},
      {"--cursor-dealy", "--cursor-delay"},
      {"--window-scael", "--window-scale"},
      {"--bogus", ""},  // nothing near
      {"--s", ""},      // begins several names
      {"--record-sc", "--record-scale"},
      {"-x", ""},  // too short to guess from
      {"--", ""},
  };
  for (const auto& [typed, want] : cases) EXPECT_EQ(NearestName(typed, kOptions), want) << typed;
}

}  // namespace
