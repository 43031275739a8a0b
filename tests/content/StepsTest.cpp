/*
 * Checks how the words of a scenario step are judged and read. Check returns an empty string for a
 * word its kind accepts and a complaint otherwise, Args turns accepted words into numbers by
 * position, and ExpectNear compares a value with those words. The tests share no state, so they
 * can run in any order.
 */
#include "content/steps/Steps.h"

#include <gtest/gtest.h>

namespace {

using steps::Kind;

struct KindCase {
  Kind kind;
  const char* word;
  const char* wrong;  // a fragment of the complaint; empty when the word is valid
};

// The boundaries of each kind: what the runner reads must be exactly what the step gets.
TEST(StepsTest, ArgumentKindsAcceptExactlyTheirRange) {
  const KindCase cases[] = {
      {Kind::Integer, "2147483647", ""},
      {Kind::Integer, "-2147483648", ""},
      {Kind::Integer, "+7", ""},
      {Kind::Integer, "2147483648", "out of range"},
      {Kind::Integer, "-2147483649", "out of range"},
      {Kind::Integer, "99999999999999999999", "out of range"},
      {Kind::Integer, "1e3", "not a whole number"},
      {Kind::Integer, "0x10", "not a whole number"},
      {Kind::Integer, "", "not a whole number"},
      {Kind::Number, "-3.4e38", ""},
      {Kind::Number, "1e-40", ""},
      {Kind::Number, ".5", ""},
      {Kind::Number, "3.5e38", "out of range"},
      {Kind::Number, "nan", "not a number"},
      {Kind::Number, "-inf", "not a number"},
      {Kind::Number, "1,5", "not a number"},
      {Kind::Number, "+-1", "not a number"},
      {Kind::Seconds, "0", ""},
      {Kind::Seconds, "86400", ""},
      {Kind::Seconds, "86400.5", "too long"},
      {Kind::Seconds, "-0.1", "must not be negative"},
      {Kind::Duration, "999999999d", ""},
      {Kind::Duration, "1e9d", "not a duration"},
      {Kind::Time, "2026-02-30T08:00:00", "not a time"},
      {Kind::Text, "anything at all", ""},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string wrong = steps::Check(c.kind, c.word);
    // A valid word needs its own branch: an empty fragment is found at position 0 of any text, so
    // the search below would pass even if Check complained.
    if (*c.wrong == '\0') {
      EXPECT_EQ(wrong, "");
    } else {
      EXPECT_NE(wrong.find(c.wrong), std::string::npos) << wrong;
    }
  }
}

TEST(StepsTest, ValidWordsReadBackExactly) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it would come back as
  // 16777216 if integers were read through a float. Index 9 has no word and gives the fallback,
  // 3.0.
  steps::Args args({"2147483647", "16777217", "+0.25", "-2147483648"});
  EXPECT_EQ(args.integer(0), 2147483647);
  EXPECT_EQ(args.integer(1), 16777217);
  EXPECT_EQ(args.number(2), 0.25);
  EXPECT_EQ(args.integer(3), -2147483648LL);
  EXPECT_EQ(args.number(9, 3.0), 3.0);
}

// With one word the default tolerance applies: a gap of 0.00005 passes and 0.0002 fails. A second
// word replaces it, and only then does the message end in "within".
TEST(StepsTest, NearComparisonUsesTheGivenToleranceAndSaysBothValues) {
  std::string failure;
  EXPECT_TRUE(steps::ExpectNear("x", 0.50005, steps::Args({"0.5"}), 0, failure));
  EXPECT_FALSE(steps::ExpectNear("x", 0.5002, steps::Args({"0.5"}), 0, failure));
  EXPECT_EQ(failure, "x is 0.5002, expected 0.5");
  EXPECT_TRUE(steps::ExpectNear("x", 0.6, steps::Args({"0.5", "0.2"}), 0, failure));
  EXPECT_FALSE(steps::ExpectNear("x", 0.8, steps::Args({"0.5", "0.2"}), 0, failure));
  EXPECT_EQ(failure, "x is 0.8, expected 0.5 within 0.2");
}

}  // namespace
