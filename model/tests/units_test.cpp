// Delay texts and conversions between ms, cm and inches, frequency steps,
// and the read-back of edited texts.
#include <gtest/gtest.h>

#include <string>

#include "model/units.h"

namespace {

using namespace model;

// Checks the delay, frequency and value conversions against a configuration whose limits the
// expected numbers fix: 15 ms as the longest delay, 519 cm and 204 in as its distances, and 20 Hz
// to 20000 Hz on a 200-step logarithmic frequency grid. Distances are rounded half away from zero
// when shown but cut to whole units when typed, and each value is limited to its range before it
// is converted. The read-back tests also cover the empty result that marks a text without a
// number.
TEST(DelayText, ShowsEachUnit) {
    // 1 ms is 519 / 15 = 34.6 cm, shown as 35; in inches it is 204 / 15 = 13.6, shown as 14.
    EXPECT_EQ(formatDelayText(kDelayUnitCm, 1.0f), "35 cm");
    EXPECT_EQ(formatDelayText(kDelayUnitInch, 1.0f), "14 in");
    EXPECT_EQ(formatDelayText(kDelayUnitCm, 2.5f), "87 cm");  // 86.5 rounds up
    // 2.5 ms is exactly 34 in, so no rounding takes place.
    EXPECT_EQ(formatDelayText(kDelayUnitInch, 2.5f), "34 in");
    EXPECT_EQ(formatDelayText(kDelayUnitCm, 15.0f), "519 cm");
    EXPECT_EQ(formatDelayText(kDelayUnitInch, 15.0f), "204 in");
    EXPECT_EQ(formatDelayText(kDelayUnitMs, 15.0f), "15.000 ms");
    // Delays above the longest are limited to it before formatting, and negative ones are limited
    // to 0.
    EXPECT_EQ(formatDelayText(kDelayUnitMs, 20.0f), "15.000 ms");
    EXPECT_EQ(formatDelayText(kDelayUnitMs, -1.0f), "0.000 ms");
    EXPECT_EQ(formatDelayText(7, 1.25f), "1.250 ms");  // unknown units are ms
}

TEST(DelayQuantize, MovesToWholeUnits) {
    // 1 ms shows as 35 cm, and 35 cm converts back to 35 × 15 / 519 ms.
    EXPECT_NEAR(quantizeDelay(kDelayUnitCm, 1.0f), 35.0 * 15 / 519, 1e-5);
    EXPECT_NEAR(quantizeDelay(kDelayUnitInch, 1.0f), 14.0 * 15 / 204, 1e-5);
    EXPECT_FLOAT_EQ(quantizeDelay(kDelayUnitInch, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(quantizeDelay(kDelayUnitMs, 1.2345f), 1.2345f);
    // 99 ms is first limited to 15 ms, which is exactly 519 cm.
    EXPECT_FLOAT_EQ(quantizeDelay(kDelayUnitCm, 99.0f), 15.0f);
    // A quantised delay shows the same whole number again.
    for (float ms = 0.0f; ms <= 15.0f; ms += 0.37f) {
        // Quantising and formatting use the same product and rounding, so the shown number cannot
        // move.
        float q = quantizeDelay(kDelayUnitCm, ms);
        EXPECT_EQ(formatDelayText(kDelayUnitCm, q), formatDelayText(kDelayUnitCm, ms)) << ms;
    }
}

TEST(DelayFromTyped, LimitsAndConverts) {
    std::string text;
    // Typed distances are not rounded: 100 cm gives 100 × 15 / 519 ms, and 600 cm is cut to 519
    // cm, the full 15 ms.
    EXPECT_NEAR(delayFromUnitValue(kDelayUnitCm, 100.0f, &text), 2.89017, 1e-5);
    EXPECT_EQ(text, "100 cm");
    EXPECT_FLOAT_EQ(delayFromUnitValue(kDelayUnitCm, 600.0f, &text), 15.0f);
    EXPECT_EQ(text, "519 cm");
    // 13.9 in is truncated to 13 in, unlike the rounding used for display, and 13 × 15 / 204 =
    // 0.95588 ms.
    EXPECT_NEAR(delayFromUnitValue(kDelayUnitInch, 13.9f, &text), 0.95588, 1e-5);
    EXPECT_EQ(text, "13 in");
    EXPECT_FLOAT_EQ(delayFromUnitValue(kDelayUnitMs, 16.2f, &text), 15.0f);
    EXPECT_EQ(text, "15.000 ms");
    EXPECT_FLOAT_EQ(delayFromUnitValue(kDelayUnitMs, -3.0f, &text), 0.0f);
    EXPECT_EQ(text, "0.000 ms");
    EXPECT_FLOAT_EQ(delayFromUnitValue(kDelayUnitCm, 1e30f), 15.0f);  // no overflow on the cut
}

TEST(FrequencyStep, FollowsTheLogGrid) {
    // Each grid step is a factor of 10^(3/200), about 1.035, so the next point above 20 Hz is
    // 20.7, rounded to 21.
    EXPECT_EQ(stepFrequency(20, true), 21);
    // 21 Hz lies at index 1, whose point also rounds to 21, so the step goes on to index 3, which
    // is 22 Hz.
    EXPECT_EQ(stepFrequency(21, true), 22);
    EXPECT_EQ(stepFrequency(100, true), 101);
    EXPECT_EQ(stepFrequency(1000, true), 1026);
    // 1000 Hz lies at index 113.26, truncated to 113: up gives index 114 at 1026 Hz and down gives
    // index 112 at 957 Hz.
    EXPECT_EQ(stepFrequency(1000, false), 957);
    EXPECT_EQ(stepFrequency(100, false), 95);
    EXPECT_EQ(stepFrequency(19000, true), 19321);
    EXPECT_EQ(stepFrequency(19000, false), 18031);
    // At either end the index is held within 0 to 200, so the frequency stays at its limit.
    EXPECT_EQ(stepFrequency(20000, true), 20000);
    EXPECT_EQ(stepFrequency(20, false), 20);
}

TEST(FrequencyStep, WalksTheWholeRangeMonotonically) {
    int f = 20;
    int steps = 0;
    while (f < 20000 && steps < 1000) {
        int next = stepFrequency(f, true);
        ASSERT_GT(next, f);
        EXPECT_LE(next, f * 1.08 + 1);  // about 3.5 % per step, two at most
        f = next;
        ++steps;
    }
    EXPECT_EQ(f, 20000);
    // There are at most 200 grid steps, and low points that round to the same hertz are skipped,
    // which brings the count below that.
    EXPECT_GE(steps, 150);
    EXPECT_LE(steps, 200);
}

TEST(EditReadBack, TakesTheLeadingNumberAndLimits) {
    // The sign is removed before from_chars, which accepts no leading plus, and a minus is applied
    // to the result afterwards.
    EXPECT_EQ(leadingNumber("-3.5dB"), -3.5);
    EXPECT_EQ(leadingNumber("  120Hz"), 120.0);
    EXPECT_EQ(leadingNumber("+2 ms"), 2.0);
    EXPECT_EQ(leadingNumber(".5"), 0.5);
    // An out-of-range number with a negative exponent reads as 0; any other reads as the largest
    // double, which readBackValue limits, as 1e999 becomes 12.
    EXPECT_EQ(leadingNumber("1e-999"), 0.0);
    EXPECT_EQ(readBackValue("1e999dB", -20, 12), 12.0);
    EXPECT_EQ(readBackValue("-75", -60, 0), -60.0);
    // 7.25 lies above the range's top of 0, so it becomes 0.
    EXPECT_EQ(readBackValue("7.25dB", -60, 0), 0.0);
    EXPECT_EQ(readBackValue("-7.25dB", -60, 0), -7.25);
}

// A text without a number has no value: read as 0 it would be full level.
TEST(EditReadBack, ATextWithoutANumberHasNoValue) {
    // nan and inf parse but are not finite, so they are refused along with the rest.
    for (const char* text : {"dB", "", "   ", "abc", "-", "+", ".", "nan", "inf", "-x3"}) {
        EXPECT_EQ(leadingNumber(text), std::nullopt) << '"' << text << '"';
        EXPECT_EQ(readBackValue(text, -60, 0), std::nullopt) << '"' << text << '"';
    }
}

TEST(FrequencyText, HertzAndThousandsWithK) {
    // One digit after the k gives hundreds: 1k2 is 1 kHz plus 2 × 100 Hz.
    EXPECT_EQ(parseFrequencyText("1k2"), 1200);
    EXPECT_EQ(parseFrequencyText("2k5"), 2500);
    EXPECT_EQ(parseFrequencyText("3K"), 3000);
    // 1.2 is read first, and the k right after the number multiplies it by 1000.
    EXPECT_EQ(parseFrequencyText("1.2k"), 1200);
    EXPECT_EQ(parseFrequencyText("120"), 120);
    // Without a k the number is taken as hertz, and the unit text that follows is ignored.
    EXPECT_EQ(parseFrequencyText("120Hz"), 120);
    EXPECT_EQ(parseFrequencyText(" 30000"), 30000);
    EXPECT_EQ(parseFrequencyText("20k"), 20000);
    EXPECT_EQ(parseFrequencyText("1k25"), 1200);  // one digit of hundreds only
    // With no leading number there is nothing to scale, so k2 has no value.
    EXPECT_EQ(parseFrequencyText("k2"), std::nullopt);
    EXPECT_EQ(parseFrequencyText("Hz"), std::nullopt);
    EXPECT_EQ(parseFrequencyText(""), std::nullopt);
}

TEST(DelaySteps, OneWholeUnitInCentimetresAndInches) {
    // One centimetre is 15/519 ms and one inch is 15/204 ms.
    const float perCm = 15.0f / 519.0f;
    const float perInch = 15.0f / 204.0f;
    EXPECT_NEAR(stepDelay(kDelayUnitInch, 0.0f, true), perInch, 1e-6);
    // The step counts whole units, so 3 in stepped down gives 2 in.
    EXPECT_NEAR(stepDelay(kDelayUnitInch, 3 * perInch, false), 2 * perInch, 1e-6);
    EXPECT_NEAR(stepDelay(kDelayUnitCm, 0.0f, true), perCm, 1e-6);
    EXPECT_NEAR(stepDelay(kDelayUnitCm, 10 * perCm, true), 11 * perCm, 1e-6);
    // Limits: nothing below 0 or above the longest delay.
    EXPECT_EQ(stepDelay(kDelayUnitInch, 0.0f, false), 0.0f);
    EXPECT_NEAR(stepDelay(kDelayUnitCm, 15.0f, true), 15.0f, 1e-6);
    // Milliseconds keep their 21 us step.
    EXPECT_NEAR(stepDelay(kDelayUnitMs, 1.0f, true), 1.021f, 1e-6);
    // 10 us minus 21 us is limited to 0, and 14.990 ms plus 21 us is limited to 15 ms.
    EXPECT_NEAR(stepDelay(kDelayUnitMs, 0.010f, false), 0.0f, 1e-6);
    EXPECT_NEAR(stepDelay(kDelayUnitMs, 14.990f, true), 15.0f, 1e-6);
}

TEST(ValueTexts, ControlFormats) {
    EXPECT_EQ(formatFrequencyText(1000), "1000Hz");
    EXPECT_EQ(formatBandGainText(-3.45f), "-3.5");
    // Q has two decimals unless the configuration asks for three; the expected texts show it held
    // to a tenth and limited to 9.
    EXPECT_EQ(formatQText(1.4f), "1.40");
    EXPECT_EQ(formatQText(1.41f), "1.40");  // the tenth the amplifier keeps
    EXPECT_EQ(formatQText(12.0f), "9.00");
    // With whole trims the gain is truncated toward zero, so -12.7 dB becomes -12dB.
    EXPECT_EQ(formatTrimText(-12.7f), "-12dB");  // no fractional trims in this model
}

TEST(Utf8ToWide, DecodesAndReplacesMalformedInput) {
    EXPECT_EQ(utf8ToWide("Scene 1"), u"Scene 1");
    EXPECT_EQ(utf8ToWide("\xC3\xA9t\xC3\xA9"), u"\u00e9t\u00e9");
    EXPECT_EQ(utf8ToWide("\xE5\x9C\xBA\xE6\x99\xAF"), u"\u573a\u666f");
    // A code point above U+FFFF becomes a surrogate pair in UTF-16.
    EXPECT_EQ(utf8ToWide("\xF0\x9F\x8E\xB5"), u"\U0001F3B5");
    // A lead byte cut off at the end of the text becomes one U+FFFD.
    EXPECT_EQ(utf8ToWide("a\xC3"), u"a\uFFFD");
    // C0 AF is a complete two-byte sequence, so both bytes together become a single U+FFFD.
    EXPECT_EQ(utf8ToWide("\xC0\xAF"), u"\uFFFD");  // overlong
    // An embedded NUL is kept, because the view's size, not a terminator, sets the length.
    EXPECT_EQ(utf8ToWide(std::string_view("x\0y", 3)), std::u16string(u"x\0y", 3));
}

}  // namespace
