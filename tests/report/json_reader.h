/*
 * Cuts the JSON out of a report page and parses it into a tree of values that tests can index by
 * key or position. The reader is a recursive descent over one shared cursor: the first character
 * of a value picks the routine, and objects and arrays call back into the dispatcher for what they
 * contain. Each routine starts on the first character of its construct and, on success, leaves the
 * cursor just past it. A false from any of them ends the whole parse, so the cursor is not wound
 * back.
 */
#pragma once
// A small, strict JSON reader for the tests: the data a report carries must parse as JSON
// (RFC 8259) and be read back as written.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory::testing {

// One struct serves all kinds: kind tells which member holds the value, and the others keep their
// defaults. The map sorts the keys, so an object's written order is not kept.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        // A missing key, or a value that is not an object, gives this shared Null instead of an
        // exception. Lookups can therefore be chained, and a test sees kind Null, number 0 and
        // empty text.
        static const Json none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    // Unlike a missing key, an index out of range throws, through at().
    const Json& operator[](size_t i) const { return items.at(i); }
    size_t size() const { return kind == Array ? items.size() : fields.size(); }
};

// Holds only a view, so the text must outlive the reader. The cursor is not reset, so a reader is
// good for one read().
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    // The document, or nothing when it is not well-formed JSON.
    std::optional<Json> read() {
        Json value;
        space();
        if (!parse(value, 0)) return std::nullopt;
        space();
        // Text left over after the value is refused. This is what rejects 01: the number ends
        // after the 0 and the 1 remains.
        if (i_ != s_.size()) return std::nullopt;
        return value;
    }

  private:
    void space() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }
    bool literal(std::string_view word) {
        // Near the end of the text substr gives a shorter piece, so a word cut off there just
        // fails to match.
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    bool parse(Json& v, int depth) {
        // The depth limit bounds the recursion, so deeply nested input fails instead of using up
        // the stack. The outermost value has depth 0.
        if (depth > 64 || i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.kind = Json::String;
            return string(v.text);
        }
        if (c == 't' || c == 'f') {
            v.kind = Json::Bool;
            v.boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        // The kind needs no setting, as each value handed in is newly made and starts as Null.
        if (c == 'n') return literal("null");
        return number(v);
    }
    bool object(Json& v, int depth) {
        v.kind = Json::Object;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        for (;;) {
            space();
            std::string key;
            // After a comma the loop comes back here and insists on a key, so a trailing comma as
            // in {"a":1,} fails on the brace.
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            space();
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            space();
            Json item;
            if (!parse(item, depth + 1)) return false;
            if (v.fields.count(key) != 0) return false;  // a key given twice
            v.fields.emplace(key, std::move(item));
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') return ++i_, true;
            return false;
        }
    }
    bool array(Json& v, int depth) {
        v.kind = Json::Array;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        for (;;) {
            space();
            Json item;
            // A closing bracket straight after a comma lands in number(), which refuses it. In [1
            // 2] the 2 is neither comma nor bracket, so the array fails below.
            if (!parse(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') return ++i_, true;
            return false;
        }
    }
    // Appends the code point in one to four bytes, the lead byte carrying the top bits and each
    // later byte six more: U+00E9 becomes C3 A9.
    static void utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(uint32_t& cp) {
        if (i_ + 4 > s_.size()) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
                cp |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                cp |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                cp |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool string(std::string& out) {
        ++i_;
        while (i_ < s_.size()) {
            // Unsigned, because with a signed char the bytes of UTF-8 text from 0x80 up would be
            // negative and be refused as control characters below.
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    // Each half of a surrogate pair carries ten bits, counted from 0x10000. D83D
                    // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
    // Walks the JSON grammar first and converts afterwards, because stod alone would also take
    // forms JSON forbids, such as +1, 0x10 or inf. Any character that starts no other value ends
    // up here too and fails the first digit test.
    bool number(Json& v) {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return false;
        // A leading zero stands alone, so further digits are left for the caller to refuse.
        if (s_[i_] == '0')
            ++i_;
        else
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            // At least one digit must follow the point, and likewise the exponent below, so 1. and
            // 1e are refused.
            if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return false;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return false;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                ++i_;
        }
        v.kind = Json::Number;
        v.number = std::stod(std::string(s_.substr(start, i_ - start)));
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

// The text of the page's data element, or nothing when there is not exactly one.
inline std::optional<std::string> shiftData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"shift-data\">";
    const size_t at = page.find(open);
    if (at == std::string::npos || page.find(open, at + 1) != std::string::npos)
        return std::nullopt;
    const size_t from = at + open.size();
    // The data ends at the first closing tag, as it would in a browser. If a string in it held
    // that tag unescaped, the piece returned would stop inside the string and fail to parse.
    const size_t to = page.find("</script>", from);
    if (to == std::string::npos) return std::nullopt;
    return page.substr(from, to - from);
}

}  // namespace quillory::testing
