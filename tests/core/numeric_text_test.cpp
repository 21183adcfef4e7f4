#include "core/numeric_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

namespace corvane {
namespace {

// One table of texts: how the strict conversions read them (nullopt for a
// failure) and what the lenient reading gives.
struct ParseRow {
  // Becomes part of the test's name, so it must be unique in its table and made of letters, digits
  // or underscores.
  const char* name;
  const char* text;
  // Kept apart from the double because the ranges and the rounding differ: 3.4028236e38 fails as a
  // single and is a normal double.
  std::optional<float> single;
  std::optional<double> dbl;
  // Not compared for the DoubleOverflow row, where the test expects an exception; the 0 there is a
  // filler.
  double leading;
};

// Rows with two nullopt show where the readings part: the strict one refuses "1,5x" as a whole,
// the lenient one stops at the comma and gives 1.
const ParseRow kParseRows[] = {
    {"Whole", "88", 88.0f, 88.0, 88},
    {"BlanksAround", " 0.85 ", 0.85f, 0.85, 0.85},
    {"TrailingCrLf", "7.8\r\n", 7.8f, 7.8, 7.8},
    {"Empty", "", std::nullopt, std::nullopt, 0},
    {"LoneMinus", "-", std::nullopt, std::nullopt, 0},
    {"LonePoint", ".", std::nullopt, std::nullopt, 0},
    {"CommaAndLetter", "1,5x", std::nullopt, std::nullopt, 1},
    {"OnlyBlanks", "   ", std::nullopt, std::nullopt, 0},
    {"TrailingPoint", "5.", 5.0f, 5.0, 5},
    {"LeadingPoint", ".5", 0.5f, 0.5, 0.5},
    {"PlusSign", "+3", 3.0f, 3.0, 3},
    {"NegativeLeadingPoint", "-.25", -0.25f, -0.25, -0.25},
    {"Exponent", "1e-6", 1e-6f, 1e-6, 1e-6},
    {"UpperExponentWithSign", "2.5E+3", 2500.0f, 2500.0, 2500},
    {"ExponentWithoutDigits", "1e", std::nullopt, std::nullopt, 1},
    {"ExponentSignOnly", "1e-", std::nullopt, std::nullopt, 1},
    {"BlankBetweenDigits", "1 2", std::nullopt, std::nullopt, 12},
    {"SecondPoint", "1.2.3", std::nullopt, std::nullopt, 1.2},
    {"TrailingLetters", "12abc", std::nullopt, std::nullopt, 12},
    {"Letters", "abc", std::nullopt, std::nullopt, 0},
    {"Hexadecimal", "&H1F", std::nullopt, std::nullopt, 31},
    {"HexadecimalIs16BitSigned", "&HFFFF", std::nullopt, std::nullopt, -1},
    {"Octal", "&O17", std::nullopt, std::nullopt, 15},
    {"BasicDoubleExponent", "2d3", std::nullopt, std::nullopt, 2000},
    {"CarriageReturnEndsLeading", "4\r5", std::nullopt, std::nullopt, 4},
    {"TabInside", "1\t2", std::nullopt, std::nullopt, 12},
    // Beyond the largest finite single but not the largest double.
    {"SingleOverflow", "3.4028236e38", std::nullopt, 3.4028236e38, 3.4028236e38},
    {"LargestSingle", "3.4028235e38", FLT_MAX, 3.4028235e38, 3.4028235e38},
    {"DoubleOverflow", "1e999", std::nullopt, std::nullopt, 0},
    {"UnderflowIsZero", "1e-999", 0.0f, 0.0, 0},
    // The text lies just above the half-way point between 1 and the next
    // single; its nearest double is that half-way point itself, which would
    // round to even (1) a second time.
    {"NoDoubleRounding", "1.0000000596046448", std::bit_cast<float>(std::uint32_t{0x3F800001}),
     1.0000000596046448, 1.0000000596046448},
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in messages in place
// of its raw bytes.
void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }

class ParseTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseTest, StrictAndLenientReadings) {
  const ParseRow& row = GetParam();
  const auto single = ToSingle(row.text);
  // An ASSERT, because the comparison below dereferences the row's optional, which has to be
  // filled whenever the result is.
  ASSERT_EQ(single.has_value(), row.single.has_value());
  if (single) {
    // Compares bits, so a result one step away from the expected single fails, and so would a zero
    // of the wrong sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*single), std::bit_cast<std::uint32_t>(*row.single));
  }
  const auto dbl = ToDouble(row.text);
  ASSERT_EQ(dbl.has_value(), row.dbl.has_value());
  if (dbl) {
    EXPECT_EQ(*dbl, *row.dbl);
  }
  // The string_view makes this a comparison of characters; == on two const char pointers would
  // compare addresses. Renaming the row means changing this text too.
  if (std::string_view(row.name) == "DoubleOverflow") {
    EXPECT_THROW(LeadingValue(row.text), CalculationFailure);
  } else {
    EXPECT_EQ(LeadingValue(row.text), row.leading);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest, ::testing::ValuesIn(kParseRows),
                         [](const auto& info) { return std::string(info.param.name); });

// One table of numbers and the texts they are shown as.
struct FormatRow {
  const char* name;
  // Chooses the overload under test, and with it the precision: seven significant digits for a
  // single, fifteen for a double.
  bool isSingle;
  double value;  // a single row holds a value exactly representable as single
  const char* shortText;
  const char* twoDecimals;
  const char* whole;
};

// The rows sit around the places where the form changes. Singles go scientific at 1e7 and doubles
// at 1e15, and both do so below 0.0001. Pattern texts stay fixed, with zeros after the significant
// digits: 12345678 as a single shows 12345680. Halves are judged on the rounded decimal digits, so
// 2.675 gives 2.68, and 9.995 carries into 10.00.
const FormatRow kFormatRows[] = {
    {"SingleThreeEighths", true, 3.125, "3.125", "3.13", "3"},
    {"SingleTinyScientific", true, static_cast<double>(0.00001f), "1E-05", "0.00", "0"},
    {"SingleLargeScientific", true, 12345678.0, "1.234568E+07", "12345680.00", "12345680"},
    {"SingleSevenDigits", true, 1234567.0, "1234567", "1234567.00", "1234567"},
    {"SingleTenMillion", true, 1e7, "1E+07", "10000000.00", "10000000"},
    {"SingleRecurring", true, static_cast<double>(50.0f / 3.0f), "16.66667", "16.67", "17"},
    {"SingleEightyFiveHundredths", true, static_cast<double>(0.85f), "0.85", "0.85", "1"},
    {"SingleHalfUp", true, 0.5, "0.5", "0.50", "1"},
    {"SingleNegativeHalf", true, -0.5, "-0.5", "-0.50", "-1"},
    {"DoubleEightyFiveHundredths", false, 0.85, "0.85", "0.85", "1"},
    {"DoubleBinaryBelowHalf", false, 2.675, "2.675", "2.68", "3"},
    {"DoubleOneAndHalfCent", false, 1.005, "1.005", "1.01", "1"},
    {"DoubleEighth", false, 0.125, "0.125", "0.13", "0"},
    {"DoubleCarryIntoInteger", false, 9.995, "9.995", "10.00", "10"},
    {"DoubleThirteenAndHalf", false, 13.5, "13.5", "13.50", "14"},
    {"DoubleFourteenAndHalf", false, 14.5, "14.5", "14.50", "15"},
    {"DoubleZero", false, 0.0, "0", "0.00", "0"},
    {"DoubleNegativeZero", false, -0.0, "0", "0.00", "0"},
    {"DoubleTinyNegative", false, -0.004, "-0.004", "-0.00", "-0"},
    {"DoubleValleyVoltage", false, 93.64614, "93.64614", "93.65", "94"},
    {"DoubleWindingWidth", false, 3.9989999999999997, "3.999", "4.00", "4"},
    {"DoubleBuild", false, 0.8999999999999999, "0.9", "0.90", "1"},
    {"DoubleSmallFixed", false, 0.0001, "0.0001", "0.00", "0"},
    {"DoubleSmallScientific", false, 0.00001, "1E-05", "0.00", "0"},
    {"DoubleFifteenDigits", false, 123456789012345.0, "123456789012345", "123456789012345.00",
     "123456789012345"},
    {"DoubleLargeScientific", false, 1e15, "1E+15", "1000000000000000.00", "1000000000000000"},
    {"DoubleNegative", false, -7.0710678118654755, "-7.07106781186548", "-7.07", "-7"},
};

void PrintTo(const FormatRow& row, std::ostream* os) { *os << row.name; }

class FormatTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatTest, ShortAndPatternTexts) {
  const FormatRow& row = GetParam();
  if (row.isSingle) {
    // Loses nothing, since single rows hold values a float can represent; 0.85 is therefore
    // written in the table as the widened 0.85f and not as the double 0.85.
    const float v = static_cast<float>(row.value);
    EXPECT_EQ(ShortText(v), row.shortText);
    EXPECT_EQ(PatternText(v, Pattern::TwoDecimals), row.twoDecimals);
    EXPECT_EQ(PatternText(v, Pattern::Whole), row.whole);
  } else {
    EXPECT_EQ(ShortText(row.value), row.shortText);
    EXPECT_EQ(PatternText(row.value, Pattern::TwoDecimals), row.twoDecimals);
    EXPECT_EQ(PatternText(row.value, Pattern::Whole), row.whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatTest, ::testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The argument is spelled as std::int16_t because a bare 60 is an int and would not name the
// integer overload.
TEST(ShortTextTest, IntegersAreTheirDigits) {
  EXPECT_EQ(ShortText(std::int16_t{60}), "60");
  EXPECT_EQ(ShortText(std::int16_t{-5}), "-5");
}

// Takes infinity as a double through ShortText and a NaN as a single through PatternText, so both
// formatters and both kinds of non-finite value are met.
TEST(NumericTextTest, NonFiniteValuesNeverBecomeTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(ShortText(inf), CalculationFailure);
  EXPECT_THROW(PatternText(std::numeric_limits<float>::quiet_NaN(), Pattern::TwoDecimals),
               CalculationFailure);
}

TEST(NumericTextTest, LocaleDoesNotChangeTexts) {
  // Either locale will do, since both write a decimal comma. Without one of them the checks below
  // would pass and prove nothing, so the test is skipped.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  // EXPECT and not ASSERT from here on: a failed check must not leave the test before the locale
  // is set back.
  EXPECT_EQ(ToDouble("0.85"), 0.85);
  EXPECT_EQ(ShortText(0.85), "0.85");
  EXPECT_EQ(PatternText(2.675, Pattern::TwoDecimals), "2.68");
  EXPECT_EQ(LeadingValue("7.8\r\n"), 7.8);
  // The locale belongs to the whole process, so tests that run later would otherwise inherit the
  // decimal comma.
  std::setlocale(LC_ALL, "C");
}

struct RoundRow {
  const char* name;
  double value;
  // Empty when the value does not fit 32 bits and the call must throw.
  std::optional<std::int32_t> expected;
};

void PrintTo(const RoundRow& row, std::ostream* os) { *os << row.name; }

class RoundTest : public ::testing::TestWithParam<RoundRow> {};

// Needs the default rounding mode to hold: 2.5 and -2.5 go to 2 and -2, while 3.5 and 19.5 go up
// to 4 and 20.
TEST_P(RoundTest, HalvesToEven) {
  const RoundRow& row = GetParam();
  if (row.expected) {
    EXPECT_EQ(RoundToInt32(row.value), *row.expected);
  } else {
    EXPECT_THROW(RoundToInt32(row.value), CalculationFailure);
  }
}

// The rows at the limit show that the range applies after rounding: 2147483647.4 comes down to the
// largest integer, while 2147483647.5 is a tie that goes to the even 2147483648, one too many.
INSTANTIATE_TEST_SUITE_P(Values, RoundTest,
                         ::testing::Values(RoundRow{"TwoAndHalf", 2.5, 2}, RoundRow{"ThreeAndHalf", 3.5, 4},
                                           RoundRow{"MinusTwoAndHalf", -2.5, -2},
                                           RoundRow{"GaugeRow", 19.5, 20},
                                           RoundRow{"Largest", 2147483647.4, 2147483647},
                                           RoundRow{"TooLarge", 2147483647.5, std::nullopt},
                                           RoundRow{"TooSmall", -2147483649.0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
