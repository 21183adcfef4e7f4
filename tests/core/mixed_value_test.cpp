/*
 * Checks the arithmetic, comparison, conversion and display rules of a value whose kind is chosen
 * at run time. Cases build operands through the named factories, combine them, and then check the
 * resulting kind as well as the number, because the kind decides how the next operation rounds or
 * fails. Results that can't be represented are expected as CalculationFailure, not as infinity or
 * a wrapped number. The tests share no state, so they can run in any order.
 */
#include "core/mixed_value.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/numeric_text.h"

namespace corvane {
namespace {

using Kind = MixedValue::Kind;

TEST(MixedValueTest, SumOfTwoTextsJoinsThem) {
  const MixedValue sum = MixedValue::Text("1") + MixedValue::Text("2");
  // ASSERT stops the test here on a wrong kind, before the accessor for that kind is used.
  ASSERT_EQ(sum.kind(), Kind::Text);
  EXPECT_EQ(sum.text(), "12");
  // Empty next to a text joins as no characters; next to a number it counts as zero.
  EXPECT_EQ((MixedValue::Text("1") + MixedValue()).text(), "1");
}

TEST(MixedValueTest, TextInOtherOperationsIsADouble) {
  const MixedValue product = MixedValue::Text("1") * MixedValue::Text("2");
  ASSERT_EQ(product.kind(), Kind::Double);
  EXPECT_EQ(product.dbl(), 2.0);
  const MixedValue sum = MixedValue::Text("1") + MixedValue::Integer(2);
  ASSERT_EQ(sum.kind(), Kind::Double);
  EXPECT_EQ(sum.dbl(), 3.0);
  // A text operand forces Double even against a Single, which would otherwise keep the result
  // Single.
  EXPECT_EQ((MixedValue::Text("54") / MixedValue::Single(4.0f)).kind(), Kind::Double);
}

TEST(MixedValueTest, SingleKindRulesRoundEveryStep) {
  const MixedValue s = MixedValue::Single(0.1f);
  const MixedValue plusEmpty = s + MixedValue();
  ASSERT_EQ(plusEmpty.kind(), Kind::Single);
  EXPECT_EQ(plusEmpty.single(), 0.1f);

  const MixedValue twice = MixedValue::Integer(2) * s;
  ASSERT_EQ(twice.kind(), Kind::Single);
  EXPECT_EQ(twice.single(), 0.2f);

  // 0.1f + 0.2f rounded to single differs from the double sum rounded once.
  const MixedValue chain = (s + MixedValue::Single(0.2f)) * MixedValue::Single(3.0f);
  // The operands are float so that the sum is rounded before the multiplication; double literals
  // here would round just once and could miss the last bit.
  const float expected = (0.1f + 0.2f) * 3.0f;
  EXPECT_EQ(chain.single(), expected);
}

TEST(MixedValueTest, IntegerKinds) {
  const MixedValue sum = MixedValue::Integer(2) + MixedValue::Integer(3);
  ASSERT_EQ(sum.kind(), Kind::Integer);
  EXPECT_EQ(sum.integer(), 5);
  // Division leaves the Integer kind, so 1 / 4 gives 0.25 and not a truncated 0.
  const MixedValue quotient = MixedValue::Integer(1) / MixedValue::Integer(4);
  ASSERT_EQ(quotient.kind(), Kind::Double);
  EXPECT_EQ(quotient.dbl(), 0.25);
  // The sum 60000 would fit in 32 bits, yet it fails: Integer has a narrower range and doesn't
  // widen on overflow.
  EXPECT_THROW(MixedValue::Integer(30000) + MixedValue::Integer(30000), CalculationFailure);
}

TEST(MixedValueTest, Failures) {
  EXPECT_THROW(MixedValue::Single(1.0f) / MixedValue(), CalculationFailure);
  EXPECT_THROW(MixedValue::Text("x") * MixedValue::Integer(2), CalculationFailure);
  EXPECT_THROW(Power(MixedValue::Double(-2.0), MixedValue::Double(0.5)), CalculationFailure);
  EXPECT_THROW(MixedValue::Double(1e308) * MixedValue::Double(10.0), CalculationFailure);
  // 3e39 is beyond a single but well within a double, so this fails only if the product stays
  // Single.
  EXPECT_THROW(MixedValue::Single(3e38f) * MixedValue::Single(10.0f), CalculationFailure);
  EXPECT_THROW(MixedValue::Double(3e9).toInt32(), CalculationFailure);
}

TEST(MixedValueTest, PowerIsAlwaysADouble) {
  // A negative base is accepted with a whole exponent; with 0.5 it has no real result and fails.
  const MixedValue square = Power(MixedValue::Single(-2.0f), MixedValue::Integer(2));
  ASSERT_EQ(square.kind(), Kind::Double);
  EXPECT_EQ(square.dbl(), 4.0);
  EXPECT_EQ(Power(MixedValue::Text("9"), MixedValue::Double(0.5)).dbl(), 3.0);
}

TEST(MixedValueTest, ComparisonAndLogic) {
  EXPECT_TRUE(Greater(MixedValue::Single(2.0f), MixedValue::Integer(1)).boolean());
  EXPECT_FALSE(Greater(MixedValue::Integer(1), MixedValue::Integer(1)).boolean());
  const MixedValue t = MixedValue::Boolean(true);
  const MixedValue f = MixedValue::Boolean(false);
  EXPECT_FALSE(And(t, f).boolean());
  EXPECT_TRUE(Or(t, f).boolean());
  // A boolean in arithmetic is -1 or 0.
  EXPECT_EQ((t + MixedValue::Integer(0)).integer(), -1);
}

TEST(MixedValueTest, Conversions) {
  EXPECT_EQ(MixedValue().toSingle(), 0.0f);
  EXPECT_EQ(MixedValue::Text("0.42").toSingle(), 0.42f);
  EXPECT_EQ(MixedValue::Double(0.1).toSingle(), 0.1f);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(MixedValue::Text("2.5").toInt32(), 2);
  EXPECT_EQ(MixedValue::Double(3.5).toInt32(), 4);
  EXPECT_EQ(MixedValue().toInt32(), 0);
  // An empty text isn't the empty value: the latter converts to 0, the former fails.
  EXPECT_THROW(MixedValue::Text("").toSingle(), CalculationFailure);
}

TEST(MixedValueTest, DisplayTextAndJoin) {
  EXPECT_EQ(MixedValue().displayText(), "");
  EXPECT_EQ(MixedValue::Text("54").displayText(), "54");
  EXPECT_EQ(MixedValue::Single(4.69f).displayText(), "4.69");
  EXPECT_EQ(MixedValue::Double(0.85).displayText(), "0.85");
  EXPECT_EQ(MixedValue::Integer(60).displayText(), "60");
  // Join turns the number into its display text and keeps both trailing spaces, where + would try
  // to read the text as a number.
  EXPECT_EQ(Join(MixedValue::Text("to  "), MixedValue::Single(4.69f)).text(), "to  4.69");
  EXPECT_EQ(Join(MixedValue(), MixedValue::Text("a")).text(), "a");
}

// Copying and moving between every pair of kinds leaves the source's kind
// and value, and Identical tells each kind's values apart.
TEST(MixedValueTest, AssignmentBetweenAllKindsKeepsKindAndValue) {
  // Entries must differ pairwise, since the loop expects Identical to hold just when i equals j.
  // The long text is there to need heap storage, the short one to fit inside the string object.
  const std::vector<MixedValue> all = {MixedValue(),
                                       MixedValue::Integer(-7),
                                       MixedValue::Single(-0.0f),
                                       MixedValue::Single(4.69f),
                                       MixedValue::Double(1e300),
                                       MixedValue::Text("a text longer than the small string buffer"),
                                       MixedValue::Text("63"),
                                       MixedValue::Boolean(true)};
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = 0; j < all.size(); ++j) {
      // Starting from all[i] makes the assignment replace a live value, such as a long text
      // overwritten by an Integer.
      MixedValue copied = all[i];
      copied = all[j];
      EXPECT_TRUE(Identical(copied, all[j])) << i << " <- " << j;
      MixedValue moved = all[i];
      // The elements of all are const, so a move needs this local copy; moving from all[j]
      // directly would copy.
      MixedValue source = all[j];
      moved = std::move(source);
      EXPECT_TRUE(Identical(moved, all[j])) << i << " <- moved " << j;
      EXPECT_EQ(Identical(all[i], all[j]), i == j) << i << " and " << j;
    }
  }
}

TEST(MinOfThreeTest, SmallestAsSingle) {
  // The comparison is numeric: ordered as texts, "100" would come before "4.69".
  const MixedValue m = MinOfThree(5.28f, 100.0f, 4.69f);
  ASSERT_EQ(m.kind(), Kind::Single);
  EXPECT_EQ(m.single(), 4.69f);
  EXPECT_EQ(m.displayText(), "4.69");
  EXPECT_EQ(MinOfThree(120.0f, 100.0f, 150.0f).displayText(), "100");
  EXPECT_EQ(MinOfThree(3.0f, 2.0f, 1.0f).single(), 1.0f);
}

}  // namespace
}  // namespace corvane
