/*
 * Pins down which texts ReadDecimal takes as numbers and the exact reason it gives for those it
 * refuses. Each table row pairs a text with a NumberRange: low end, high end, and whether only
 * whole numbers will do. Accepted text sets the value, while refused text sets the reason and
 * leaves the value alone. The wording of ranges, which the reasons end with, is checked last.
 */
#include "host/run/decimal_number.h"

#include <gtest/gtest.h>

namespace {

// Both ends belong to the range: 0.01 and 10000 are accepted, 0.0099 and 10000.01 are not.
constexpr NumberRange kReal{0.01, 10000, false};
constexpr NumberRange kWhole{0, 1000, true};

TEST(ReadDecimal, PlainDecimalsWithinTheRange) {
  // A leading zero does not mean octal, so 010 is ten and 08 is valid. Whole means the value, not
  // the spelling: 2.000 passes where 2.5 fails.
  const struct {
    const char* text;
    NumberRange range;
    double want;
  } cases[] = {
      {"1", kReal, 1},        {"0.01", kReal, 0.01}, {"10000", kReal, 10000}, {"10000.000", kReal, 10000},
      {".5", kReal, 0.5},     {"5.", kReal, 5},      {"007.25", kReal, 7.25}, {"010", kWhole, 10},
      {"08", kWhole, 8},      {"0", kWhole, 0},      {"-0", kWhole, 0},       {"2.000", kWhole, 2},
      {"1000", kWhole, 1000},
  };
  for (const auto& c : cases) {
    // No row wants -1, so a success that stored nothing would show.
    double v = -1;
    std::string why;
    EXPECT_TRUE(ReadDecimal(c.text, c.range, v, why)) << c.text << ": " << why;
    EXPECT_EQ(v, c.want) << c.text;
  }
}

// Each thing a C library or a stream would have read as a number, and every way out of range.
TEST(ReadDecimal, EverythingElseIsRefusedWithWhatWasWanted) {
  // Form is judged before range, so -1 is out of range rather than not a number. A line break in
  // the text is quoted as a backslash and n.
  const struct {
    const char* text;
    NumberRange range;
    const char* why;
  } cases[] = {
      {"nan", kReal, "'nan' is not a number (0.01 to 10000)"},
      {"-nan", kReal, "'-nan' is not a number (0.01 to 10000)"},
      {"inf", kReal, "'inf' is not a number (0.01 to 10000)"},
      {"infinity", kReal, "'infinity' is not a number (0.01 to 10000)"},
      {"0x10", kReal, "'0x10' is not a number (0.01 to 10000)"},
      {"0x1p3", kReal, "'0x1p3' is not a number (0.01 to 10000)"},
      {"1e3", kReal, "'1e3' is not a number (0.01 to 10000)"},
      {"+4", kReal, "'+4' is not a number (0.01 to 10000)"},
      {" 4", kReal, "' 4' is not a number (0.01 to 10000)"},
      {"4 ", kReal, "'4 ' is not a number (0.01 to 10000)"},
      {"", kReal, "'' is not a number (0.01 to 10000)"},
      {".", kReal, "'.' is not a number (0.01 to 10000)"},
      {"-", kReal, "'-' is not a number (0.01 to 10000)"},
      {"1.2.3", kReal, "'1.2.3' is not a number (0.01 to 10000)"},
      {"1,5", kReal, "'1,5' is not a number (0.01 to 10000)"},
      {"fast", kReal, "'fast' is not a number (0.01 to 10000)"},
      {"0", kReal, "'0' is out of range (0.01 to 10000)"},
      {"0.0099", kReal, "'0.0099' is out of range (0.01 to 10000)"},
      {"10000.01", kReal, "'10000.01' is out of range (0.01 to 10000)"},
      {"-1", kReal, "'-1' is out of range (0.01 to 10000)"},
      {"2.5", kWhole, "'2.5' is not a whole number (0 to 1000)"},
      {"x", kWhole, "'x' is not a whole number (0 to 1000)"},
      {"1001", kWhole, "'1001' is out of range (0 to 1000)"},
      {"-1", kWhole, "'-1' is out of range (0 to 1000)"},
      {"9999999999999999999999999999999", kWhole,
       "'9999999999999999999999999999999' is out of range (0 to 1000)"},
      {"4\n", kWhole, "'4\\n' is not a whole number (0 to 1000)"},
  };
  for (const auto& c : cases) {
    double v = 42;
    std::string why;
    EXPECT_FALSE(ReadDecimal(c.text, c.range, v, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    EXPECT_EQ(v, 42) << c.text << ": the value is left alone";
  }
}

TEST(ReadDecimal, ANumberOfHundredsOfDigitsIsOutOfRange) {
  // 400 nines exceed the largest double, about 1.8e308, yet the reason must still be the range,
  // not the form.
  const std::string huge(400, '9');
  double v = 0;
  std::string why;
  EXPECT_FALSE(ReadDecimal(huge, NumberRange{0, 1e300, false}, v, why));
  EXPECT_NE(why.find("is out of range"), std::string::npos) << why;
}

TEST(RangeText, WholeEndsWithoutAFraction) {
  EXPECT_EQ(RangeText(kReal), "0.01 to 10000");
  // This is 2 to the 40th; six significant digits, a stream's default, would print 1.09951e+12
  // instead.
  EXPECT_EQ(RangeText(NumberRange{0, 1099511627776.0, true}), "0 to 1099511627776");
  EXPECT_EQ(NumberText(1.5), "1.5");
}

}  // namespace
