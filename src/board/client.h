#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "board/player.h"

namespace quillory::board {

// How long the game waits for the board's server, all of a request from the connection to
// the last byte of the answer: a server that takes longer did not answer.
inline constexpr std::chrono::milliseconds answerBound{5000};

// The server's answer to a request for the day's ticket.
struct Ticket {
    std::string day;     // YYYY-MM-DD, the UTC day the ticket is for
    uint64_t seed = 0;   // the day's seed
    std::string ticket;  // what the record carries
};

struct TicketReply {
    bool granted = false;
    int status = 0;      // the HTTP status; 0 when there was no answer
    std::string reason;  // when not granted: the server's reason, or why there was no answer
    Ticket ticket;
};

// POST /api/v1/tickets with the player's key and name.
TicketReply requestTicket(const ServerAddress& server, const std::string& key,
                          const std::string& name, std::chrono::milliseconds bound = answerBound);

// The server's answer to a record sent.
struct SendReply {
    enum class Outcome {
        Taken,    // on the board: rank of
        Refused,  // the server will not take it, for `reason`
        NotSent,  // no answer, or the server could not take it now: send it again later
    };
    Outcome outcome = Outcome::NotSent;
    int status = 0;
    std::string reason;
    int64_t rank = 0;
    int64_t of = 0;
    int64_t score = 0;
    std::string url;  // the shift's page, as the server gives it
};

// POST /api/v1/records with the player's key and the record as it stands in its file.
SendReply sendRecord(const ServerAddress& server, const std::string& key, const std::string& record,
                     std::chrono::milliseconds bound = answerBound);

// A text from the server made fit to show: control characters escaped, at most `most`
// characters.
std::string printableReason(const std::string& text, size_t most = 300);

}  // namespace quillory::board
