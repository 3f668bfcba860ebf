#pragma once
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
void appendInt(std::string& out, long long value);

}  // namespace quillory::report_text
