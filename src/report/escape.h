#pragma once
#include <cmath>
#include <string>
#include <string_view>

namespace quillory::report_text {

// Text for HTML and SVG, safe in element content and in quoted attributes. Bytes that are
// not UTF-8 become U+FFFD, and control characters a blank, so the page stays well formed
// whatever a saved game or a record carried.
void appendHtml(std::string& out, std::string_view text);
std::string html(std::string_view text);

// A number with one decimal, whatever the locale: "12.5", "-3", "0".
void appendTenths(std::string& out, double value);
// The same for a number already counted in tenths (125 is "12.5").
void appendTenthsOf(std::string& out, long long tenths);
// The same written at `to`, which has room for tenthsRoom characters; returns the end.
constexpr size_t tenthsRoom = 24;
char* putTenths(char* to, long long tenths);
void appendInt(std::string& out, long long value);

// The value rounded to the nearest whole number, halves away from zero: what std::llround
// gives, without a call into the maths library for every coordinate of the page. The rest
// is added as the comparisons' values, not chosen by branches: the page's coordinates
// round up or down at random, which a branch predicts no better than a coin.
inline long long roundHalfAway(double value) {
    if (!(std::fabs(value) < 4.0e18)) return std::llround(value);  // NaN and the very large
    const auto whole = static_cast<long long>(value);              // towards zero
    const double rest = value - static_cast<double>(whole);        // exact
    return whole + static_cast<long long>(rest >= 0.5) - static_cast<long long>(rest <= -0.5);
}

}  // namespace quillory::report_text
