/*
 * Reads a record's text into a Record and writes the pieces of such a text. parseRecord first
 * checks the bytes, then takes the complete lines in order: header lines go to parseHeaderLine,
 * the others to parseAnswerLine, and both walk their line with a LineReader. The first refusal
 * fills the RecordError and travels up as false, so nothing after it is read. The time of an
 * answer carries over to the next line, in reading and in writing, so the lines have their meaning
 * only in order. File names and contents lie in Record::texts, and answers hold indices into it.
 */
#include "replay/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "platform/platform.h"

namespace quillory {

namespace {

// The blank at the end belongs to it: the version number must follow at once.
constexpr std::string_view magic = "quillory record ";
// Times, clock readings and counts beyond these are not something a shift produces.
constexpr int64_t latestTime = int64_t{1} << 53;
// Fits the 32 bits in which an answer keeps its count.
constexpr int64_t mostRepeats = 1'000'000'000;
constexpr int64_t latestMinute = 100'000;
// All the answers of a record, repeats counted: a busy shift has some tens of thousands.
constexpr int64_t mostAnswers = 10'000'000;
constexpr int headerLines = 7;  // of version 1; version 2 adds the ticket
constexpr int ticketHeaderLines = 8;

// The place of a word here becomes the value of a Read answer, so a new order would change what
// existing records mean.
constexpr std::array<std::string_view, 5> readWords = {"ok", "missing", "notregular", "toolarge",
                                                       "failed"};
constexpr std::array<std::string_view, 3> appendWords = {"done", "notopened", "failed"};

// Pins the last status of each kind to the last word; the order of those before it has to be kept
// by hand.
static_assert(static_cast<int>(ReadStatus::Failed) == 4 &&
                  static_cast<int>(AppendStatus::WriteFailed) == 2,
              "the words of the outcomes follow the order of the statuses");

// Blank to tilde. The same test decides which bytes parseRecord lets through and which ones
// appendQuoted must escape.
bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// Walks one line, field by field; every refusal says what was expected.
class LineReader {
  public:
    // The line and the error are referred to, not copied, so both must outlive the reader. The
    // number only serves to place errors.
    LineReader(std::string_view line, int number, RecordError& error)
        : line_(line), number_(number), error_(error) {}

    // Returns false so that a check can report and refuse in one return statement.
    bool fail(std::string what) {
        error_ = {number_, std::move(what)};
        return false;
    }
    bool atEnd() const { return pos_ == line_.size(); }
    // False at the end of the line too, so callers need no check of their own before it.
    bool peek(char c) const { return pos_ < line_.size() && line_[pos_] == c; }

