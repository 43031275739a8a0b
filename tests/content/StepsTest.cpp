/*
 * Checks the scenario steps without playing a scenario: how a word is judged against its argument
 * kind, how accepted words read back, how a near comparison words its failure, and how the step
 * table treats a name already taken. The first three work on plain values, while the registration
 * test needs the engine fixture because it registers the game's content.
 */
#include "content/steps/Steps.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "content/Content.h"
#include "support/EngineFixture.h"

namespace {

using steps::Kind;

struct KindCase {
  Kind kind;
  const char* word;
  const char* wrong;  // a fragment of the complaint; empty when the word is valid
};

// The boundaries of each kind: what the runner reads must be exactly what the step gets.
TEST(StepsTest, ArgumentKindsAcceptExactlyTheirRange) {
  // The integer rows sit on both sides of the 32-bit limits: 2147483647 passes and one more is out
  // of range. Numbers must fit a float, whose largest value is about 3.4028e38, so 3.4e38 passes
  // and 3.5e38 does not, while the tiny 1e-40 is accepted. Seconds end at one day, 24 x 3600 =
  // 86400.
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
    if (*c.wrong == '\0') {
      EXPECT_EQ(wrong, "");
    } else {
      EXPECT_NE(wrong.find(c.wrong), std::string::npos) << wrong;
    }
  }
}

TEST(StepsTest, ValidWordsReadBackExactly) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it would come back as
  // 16777216 if integers were read through one. 0.25 is exact in binary, which allows the plain
  // equality below.
  steps::Args args({"2147483647", "16777217", "+0.25", "-2147483648"});
  EXPECT_EQ(args.integer(0), 2147483647);
  EXPECT_EQ(args.integer(1), 16777217);
  EXPECT_EQ(args.number(2), 0.25);
  EXPECT_EQ(args.integer(3), -2147483648LL);
  // Index 9 lies past the four words, so the fallback is returned.
  EXPECT_EQ(args.number(9, 3.0), 3.0);
}

TEST(StepsTest, NearComparisonUsesTheGivenToleranceAndSaysBothValues) {
  std::string failure;
  // With no tolerance given, a difference of 0.00005 passes and 0.0002 fails. With 0.2 given, 0.6
  // is 0.1 away and passes, 0.8 is 0.3 away and fails, and the message then names the tolerance
  // too.
  EXPECT_TRUE(steps::ExpectNear("x", 0.50005, steps::Args({"0.5"}), 0, failure));
  EXPECT_FALSE(steps::ExpectNear("x", 0.5002, steps::Args({"0.5"}), 0, failure));
  EXPECT_EQ(failure, "x is 0.5002, expected 0.5");
  EXPECT_TRUE(steps::ExpectNear("x", 0.6, steps::Args({"0.5", "0.2"}), 0, failure));
  EXPECT_FALSE(steps::ExpectNear("x", 0.8, steps::Args({"0.5", "0.2"}), 0, failure));
  EXPECT_EQ(failure, "x is 0.8, expected 0.5 within 0.2");
}

class StepRegistrationTest : public testing_support::EngineFixture {};

steps::Step Probe(const char* name) {
  return {name, {}, "a probe", [](steps::Play&, const steps::Args&, std::string&) { return true; }};
}

// Two subsystems defining one step would otherwise lose one of them without a word.
TEST_F(StepRegistrationTest, ATakenNameIsRefusedAndTheTableAddsNothing) {
  content::RegisterGameContent();
  content::RegisterGameContent();  // every game registers the content; the steps stay as they are
  const steps::Step* wait = steps::Find("wait");
  ASSERT_TRUE(wait);
  // A copy, so that the last check compares against the text as it was before the refused tables.
  const std::string waitHelp = wait->help;
  const std::size_t count = steps::All().size();

  struct Case {
    std::vector<const char*> names;
    const char* taken;
  };
  const Case cases[] = {
      {{"wait"}, "wait"},                          // a game step
      {{"probe-a", "probe-a"}, "probe-a"},         // twice in one table
      {{"probe-b", "press", "probe-c"}, "press"},  // a new step beside a taken one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    std::vector<steps::Step> table;
    for (const char* name : c.names) table.push_back(Probe(name));
    try {
      // The call must throw; the line after it is reached only if the table was accepted.
      steps::Register(std::move(table));
      ADD_FAILURE() << "registered";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("step '") + c.taken + "' is registered twice");
    }
  }
  // The third table puts probe-b before the taken name, so adding steps one by one until the clash
  // would leave it behind and raise the count.
  EXPECT_EQ(steps::All().size(), count);
  EXPECT_FALSE(steps::Find("probe-b"));
  EXPECT_EQ(steps::Find("wait")->help, waitHelp);
}

}  // namespace
