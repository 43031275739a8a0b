/*
 * Checks how dates, whole numbers and clock labels are written as text. A table feeds texts to the
 * date parser, and a date that reads is formatted back to the same characters, so parser and
 * formatter have to stay inverse.
 */
#include "rewards/Culture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono;

namespace {

struct DateCase {
  const char* text;
  bool reads;
};

class DateTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, OnlyTheInvariantFormReadsBack) {
  const DateCase& c = GetParam();
  auto date = rewards::ParseDate(c.text);
  // An assertion, so a failed parse ends the case before the empty optional is dereferenced below.
  ASSERT_EQ(date.has_value(), c.reads);
  if (c.reads) {
    EXPECT_EQ(rewards::FormatDate(*date), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DateTextTest,
    ::testing::Values(DateCase{"12/24/2026 10:00:00", true}, DateCase{"01/01/0001 00:00:00", true},
                      DateCase{"02/29/2028 23:59:59", true}, DateCase{"02/29/2027 10:00:00", false},
                      DateCase{"13/01/2026 10:00:00", false},
                      DateCase{"12/24/2026 24:00:00", false},
                      DateCase{"24.12.2026 10:00:00", false},
                      DateCase{"12/24/2026 10:00:00 PM", false}, DateCase{"", false}));

TEST(CultureTest, DatesCountFromTheEpochAndNumbersGroupByThousands) {
  // One day of 86400 seconds plus one second after the epoch.
  EXPECT_EQ(rewards::ParseDate("01/02/1970 00:00:01"), seconds(86401));
  EXPECT_EQ(rewards::FormatN0(0), "0");
  EXPECT_EQ(rewards::FormatN0(999), "999");
  EXPECT_EQ(rewards::FormatN0(1500), "1,500");
  EXPECT_EQ(rewards::FormatN0(-1234567), "-1,234,567");
  EXPECT_EQ(rewards::FormatClock(seconds(86399)), "23:59:59");
  EXPECT_EQ(rewards::FormatClock(seconds(30 * 3600 + 61)), "30:01:01") << "hours do not wrap";
  // A negative span is clamped to zero.
  EXPECT_EQ(rewards::FormatClock(seconds(-5)), "00:00:00");
}

}  // namespace