    // One space, then something.
    bool space(std::string_view before) {
        if (!peek(' ')) return fail("expected a space and " + std::string(before));
        ++pos_;
        // A second blank is refused like a missing field, which keeps fields exactly one blank
        // apart.
        if (atEnd() || peek(' '))
            return fail("expected " + std::string(before) + " after the space");
        return true;
    }
    bool end() {
        if (!atEnd()) return fail("unexpected text at column " + std::to_string(pos_ + 1));
        return true;
    }
    // Empty when the position is at a blank or at the end; the caller has to refuse that where a
    // word is required.
    std::string_view word() {
        const size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ')
            ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // A decimal number without sign or leading zeros, at most `most`.
    bool number(uint64_t most, uint64_t& value, std::string_view what) {
        const std::string_view text = word();
        // Twenty digits are the length of the largest uint64_t. "0" passes, "07" does not.
        if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
            return fail("expected " + std::string(what) + ", found '" + std::string(text) + "'");
        uint64_t v = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return fail("expected " + std::string(what) + ", found '" + std::string(text) +
                            "'");
            const auto digit = static_cast<uint64_t>(c - '0');
            // Tested before the multiplication, so v never overflows. With a limit of 80 and v =
            // 8, the digit 0 passes (80 / 10 is 8), while the digit 1 is refused (79 / 10 is 7).
            // The limit must be at least 9, as most - digit is unsigned.
            if (v > (most - digit) / 10)
                return fail(std::string(what) + " out of range: " + std::string(text));
            v = v * 10 + digit;
        }
        value = v;
        return true;
    }
    // For limits that are not negative; the result is then no larger than the limit and survives
    // the cast back.
    bool number(int64_t most, int64_t& value, std::string_view what) {
        uint64_t v = 0;
        if (!number(static_cast<uint64_t>(most), v, what)) return false;
        value = static_cast<int64_t>(v);
        return true;
    }
    bool flag(int64_t& value, std::string_view what) {
        const std::string_view text = word();
        if (text != "0" && text != "1")
            return fail("expected 0 or 1 for " + std::string(what) + ", found '" +
                        std::string(text) + "'");
        value = text == "1" ? 1 : 0;
        return true;
    }
    // Appends to `out`, so the caller passes an empty string. Blanks between the quotes belong to
    // the text, which is why word() cannot read it. Stops just after the closing quote.
    bool quoted(std::string& out) {
        if (!peek('"')) return fail("expected a quoted text at column " + std::to_string(pos_ + 1));
        ++pos_;
        for (;;) {
            if (atEnd()) return fail("the quoted text is not closed");
            const char c = line_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return fail("the quoted text is not closed");
            const char e = line_[pos_++];
            switch (e) {
            case '\\':
            case '"':
                out += e;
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
            case 'x': {
                // pos_ is never beyond the end, so the subtraction cannot wrap.
                if (line_.size() - pos_ < 2) return fail("a \\x escape needs two hex digits");
                int v = 0;
                for (int k = 0; k < 2; ++k) {
                    const char h = line_[pos_++];
                    const int d = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                         : -1;
                    if (d < 0) return fail("a \\x escape needs two lower-case hex digits");
                    // \x1f gives 1, then 1 * 16 + 15 = 31.
                    v = v * 16 + d;
                }
                const auto byte = static_cast<unsigned char>(v);
                // \x41 is refused because it is the letter A, which appendQuoted writes as itself.
                // The quote and the backslash are exempt, since they cannot stand bare in the
                // text.
                if (printable(byte) && byte != '"' && byte != '\\')
                    return fail("a printable character written as \\x");
                out += static_cast<char>(byte);
                break;
            }
            default:
                return fail(std::string("unknown escape \\") + e);
            }
        }
    }
    int number() const { return number_; }

