#include "formula/formula_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formula/formula_definition.h"

namespace {

FormulaError ErrorOf(const char* reason, int16_t position) {
  FormulaError e;
  e.position = position;
  std::snprintf(e.reason, sizeof e.reason, "%s", reason);
  return e;
}

// The command line's words, and what each width leaves of them.
TEST(FormulaErrorText, TheReasonAndThePlaceShortenedToTheWidth) {
  const struct {
    const char* reason;
    int16_t position;
    size_t width;
    const char* text;
  } cases[] = {
      {"unexpected end", 9, std::string::npos, "unexpected end at 10"},
      {"unexpected end", 9, 20, "unexpected end at 10"},
      {"unexpected name 'x' (an operator is missing)", 5, 80, "unexpected name 'x' (an operator is missing) at 6"},
      {"unexpected name 'x' (an operator is missing)", 5, 40, "unexpected name 'x' at 6"},
      {"unknown name 'abcdefghijklmnopqrstuvwxyz'", 4, 30, "unknown name 'abcdefg...' at 5"},
      {"unexpected function 'averyveryverylongname' (an operator is missing)", 99, 40,
       "unexpected function 'averyver...' at 100"},
      {"unknown name 'abcde'", 4, 20, "unknown name at 5"},  // no room for the name at all: the end cut
      {"longer than 200 characters", 200, 20, "longer than at 201"},
      {"unexpectedly", 0, 10, "unexp at 1"},  // one word: cut where it must be
      {"unexpected end", 9, 4, "unex"},  // not even the place fits
      {"unexpected end", 9, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reason << " / " << c.width);
    EXPECT_EQ(FormulaErrorText(ErrorOf(c.reason, c.position), c.width), c.text);
  }
}

// Every error the definitions give, at every width of a screen row: never wider than the row,
// and the place kept whenever the row has room for it.
TEST(FormulaErrorText, EveryErrorFitsEveryRowAndKeepsItsPlace) {
  const char* const texts[] = {"y = sin(x", "y = 2 3456789", "y = sin(x)cos(x)", "y = abcdefghijklmnopqrstuvwxyz0123456789",
                               "y = sin x", "y = 1e", "", "y = x ? 1 : 2", "y = sin()"};
  for (const char* text : texts) {
    FormulaDefinition d;
    FormulaError e;
    ASSERT_FALSE(CompileDefinition(text, DefinitionKind::Curve, d, e)) << text;
    const std::string place = " at " + std::to_string(e.position + 1);
    for (size_t width = 0; width <= 90; ++width) {
      const std::string words = FormulaErrorText(e, width);
      ASSERT_LE(words.size(), width) << text;
      if (width >= place.size() + 1) {
        ASSERT_GE(words.size(), place.size());
        EXPECT_EQ(words.substr(words.size() - place.size()), place) << text << " / " << width;
      }
    }
  }
}

}  // namespace
