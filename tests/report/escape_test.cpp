// The page's numbers and text: the fast paths write what the plain ones wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "report/escape.h"

namespace quillory::report_text {
namespace {

std::string tenths(double value) {
    std::string out;
    appendTenths(out, value);
    return out;
}

// What the page wrote before: the library's rounding, then printf.
std::string tenthsByPrintf(double value) {
    const long long t = std::llround(value * 10);
    char text[40];
    // The sign is printed from t itself, because for t from -9 to -1 the quotient t / 10 is 0 and
    // would lose it: -5 tenths must come out as -0.5.
    if (t % 10 == 0)
        std::snprintf(text, sizeof text, "%s%lld", t < 0 ? "-" : "", std::llabs(t / 10));
    else
        std::snprintf(text, sizeof text, "%s%lld.%lld", t < 0 ? "-" : "", std::llabs(t / 10),
                      std::llabs(t % 10));
    return text;
}

TEST(ReportNumbers, TenthsRoundHalvesAwayFromZeroAndKeepTheSignOfSmallNegatives) {
    // The last row is the double just below 0.05. Times ten it is 0.49999999999999994, and adding
    // 0.5 to that gives exactly 1.0, so rounding by floor(x + 0.5) would print 0.1 here.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.04, "0"},
        {0.05, "0.1"},
        {-0.05, "-0.1"},
        {-0.04, "0"},
        {-0.5, "-0.5"},
        {12.25, "12.3"},
        {-12.25, "-12.3"},
        {1474.95, "1475"},
        {99.99, "100"},
        {1e15, "1000000000000000"},
        {0.049999999999999996, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tenths(c.value), c.text) << c.value;
}

TEST(ReportNumbers, RoundingAndDigitsAgreeWithTheLibraryOverAWideSweep) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-5000, 5000);
    for (int i = 0; i < 200000; ++i) {
        double v = coordinate(random);
        // Random values almost never fall on a tie, so every second one is moved to a multiple of
        // 0.05: 0.15, for one, becomes 1.5 tenths.
        if (i % 2 == 0) v = std::round(v * 20) / 20;  // halves of a tenth
        ASSERT_EQ(roundHalfAway(v * 10), std::llround(v * 10)) << v;
        ASSERT_EQ(tenths(v), tenthsByPrintf(v)) << v;
    }
    for (const double big : {4.5e18, -4.5e18, 9.2e18})
        EXPECT_EQ(roundHalfAway(big), std::llround(big));
    for (const long long t : {0LL, 7LL, -7LL, 10LL, -10LL, 123456789LL, -9223372036854775807LL}) {
        std::string direct;
        appendTenthsOf(direct, t);
        char buffer[tenthsRoom];
        EXPECT_EQ(std::string(buffer, putTenths(buffer, t)), direct);
        // The polylines hand over their tenths; the other pieces a number of units.
        if (std::llabs(t) < 1000000000000LL) {
            // Larger t are left out because a double cannot hold each whole number past 2^53, so
            // their last digits could change on the way.
            EXPECT_EQ(direct, tenths(static_cast<double>(t) / 10.0)) << t;
        }
    }
    std::string ints;
    // The smallest long long is spelled as a subtraction since its digits alone do not fit the
    // type. It has no positive counterpart, so negating it would overflow.
    for (const long long n : {0LL, -1LL, 42LL, -9223372036854775807LL - 1}) {
        appendInt(ints, n);
        ints += ' ';
    }
    EXPECT_EQ(ints, "0 -1 42 -9223372036854775808 ");
}

TEST(ReportText, PlainRunsPassAndEverythingElseIsEscapedOrReplaced) {
    // Bad bytes are replaced one by one: the cut three-byte sequence leaves two bytes and gives
    // two U+FFFD, and so does the overlong C0 AF.
    const struct {
        std::string text;
        const char* html;
    } cases[] = {
        {"plain text, long enough to be one run", "plain text, long enough to be one run"},
        {"<a href='x'>&\"", "&lt;a href=&#39;x&#39;&gt;&amp;&quot;"},
        {"tab\there\x7f", "tab here "},
        {"caf\xc3\xa9 \xe2\x80\xa2", "caf\xc3\xa9 \xe2\x80\xa2"},
        {"cut \xe2\x80", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xafover", "\xef\xbf\xbd\xef\xbf\xbdover"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html(c.text), c.html) << c.text;
}

}  // namespace
}  // namespace quillory::report_text