  private:
    std::string_view line_;
    // The next character to read, at most line_.size(); each step forward is guarded by a check
    // for the end.
    size_t pos_ = 0;
    int number_;
    RecordError& error_;
};

// The number, from 1 to ticketHeaderLines, chooses both the key and the case below, so the header
// lines have one fixed order.
bool parseHeaderLine(std::string_view line, int number, RecordHeader& h, RecordError& error) {
    LineReader r(line, number, error);
    static constexpr std::array<std::string_view, ticketHeaderLines> keys = {
        "quillory", "program", "started", "seed", "clock", "colour", "mouse", "ticket"};
    const std::string_view key = keys[static_cast<size_t>(number - 1)];
    if (number == 1) {
        if (line.substr(0, magic.size()) != magic) return r.fail("this is not a quillory record");
        // A reader of its own for the rest of the line; columns in its errors count from the
        // version number.
        LineReader v(line.substr(magic.size()), number, error);
        uint64_t version = 0;
        if (!v.number(uint64_t{999999}, version, "the format version") || !v.end()) return false;
        if (version != recordFormatVersion && version != ticketRecordFormatVersion)
            return r.fail("a record of format version " + std::to_string(version) +
                          "; this program reads versions " + std::to_string(recordFormatVersion) +
                          " and " + std::to_string(ticketRecordFormatVersion));
        // Must be set with the first line, since headerLinesOf takes from it how many header lines
        // follow.
        h.version = static_cast<int>(version);
        return true;
    }
    if (r.word() != key) return r.fail("expected the header line '" + std::string(key) + " ...'");
    if (!r.space("its value")) return false;
    switch (number) {
    case 2: {
        const std::string_view v = r.word();
        if (v.size() > 40) return r.fail("the program version is too long");
        h.program = std::string(v);
        return r.end();
    }
    case 3: {
        // YYYY-MM-DD HH:MM
        const std::string_view v = line.substr(key.size() + 1);
        // The value holds a blank, so it is taken as the whole rest of the line. A 0 in the shape
        // stands for any digit, every other character for itself; only the form is checked.
        static constexpr std::string_view shape = "0000-00-00 00:00";
        bool fits = v.size() == shape.size();
        // The lengths are equal once the loop runs, so v[k] is within the text.
        for (size_t k = 0; fits && k < shape.size(); ++k)
            fits = shape[k] == '0' ? (v[k] >= '0' && v[k] <= '9') : v[k] == shape[k];
        if (!fits) return r.fail("expected the start as YYYY-MM-DD HH:MM");
        h.started = std::string(v);
        return true;
    }
    case 4:
        return r.number(UINT64_MAX, h.seed, "the seed") && r.end();
    case 5:
        return r.number(latestTime, h.clockBase, "the first clock reading") && r.end();
    case 6:
    case 7: {
        int64_t v = 0;
        if (!r.flag(v, key) || !r.end()) return false;
        (number == 6 ? h.colour : h.mouse) = v == 1;
        return true;
    }
    case 8: {
        const std::string_view v = r.word();
        // The value is not empty here: space() has already refused a line that stops after the
        // key.
        if (v.size() > longestTicket) return r.fail("the ticket is too long");
        for (char c : v)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_'))
                return r.fail("a ticket is letters, digits, '-' and '_'");
        h.ticket = std::string(v);
        return r.end();
    }
    default:
        return false;
    }
}

int headerLinesOf(const RecordHeader& h) {
    return h.version == ticketRecordFormatVersion ? ticketHeaderLines : headerLines;
}

// Gives an index rather than a pointer, since the strings may move as the vector grows.
uint32_t addText(Record& record, std::string text) {
    record.texts.push_back(std::move(text));
    return static_cast<uint32_t>(record.texts.size() - 1);
}

// Reads an optional time, a code, the fields of that code and an optional *COUNT. The answer is
// added only when the whole line has passed, but texts of a refused line may already be in the
// record.
bool parseAnswerLine(std::string_view line, int number, int64_t previousMs, Record& record,
                     RecordError& error) {
    LineReader r(line, number, error);
    Answer a;
    a.line = number;
    // A line without a time happens at the time of the line before it.
    a.atMs = previousMs;
    // No code begins with a digit, so a leading digit can only be a time.
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
        if (!r.number(latestTime, a.atMs, "the time in milliseconds")) return false;
        if (a.atMs < previousMs)
            return r.fail("the time goes back (" + std::to_string(a.atMs) + " after " +
                          std::to_string(previousMs) + ")");
        if (!r.space("an answer")) return false;
    }
    const std::string_view code = r.word();
    // Cleared by the codes m, t and end, which must stand on a line each time they occur.
    bool repeatable = true;
    if (code == "k") {
        a.kind = AnswerKind::Key;
        if (!r.space("a key code") || !r.number(int64_t{keys::HandOver}, a.value, "a key code"))
            return false;
    } else if (code == "p" || code == "q" || code == "w") {
        a.kind = code == "p"   ? AnswerKind::KeyPoll
                 : code == "q" ? AnswerKind::ClickPoll
                               : AnswerKind::Wait;
        if (!r.space("0 or 1") || !r.flag(a.value, code)) return false;
    } else if (code == "c") {
        a.kind = AnswerKind::Click;
        if (!r.space("a click or -")) return false;
        if (r.peek('-')) {
            // peek saw one character only; comparing the whole word refuses "-5".
            if (r.word() != "-") return r.fail("expected - for no click");
        } else {
            int64_t column = 0;
            int64_t row = 0;
            if (!r.number(int64_t{80}, column, "a column") || !r.space("a row") ||
                !r.number(int64_t{25}, row, "a row"))
                return false;
            // The limits above keep out 81 and 26, this line keeps out 0; both numbers then fit 16
            // bits.
            if (column < 1 || row < 1) return r.fail("a click outside the screen");
            a.column = static_cast<int16_t>(column);
            a.row = static_cast<int16_t>(row);
            a.value = 1;
        }
    } else if (code == "d") {
        a.kind = AnswerKind::Pause;
    } else if (code == "n") {
        a.kind = AnswerKind::Clock;
    } else if (code == "s") {
        a.kind = AnswerKind::Seed;
        // Unsigned, because a seed may use all 64 bits.
        uint64_t seed = 0;
        if (!r.space("a seed") || !r.number(UINT64_MAX, seed, "a seed")) return false;
        a.value = static_cast<int64_t>(seed);  // kept as its bits
    } else if (code == "r" || code == "f" || code == "a") {
        a.kind = code == "r"   ? AnswerKind::Read
                 : code == "f" ? AnswerKind::Replace
                               : AnswerKind::Append;
        if (!r.space("an outcome")) return false;
        const std::string_view word = r.word();
        int found = -1;
        if (a.kind == AnswerKind::Read) {
            for (size_t k = 0; k < readWords.size(); ++k)
                if (readWords[k] == word) found = static_cast<int>(k);
        } else if (a.kind == AnswerKind::Replace) {
            // Here 1 is success and 0 failure, whereas a Read has 0 for "ok".
            found = word == "ok" ? 1 : word == "failed" ? 0 : -1;
        } else {
            for (size_t k = 0; k < appendWords.size(); ++k)
                if (appendWords[k] == word) found = static_cast<int>(k);
        }
        if (found < 0) return r.fail("unknown outcome '" + std::string(word) + "'");
        a.value = found;
        std::string name;
        if (!r.space("a file name") || !r.quoted(name)) return false;
        if (name.empty() || name.size() > 4096)
            return r.fail("a file name of no or too many characters");
        a.name = addText(record, std::move(name));
        // Value 0 is "ok", the one outcome with contents; after the others the line has no text
        // beyond the file name.
        if (a.kind == AnswerKind::Read && a.value == 0) {
            std::string contents;
            if (!r.space("the file's text") || !r.quoted(contents)) return false;
            a.text = addText(record, std::move(contents));
        }
    } else if (code == "m") {
        repeatable = false;
        a.kind = AnswerKind::Minute;
        if (!r.space("the time of the railway") || !r.number(latestMinute, a.value, "a time"))
            return false;
        if (!r.space("a hash")) return false;
        const std::string_view hex = r.word();
        if (hex.size() != 8) return r.fail("expected a hash of 8 hex digits");
        for (char h : hex) {
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
            if (d < 0) return r.fail("expected a hash of 8 lower-case hex digits");
            // Eight digits of four bits fill the 32 bits exactly, so none is shifted out.
            a.hash = a.hash * 16 + static_cast<uint32_t>(d);
        }
    } else if (code == "t") {
        repeatable = false;
        a.kind = AnswerKind::Dispatcher;
        if (!r.space("who dispatches")) return false;
        const std::string_view who = r.word();
        if (who != "autopilot" && who != "you")
            return r.fail("expected autopilot or you, not '" + std::string(who) + "'");
        // The row tells who dispatches, since the value is taken by the time of the railway.
        a.row = who == "autopilot" ? 1 : 0;
        if (!r.space("the time of the railway") || !r.number(latestMinute, a.value, "a time"))
            return false;
    } else if (code == "end") {
        repeatable = false;
        a.kind = AnswerKind::End;
    } else {
        return r.fail("unknown answer '" + std::string(code) + "'");
    }
    // "p 0 *3" stands for three equal answers: one entry with a count of 3.
    if (!r.atEnd()) {
        if (!r.space("*COUNT")) return false;
        if (!repeatable) return r.fail("this answer cannot be repeated");
        if (!r.peek('*')) return r.fail("expected *COUNT");
        LineReader rest(r.word().substr(1), number, error);
        int64_t count = 0;
        if (!rest.number(mostRepeats, count, "a count") || !rest.end()) return false;
        // A single answer is written without a count, as appendAnswerLine does.
        if (count < 2) return r.fail("a count below 2");
        a.count = static_cast<uint32_t>(count);
    }
    // Catches whatever follows the count, such as a second one.
    if (!r.end()) return false;
    record.answers.push_back(a);
    // From here on parseRecord refuses any further line.
    if (a.kind == AnswerKind::End) record.ended = true;
    return true;
}

}  // namespace

