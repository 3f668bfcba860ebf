// The board's client against a stand-in server on the loopback: the answers it takes, the
// refusals it passes on, and a server that never answers, which is "not sent" in bounded time.
#include "board/client.h"

#include <chrono>

#include <gtest/gtest.h>

#include "board/stub_board.h"

namespace quillory::board {
namespace {

using testing::SilentBoard;
using testing::StubBoard;

// Sixty-four characters, the length of the keys in the player file; the tests below look for it
// unchanged after "Bearer " in the requests the stub received.
const std::string key(64, 'b');

// A text that does not parse fails the test with the parser's own reason, but the address is
// returned all the same, so the test runs on.
ServerAddress at(const std::string& text) {
    ServerAddress address;
    std::string why;
    EXPECT_TRUE(parseServerAddress(text, address, why)) << why;
    return address;
}

TEST(BoardClient, ATicketIsAskedForWithTheKeyAndTheName) {
    StubBoard stub;
    // The quotes in the name must arrive escaped: the body checked below holds \"the\", without
    // which it would not be JSON.
    const TicketReply reply = requestTicket(at(stub.address()), key, "Ada \"the\" Bold");
    ASSERT_TRUE(reply.granted) << reply.reason;
    EXPECT_EQ(reply.ticket.day, "2026-12-25");
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; a signed integer or a
    // double on the way would change it.
    EXPECT_EQ(reply.ticket.seed, 18446744073709551615ULL) << "a 64-bit seed as a decimal string";
    EXPECT_EQ(reply.ticket.ticket, "t0");
    const auto sent = stub.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/api/v1/tickets");
    EXPECT_EQ(sent[0].authorization, "Bearer " + key);
    EXPECT_EQ(sent[0].contentType, "application/json");
    EXPECT_EQ(sent[0].body, R"({"name":"Ada \"the\" Bold"})");
}

TEST(BoardClient, ATicketThatIsNotOneIsNotTaken) {
    struct Case {
        int status;
        std::string body;
        std::string reason;
    };
    // A status other than 200 gives the server's own error text, or the bare status when the body
    // holds none; the escape character comes out as the visible text \x1b. With 200 the fields are
    // judged: a seed sent as a number is no ticket at all, while 2^64 (one too large), 30 February
    // and a ticket with "../" are tickets the game cannot use.
    const Case cases[] = {
        {409, R"({"error": "the name Ada belongs to another player"})",
         "the name Ada belongs to another player"},
        {401, R"({"error": "no\u001b[2J key"})", "no\\x1b[2J key"},
        {500, "not json", "the server answered 500"},
        {200, R"({"day": "2026-12-25", "seed": 1965, "ticket": "t0"})",
         "the server's answer is not a ticket"},
        {200, R"({"day": "2026-12-25", "seed": "18446744073709551616", "ticket": "t0"})",
         "the server's ticket is not one the game can use"},
        {200, R"({"day": "2026-02-30", "seed": "7", "ticket": "t0"})",
         "the server's ticket is not one the game can use"},
        {200, R"({"day": "2026-12-25", "seed": "7", "ticket": "../t0"})",
         "the server's ticket is not one the game can use"},
        {200, R"([1, 2])", "the server's answer is not a ticket"},
    };
    StubBoard stub;
    for (const Case& c : cases) {
        // One stub serves all the cases; what is set here is its answer to the request that
        // follows.
        stub.ticket = {c.status, c.body};
        const TicketReply reply = requestTicket(at(stub.address()), key, "Ada");
        EXPECT_FALSE(reply.granted) << c.body;
        EXPECT_EQ(reply.reason, c.reason) << c.body;
    }
}

TEST(BoardClient, ARecordSentIsTakenRefusedOrLeftForLater) {
    StubBoard stub;
    const std::string record = "quillory record 2\n...\n";
    SendReply reply = sendRecord(at(stub.address()), key, record);
    // Fatal on failure, because the rank, score and address below mean something only for a record
    // that was taken.
    ASSERT_EQ(reply.outcome, SendReply::Outcome::Taken) << reply.reason;
    EXPECT_EQ(reply.rank, 12);
    EXPECT_EQ(reply.of, 340);
    EXPECT_EQ(reply.score, 91);
    EXPECT_EQ(reply.url, "/shift/7");
    ASSERT_EQ(stub.sent().size(), 1u);
    EXPECT_EQ(stub.sent()[0].path, "/api/v1/records");
    EXPECT_EQ(stub.sent()[0].authorization, "Bearer " + key);
    EXPECT_EQ(stub.sent()[0].contentType, "application/octet-stream");
    // The record goes out byte for byte, line ends included, with no JSON around it.
    EXPECT_EQ(stub.sent()[0].body, record);

    struct Case {
        int status;
        std::string body;
        SendReply::Outcome outcome;
        std::string reason;
    };
    // Refused is final: 422 and 409 judge the record or its ticket. NotSent leaves it for another
    // try, as with 429 and 503. Rank 3 of 2 cannot be, so even a 201 with that answer counts as
    // NotSent.
    const Case cases[] = {
        {422, R"({"error": "the record does not replay: minute 312 differs"})",
         SendReply::Outcome::Refused, "the record does not replay: minute 312 differs"},
        {409, R"({"error": "this ticket was used already"})", SendReply::Outcome::Refused,
         "this ticket was used already"},
        {429, R"({"error": "too many records; try again in 30 s"})", SendReply::Outcome::NotSent,
         "too many records; try again in 30 s"},
        {503, "", SendReply::Outcome::NotSent, "the server answered 503"},
        {201, R"({"rank": 3, "of": 2, "score": 1})", SendReply::Outcome::NotSent,
         "the server took it, but its answer is not the board's"},
    };
    for (const Case& c : cases) {
        stub.record = {c.status, c.body};
        reply = sendRecord(at(stub.address()), key, record);
        EXPECT_EQ(reply.outcome, c.outcome) << c.body;
        EXPECT_EQ(reply.reason, c.reason) << c.body;
    }
}

TEST(BoardClient, AServerThatNeverAnswersIsNotSentWithinTheBound) {
    SilentBoard silent;
    const auto started = std::chrono::steady_clock::now();
    // The bound is passed in, here 1 second; the reason checked below names the same figure.
    const SendReply reply =
        sendRecord(at(silent.address()), key, "quillory record 2\n", std::chrono::seconds(1));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(reply.outcome, SendReply::Outcome::NotSent);
    EXPECT_EQ(reply.reason, "no answer within 1 second");
    // Half a second of slack over the bound of 1 second, for a slow machine.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    const TicketReply ticket =
        requestTicket(at(silent.address()), key, "Ada", std::chrono::milliseconds(500));
    EXPECT_FALSE(ticket.granted);
    // Counted from the start of the first request: 1 second and then 500 milliseconds make 1.5
    // seconds, with 1 second of slack.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
}

TEST(BoardClient, NoServerAtTheAddressIsNotSent) {
    int port = 0;
    {
        // The stub lives only inside this block while its port number outlasts it, so the request
        // below goes to a port where nothing should be listening.
        StubBoard gone;
        port = gone.port();
    }
    const SendReply reply = sendRecord(at("http://127.0.0.1:" + std::to_string(port)), key, "x");
    EXPECT_EQ(reply.outcome, SendReply::Outcome::NotSent);
    // A connection that fails has a reason of its own, apart from the one for a server that
    // connects and stays silent.
    EXPECT_EQ(reply.reason, "cannot connect to the server");
}

}  // namespace
}  // namespace quillory::board
