// "Every key the help lists does what the help says", for an explorer: each entry of the table
// the help is made from, each of its keys, pressed as the last batch of a session of its own, with
// the entry's check held to the phases before and after it. Every entry must have its check and
// every check its entry, so a key added to the table without one fails, and a check left behind
// for a key taken out of it fails too.
//
// Usage:
//   const ListedKeyCase cases[] = {
//       {"Enter", [](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) { ... }},
//       OpensThePrompt("e", "the formula prompt"),
//   };
//   CheckEveryListedKey(kCurveExploreKeys, cases, [](const KeyPress& key, std::vector<ExplorePhase>& out) {
//     ExploreSession session({{Walk(0, 0, 40, 30)}, {{PressOf(key)}}});
//     ASSERT_EQ(RunCurveExplorer(false), 0);
//     out = std::move(session.phases);
//   });
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "displaykit/explore_keys.h"
#include "support/explore_session.h"

struct ListedKeyCase {
  const char* keys;  // as the help lists them
  std::function<void(const ExplorePhase& before, const ExplorePhase& after, const KeyPress& key)> check;
};

// Runs the explorer afresh with the key pressed in its last batch and hands back the session's
// phases; a fatal failure in it ends the whole check.
using PressListedKey = std::function<void(const KeyPress& key, std::vector<ExplorePhase>& phases)>;

// The check of the key that opens an explorer's prompt for a formula of the person's own.
inline ListedKeyCase OpensThePrompt(const char* keys, const char* prompt) {
  return {keys, [prompt](const ExplorePhase& before, const ExplorePhase& after, const KeyPress&) {
            EXPECT_FALSE(before.status.promptOpen);
            EXPECT_TRUE(after.status.promptOpen) << prompt;
          }};
}

inline ExploreEvent PressOf(const KeyPress& key) {
  ExploreEvent e;
  e.key = key;
  return e;
}

inline void CheckEveryListedKey(const ExploreKeyTable& table, std::span<const ListedKeyCase> cases,
                                const PressListedKey& press) {
  size_t checked = 0;
  for (const ExploreKey& entry : table) {
    const std::string label = ExploreKeyLabel(entry);
    SCOPED_TRACE(label);
    const ListedKeyCase* c = nullptr;
    for (const ListedKeyCase& k : cases) {
      if (label == k.keys) c = &k;
    }
    ASSERT_NE(c, nullptr) << "a listed key without its check";
    ++checked;
    for (const KeyPress& key : entry.keys) {
      if (key.key == Key::None) continue;
      SCOPED_TRACE(KeyLabel(key));
      std::vector<ExplorePhase> phases;
      press(key, phases);
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_GE(phases.size(), 2u);
      c->check(phases[phases.size() - 2], phases.back(), key);
    }
  }
  EXPECT_EQ(checked, cases.size()) << "a check for a key the help does not list";
}