// Starts from an empty record whatever was in it. True means that every complete line is sound,
// not that the shift was finished: a record cut off after its header passes, with `ended` not set
// by an end line.
bool parseRecord(std::string_view text, Record& record, RecordError& error) {
    record = Record{};
    // Takes index 0 with an empty text, so the indices from addText begin at 1.
    record.texts.emplace_back();
    if (text.empty()) {
        error = {0, "the record is empty"};
        return false;
    }
    // Every byte first: text only.
    int line = 1;
    // Covers the cut-off last line as well. A carriage return is refused here, so lines end with a
    // line feed alone.
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            ++line;
        } else if (!printable(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", c);
            error = {line, std::string("a byte that is not text (") + hex + ")"};
            return false;
        }
    }
    // A last line without its end was cut off: it is not read.
    const size_t lastEnd = text.rfind('\n');
    // "ab\ncd" keeps "ab\n"; a text without any line feed leaves nothing to read.
    const std::string_view whole =
        lastEnd == std::string_view::npos ? std::string_view{} : text.substr(0, lastEnd + 1);
    size_t pos = 0;
    int number = 0;
    int64_t previousMs = 0;
    int64_t answers = 0;
    while (pos < whole.size()) {
        // Always found, because `whole` ends with a line feed.
        const size_t end = whole.find('\n', pos);
        const std::string_view l = whole.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (record.ended) {
            error = {number, "answers after the end of the program"};
            return false;
        }
        if (number <= headerLinesOf(record.header)) {
            if (!parseHeaderLine(l, number, record.header, error)) return false;
            continue;
        }
        if (!parseAnswerLine(l, number, previousMs, record, error)) return false;
        previousMs = record.answers.back().atMs;
        // A line adds its repeats, so a few short lines can reach the limit. The sum is checked
        // after each line and stays far below overflow.
        answers += record.answers.back().count;
        if (answers > mostAnswers) {
            error = {number, "more answers than any shift gives"};
            return false;
        }
    }
    if (number < headerLinesOf(record.header)) {
        // With no complete line, the text is compared with the magic as far as both go: "quill" is
        // a record cut short, "hello" is no record at all.
        if (number == 0 && text.substr(0, std::min(text.size(), magic.size())) !=
                               magic.substr(0, std::min(text.size(), magic.size()))) {
            error = {1, "this is not a quillory record"};
        } else {
            // The first header line that is not there.
            error = {number + 1, "the record stops before its header is complete"};
        }
        return false;
    }
    return true;
}

