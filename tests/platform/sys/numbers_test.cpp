/*
 * Tests the text conversions of numbers in sys. floatToText writes a double in general format with
 * at most 15 significant digits, a comma as the default decimal separator, and E notation from
 * 1E15 up and below 0,0001. parseFloat and parseInt read text back and throw ConversionError,
 * while the tryParse forms return a value that tests false instead. roundUp and roundDown round to
 * a count of decimals, and DecimalSum adds terms. The round-trip test ties writer and reader
 * together: written text must read back within 1e-14 relative and write the same text again.
 */
#include "platform/sys/numbers.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using sys::ConversionError;
using sys::DecimalSeparators;

TEST(Numbers, GeneralFormatWith15SignificantDigits) {
    EXPECT_EQ(sys::floatToText(0.1), "0,1");
    EXPECT_EQ(sys::floatToText(12.5), "12,5");
    EXPECT_EQ(sys::floatToText(100), "100");
    EXPECT_EQ(sys::floatToText(-0.125), "-0,125");
    EXPECT_EQ(sys::floatToText(0), "0");
    // Negative zero is written without a sign.
    EXPECT_EQ(sys::floatToText(-0.0), "0");
    // Only 15 significant digits are kept: the 16th digit of 1/3 is a 3 and rounds down, that of
    // 2/3 is a 6 and rounds up to ...667.
    EXPECT_EQ(sys::floatToText(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(sys::floatToText(2.0 / 3), "0,666666666666667");
    // In binary 0.1 + 0.2 lies a little above 0.3, but the difference is past the 15th digit, so
    // it prints as 0,3.
    EXPECT_EQ(sys::floatToText(0.1 + 0.2), "0,3");
    EXPECT_EQ(sys::floatToText(12345 * 1.5 * 0.0001), "1,85175");
    EXPECT_EQ(sys::floatToText(-1234.56), "-1234,56");
    EXPECT_EQ(sys::floatToText(12.5, '.'), "12.5");
}

TEST(Numbers, ExponentFormAt1E15AndBelow0001) {
    EXPECT_EQ(sys::floatToText(1e14), "100000000000000");
    EXPECT_EQ(sys::floatToText(999999999999999.0), "999999999999999");
    EXPECT_EQ(sys::floatToText(-999999999999999.0), "-999999999999999");
    EXPECT_EQ(sys::floatToText(1e15), "1E15");
    // The fixed or exponent choice is made after rounding, so a value just under 1E15 that rounds
    // to it is written in exponent form.
    EXPECT_EQ(sys::floatToText(999999999999999.9), "1E15"); // rounds up to 16 digits
    EXPECT_EQ(sys::floatToText(123456789012345678.0), "1,23456789012346E17");
    EXPECT_EQ(sys::floatToText(1e20), "1E20");
    EXPECT_EQ(sys::floatToText(-1.5e300), "-1,5E300");
    EXPECT_EQ(sys::floatToText(DBL_MAX), "1,79769313486232E308");
    EXPECT_EQ(sys::floatToText(0.0001), "0,0001");
    EXPECT_EQ(sys::floatToText(0.000123), "0,000123");
    // 0.00001 is below 0,0001, so it takes exponent form; the line after shows rounding can also
    // carry a value back into fixed form.
    EXPECT_EQ(sys::floatToText(0.00001), "1E-5");
    EXPECT_EQ(sys::floatToText(0.000099999999999999999), "0,0001"); // rounds up into fixed
    EXPECT_EQ(sys::floatToText(-1.5e-7), "-1,5E-7");
    EXPECT_EQ(sys::floatToText(std::numeric_limits<double>::denorm_min()), "4,94065645841247E-324");
    // NaN and infinities are written as NAN and INF, with the sign of a negative infinity kept.
    EXPECT_EQ(sys::floatToText(std::nan("")), "NAN");
    EXPECT_EQ(sys::floatToText(-HUGE_VAL), "-INF");
}

TEST(Numbers, TextReadsBackAsTheSameNumberTo15Digits) {
    for (const double x :
         {0.1, 1.0 / 3, -2.0 / 3, 12.5, 1e15, 1e-5, 123456.789, 1.5e-300, DBL_MAX / 10, 40242.75}) {
        const double back = sys::parseFloat(sys::floatToText(x));
        // The tolerance scales with the value, |x| × 1e-14; the second check requires the text
        // itself to be stable.
        EXPECT_NEAR(back, x, std::abs(x) * 1e-14) << x;
        EXPECT_EQ(sys::floatToText(back), sys::floatToText(x));
    }
}

TEST(Numbers, ParsesCommaAndPoint) {
    // By default either a comma or a point is accepted, with surrounding whitespace, a leading
    // sign, and an empty integer or fraction part.
    EXPECT_EQ(sys::parseFloat("12,5"), 12.5);
    EXPECT_EQ(sys::parseFloat("12.5"), 12.5);
    EXPECT_EQ(sys::parseFloat("  -0,125\t"), -0.125);
    EXPECT_EQ(sys::parseFloat("+3"), 3);
    EXPECT_EQ(sys::parseFloat(",5"), 0.5);
    EXPECT_EQ(sys::parseFloat("5,"), 5);
    EXPECT_EQ(sys::parseFloat("1E20"), 1e20);
    EXPECT_EQ(sys::parseFloat("1,5e-3"), 0.0015);
    EXPECT_EQ(sys::parseFloat("2.5E+2"), 250);
    // An exponent too small to represent gives 0, not an error, even when the exponent is at the
    // edge of the 64-bit range: -9223372036854775808 is -2^63, and shifting the fraction of 0,001
    // must not overflow the exponent.
    EXPECT_EQ(sys::parseFloat("1e-400"), 0);
    EXPECT_EQ(sys::parseFloat("0,00001e-320"), 0);
    EXPECT_EQ(sys::parseFloat("0e999999999999999999"), 0);
    EXPECT_EQ(sys::parseFloat("1e-9223372036854775808"), 0);
    EXPECT_EQ(sys::parseFloat("0,001e-9223372036854775807"), 0);
    EXPECT_EQ(sys::parseFloat("12,5", DecimalSeparators::CommaOnly), 12.5);
    // CommaOnly refuses the point as a decimal separator.
    EXPECT_FALSE(sys::tryParseFloat("12.5", DecimalSeparators::CommaOnly));

    // Rejected: empty text, thousands groupings, mixed separators, trailing units, incomplete
    // exponents, a lone sign or separator, hex, inf, nan, and values too large for a double, whose
    // exponents overflow where small ones only underflow.
    for (const char* text : {"",
                             "   ",
                             "abc",
                             "1 234,5",
                             "1.234,5",
                             "1,234.5",
                             "1,2,3",
                             "12,5 kg",
                             "1e",
                             "1e+",
                             "e5",
                             "-",
                             ",",
                             "+-1",
                             "1e400",
                             "-1e400",
                             "1e99999999999999999999",
                             "10e9223372036854775807",
                             "1e9223372036854775807",
                             "0x10",
                             "inf",
                             "nan",
                             "1..2"})
        EXPECT_FALSE(sys::tryParseFloat(text)) << text;
    try {
        sys::parseFloat("abc");
        FAIL();
    } catch (const ConversionError& e) {
        // The message quotes the text as given.
        EXPECT_STREQ(e.what(), "'abc' nem érvényes szám.");
    }
}

// parseInt accepts only whole numbers in the 32-bit signed range, with whitespace and a sign;
// leading zeros may push the text past ten digits.
TEST(Numbers, WholeNumbersWithinThe32BitRange) {
    EXPECT_EQ(sys::parseInt("123"), 123);
    EXPECT_EQ(sys::parseInt(" -7 "), -7);
    EXPECT_EQ(sys::parseInt("+42"), 42);
    EXPECT_EQ(sys::parseInt("2147483647"), 2147483647);
    EXPECT_EQ(sys::parseInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(sys::parseInt("000000000000100000"), 100000);
    // Out of range, decimal or exponent forms, misplaced signs and inner spaces all fail.
    for (const char* text : {"2147483648", "-2147483649", "99999999999", "12,5", "12.0", "1e3", "",
                             "-", "- 5", "+-5", "5-", "0x10", "12 3"})
        EXPECT_FALSE(sys::tryParseInt(text)) << text;
    try {
        sys::parseInt("12,5");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12,5' nem érvényes egész szám.");
    }
    EXPECT_EQ(sys::intToText(-2147483648LL), "-2147483648");
    EXPECT_EQ(sys::intToText(100001), "100001");
}

// roundUp and roundDown first remove the binary error of a value that is meant to be an exact
// decimal. For example, 13 / (0.0001 × 20000) is 13 / 2 = 6.5, and 1/3 × 100 rounds down to 33.33.
TEST(Numbers, DecimalRoundingIgnoresTheBinaryTraceOfAnExactDecimal) {
    EXPECT_EQ(sys::roundUp(64.4 * 27 * 0.01, 4), 17.388); // the plain ceiling gives 17,3881
    EXPECT_EQ(sys::floatToText(sys::roundUp(64.4 * 27 * 0.01, 4)), "17,388");
    EXPECT_EQ(sys::roundUp(2.0001, 3), 2.001);
    EXPECT_EQ(sys::roundUp(13 / (0.0001 * 20000), 3), 6.5);
    EXPECT_EQ(sys::roundDown(57.0 / 100 * 100, 2), 57); // the plain floor gives 56,99
    EXPECT_EQ(sys::roundDown(1.0 / 3 * 100, 2), 33.33);
    // Rounding -0.004 up to hundredths gives zero, and the result must be +0, not -0.
    EXPECT_EQ(sys::roundUp(-0.004, 2), 0);
    EXPECT_FALSE(std::signbit(sys::roundUp(-0.004, 2)));
    EXPECT_FALSE(std::signbit(sys::roundUp(0.0, 2)));
}

// Decimals summed exactly while they can be: finer terms joining later, a sum past the
// exact range, a quotient, and what cannot be summed.
TEST(Numbers, DecimalSumsAreExactUntilATermOrTheSumLeavesTheDecimals) {
    // Adds the terms in order into one DecimalSum and returns its total.
    const auto sum = [](std::initializer_list<double> terms) {
        sys::DecimalSum s;
        for (const double t : terms)
            s.add(t);
        return s.total();
    };
    sys::DecimalSum tenths;
    for (int i = 0; i < 100; ++i)
        tenths.add(0.1);
    // A hundred additions of 0.1 give exactly 10, where plain double addition drifts.
    EXPECT_EQ(tenths.total(), 10);
    EXPECT_EQ(sum({2.5, 0.35, 1.125, -0.1}), 3.875);
    EXPECT_EQ(sum({0.1, 0.2}), 0.3);
    EXPECT_FALSE(std::signbit(sum({-0.5, 0.5})));
    EXPECT_EQ(sum({9e17, 9e17, 0.5}), 1.8e18 + 0.5); // past 2^63 tenths: compensated
    // Thirds are not exact decimals, so the sum must equal plain double addition in the same
    // order.
    EXPECT_EQ(sum({1.0 / 3, 1.0 / 3, 0.25}), 1.0 / 3 + 1.0 / 3 + 0.25);
    // At 2e300 the added 0.25 falls below the precision of a double and vanishes.
    EXPECT_EQ(sum({1e300, 1e300, 0.25}), 2e300);
    // A NaN term makes the total NaN; an infinite term makes it infinite.
    EXPECT_TRUE(std::isnan(sum({1.5, std::nan(""), 2})));
    EXPECT_EQ(sum({1, std::numeric_limits<double>::infinity()}),
              std::numeric_limits<double>::infinity());
}

} // namespace
