// The ticket line of a record (format version 2) as the reader and the writer have it.
#include <gtest/gtest.h>

#include "replay/record.h"

namespace quillory {
namespace {

const std::string header1 =
    "quillory record 1\nprogram 0.1.0\nstarted 2026-12-25 01:42\nseed 7\nclock 5\ncolour 1\n"
    "mouse 0\n";

// Keeps header1 from its first line break on, so that the rest of the two headers cannot drift
// apart.
std::string version2(const std::string& ticket) {
    return "quillory record 2" + header1.substr(header1.find('\n')) + "ticket " + ticket + "\n";
}

TEST(RecordTicket, VersionTwoCarriesATicketAndVersionOneStillReads) {
    Record record;
    RecordError error;
    ASSERT_TRUE(parseRecord(header1 + "0 n\nend\n", record, error)) << error.what;
    EXPECT_EQ(record.header.version, 1);
    EXPECT_EQ(record.header.ticket, "");
    ASSERT_TRUE(parseRecord(version2("0f3a-b_Z") + "0 n\nend\n", record, error)) << error.what;
    EXPECT_EQ(record.header.version, 2);
    EXPECT_EQ(record.header.ticket, "0f3a-b_Z");
    // The closing "end" counts as an answer beside "0 n".
    EXPECT_EQ(record.answers.size(), 2u);
    // The writer writes version 2 exactly when there is a ticket.
    EXPECT_EQ(headerText(record.header), version2("0f3a-b_Z"));
    record.header.ticket.clear();
    // 18 is the length of that first line with its line break.
    EXPECT_EQ(headerText(record.header).substr(0, 18), "quillory record 1\n");
}

TEST(RecordTicket, ATicketLineIsReadStrictly) {
    struct Case {
        std::string text;
        int line;
        std::string what;
    };
    // In "ticket a b" the ticket is column 8, so the stray space is column 9. In the last case the
    // version 1 header is complete after seven lines, so "ticket" is taken for an answer.
    const std::vector<Case> cases = {
        {version2("a b"), 8, "unexpected text at column 9"},
        {version2("a\"b"), 8, "a ticket is letters, digits, '-' and '_'"},
        {version2(std::string(65, 'a')), 8, "the ticket is too long"},
        {"quillory record 2" + header1.substr(header1.find('\n')) + "0 n\n", 8,
         "expected the header line 'ticket ...'"},
        {"quillory record 2" + header1.substr(header1.find('\n')), 8,
         "the record stops before its header is complete"},
        {header1 + "ticket abc\n", 8, "unknown answer 'ticket'"},
    };
    for (const Case& c : cases) {
        Record record;
        RecordError error;
        EXPECT_FALSE(parseRecord(c.text, record, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.what, c.what) << c.text;
    }
}

}  // namespace
}  // namespace quillory