std::string describe(const std::string& fileName, const RecordError& error) {
    if (error.line == 0) return fileName + ": " + error.what;
    return fileName + ": line " + std::to_string(error.line) + ": " + error.what;
}

// The lines must keep the order of the keys in parseHeaderLine, which goes by position.
std::string headerText(const RecordHeader& h) {
    std::string out;
    out += magic;
    const bool ticket = !h.ticket.empty();
    out += std::to_string(ticket ? ticketRecordFormatVersion : recordFormatVersion) + "\n";
    out += "program " + h.program + "\n";
    out += "started " + h.started + "\n";
    out += "seed " + std::to_string(h.seed) + "\n";
    out += "clock " + std::to_string(h.clockBase) + "\n";
    out += std::string("colour ") + (h.colour ? "1" : "0") + "\n";
    out += std::string("mouse ") + (h.mouse ? "1" : "0") + "\n";
    if (ticket) out += "ticket " + h.ticket + "\n";
    return out;
}

// The counterpart of parseAnswerLine. The caller keeps previousMs between calls and must start it
// at 0, as parseRecord does. With 500 as the previous time, a body "d" at 500 gives "d", and at
// 700 it gives "700 d".
void appendAnswerLine(std::string& out, int64_t atMs, std::string_view body, uint32_t count,
                      int64_t& previousMs) {
    // Room for any 64-bit number with its sign. to_chars writes no terminator, so the end is taken
    // from r.ptr.
    char number[24];
    std::to_chars_result r{};
    if (atMs != previousMs) {
        r = std::to_chars(number, number + sizeof number, atMs);
        out.append(number, r.ptr);
        out += ' ';
        previousMs = atMs;
    }
    out += body;
    // Counts of 0 and 1 both leave the suffix out.
    if (count > 1) {
        out += " *";
        r = std::to_chars(number, number + sizeof number, count);
        out.append(number, r.ptr);
    }
    out += '\n';
}

// The counterpart of LineReader::quoted. The result is printable throughout, so a line feed in a
// file's contents never breaks the line of the record.
void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 on.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (printable(c)) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // The high half first: 0x1b gives "1" and "b". The digits are lower-case because the
            // reader takes no others.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    out += '"';
}

// The status is the index, so it must be one of those that have a word in readWords.
std::string_view readStatusWord(ReadStatus status) {
    return readWords[static_cast<size_t>(status)];
}

std::string_view appendStatusWord(AppendStatus status) {
    return appendWords[static_cast<size_t>(status)];
}

}  // namespace quillory
