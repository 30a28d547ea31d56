/*
 * Checks the double-to-16-bit conversions and the guarded Ln and SquareRoot. Good arguments are
 * compared in the test process; bad ones go through EXPECT_EXIT, because the call prints a
 * run-time error line and ends the process with code 205 or 207.
 */
#include "displaykit/graphics/realmath.h"

#include <gtest/gtest.h>

namespace {

TEST(RealMathTest, RoundTakesHalvesAwayFromZeroAndTruncDropsTheFraction) {
  const struct {
    double v;
    int16_t round, trunc;
  } cases[] = {
      {0.5, 1, 0},       {-0.5, -1, 0},          {1.4999999999999998, 1, 1}, {2.5, 3, 2},
      {-2.5, -3, -2},    {319.5, 320, 319},      {174.5, 175, 174},          {-0.0, 0, 0},
      {32767.4, 32767, 32767}, {-32768.4, -32768, -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round16(c.v), c.round) << c.v;
    EXPECT_EQ(Trunc16(c.v), c.trunc) << c.v;
  }
  // Truncation comes before the range matters: 32767.9 still fits as 32767, while 32768.0 in the
  // next test stops.
  EXPECT_EQ(Trunc16(32767.9), 32767);
}

TEST(RealMathTest, AConversionBeyond16BitsIsAnOverflowStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 32767.5 is the smallest tie that fails, since halves go away from zero and it becomes 32768.
  for (double v : {32767.5, -32768.5, 1e10, -1e300}) {
    EXPECT_EXIT(Round16(v), ::testing::ExitedWithCode(205), "^Run-time error 205: arithmetic overflow") << v;
  }
  for (double v : {32768.0, -32769.0}) {
    EXPECT_EXIT(Trunc16(v), ::testing::ExitedWithCode(205), "^Run-time error 205") << v;
  }
}

TEST(RealMathTest, LogarithmOfNonPositiveAndRootOfNegativeAreInvalidOperations) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DOUBLE_EQ(Ln(1.0), 0.0);
  EXPECT_DOUBLE_EQ(Ln(2.718281828459045), 1.0);
  EXPECT_DOUBLE_EQ(SquareRoot(0.0), 0.0);
  EXPECT_DOUBLE_EQ(SquareRoot(2.25), 1.5);
  for (double v : {0.0, -0.0, -1.0, -1e-300}) {
    EXPECT_EXIT(Ln(v), ::testing::ExitedWithCode(207), "^Run-time error 207: invalid floating point operation") << v;
  }
  EXPECT_EXIT(SquareRoot(-1e-300), ::testing::ExitedWithCode(207), "^Run-time error 207");
}

}  // namespace
