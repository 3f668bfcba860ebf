/*
 * Sends the game's two kinds of request to the board's server, one for a day's ticket and one for
 * a record, and turns what comes back into a plain reply. Both go through post, which hands back
 * an Exchange holding either a status and body or the words for why there was none. The callers
 * look at that first, then at the status, and only then parse the body, checking its fields before
 * they mark the reply as granted or taken. No state is kept between calls: post builds a new
 * client and thread for its request.
 */
#include "board/client.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "replay/record.h"

namespace quillory::board {

namespace {

using nlohmann::json;

// An answer is a small JSON object: anything larger is not an answer of the board's.
constexpr size_t largestAnswer = 64 * 1024;

// With answered false, status stays 0 and failure holds the text for the player. With it true,
// failure is empty, and body may be empty too, because an answer above largestAnswer is dropped
// while its status is kept.
struct Exchange {
    bool answered = false;  // the server answered with a status and a body
    int status = 0;
    std::string body;
    std::string failure;  // why there was no answer
};

// Rounds up to whole seconds and never says zero: 5000 ms gives 5, 1500 ms gives (1500 + 999) /
// 1000 = 2, and 0 ms gives 0, which max lifts to "1 second".
std::string waitedText(std::chrono::milliseconds bound) {
    const auto waited = std::max<int64_t>(1, (bound.count() + 999) / 1000);
    return "no answer within " + std::to_string(waited) + (waited == 1 ? " second" : " seconds");
}

// Why a request had no answer, in words.
std::string failureText(httplib::Error error, std::chrono::milliseconds bound) {
    switch (error) {
    case httplib::Error::Connection:
        return "cannot connect to the server";
    case httplib::Error::ConnectionTimeout:
        return waitedText(bound);
    case httplib::Error::Read:
        return "the connection broke before the answer came";
    case httplib::Error::Write:
        return "the connection broke while sending";
    case httplib::Error::SSLConnection:
        return "the secure connection failed";
    case httplib::Error::SSLLoadingCerts:
        return "the system's certificates cannot be loaded";
    case httplib::Error::SSLServerVerification:
        return "the server's certificate is not one this machine trusts";
    default:
        return "the request failed (" + httplib::to_string(error) + ")";
    }
}

// One POST, bounded in time as a whole: it runs on a thread of its own, and when the bound
// passes first the connection is stopped and the answer no longer awaited.
Exchange post(const ServerAddress& server, const std::string& path, const std::string& key,
              const std::string& body, const std::string& contentType,
              std::chrono::milliseconds bound) {
    // Shared by the caller and the worker thread. The mutex guards finished and exchange; finished
    // is the wait's predicate, so an answer that comes before the caller starts waiting is not
    // missed.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        Exchange exchange;
        std::unique_ptr<httplib::Client> client;
    };
    // Held by shared_ptr because a detached worker can outlive this call: its copy keeps the
    // client, mutex and condition alive until it ends. For the same reason the worker captures its
    // other values by copy.
    auto shared = std::make_shared<Shared>();
    shared->client = std::make_unique<httplib::Client>(server.text());
    httplib::Client& client = *shared->client;
    // The client takes its timeouts as seconds plus microseconds, so 1500 ms becomes 1 and 500000.
    // These limits apply to single steps of the request, which together could take longer than
    // bound; the wait_for below is what limits the whole.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(bound - seconds).count();
    client.set_connection_timeout(seconds.count(), micros);
    client.set_read_timeout(seconds.count(), micros);
    client.set_write_timeout(seconds.count(), micros);
    client.set_keep_alive(false);
    // A redirect comes back as its own status, which the callers treat as a refusal, and the key
    // in the Authorization header is not sent on to another address.
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);

    const httplib::Headers headers = {{"Authorization", "Bearer " + key}};
    std::thread worker([shared, path, body, contentType, headers, bound] {
        Exchange result;
        httplib::Result answer = shared->client->Post(path, headers, body, contentType.c_str());
        if (answer) {
            result.answered = true;
            result.status = answer->status;
            if (answer->body.size() > largestAnswer)
                result.body.clear();
            else
                result.body = answer->body;
        } else {
            result.failure = failureText(answer.error(), bound);
        }
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->exchange = std::move(result);
        shared->finished = true;
        shared->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(shared->mutex);
    // wait_for gives up the lock while it waits, which lets the worker store its result. After the
    // join no other thread touches shared, so the exchange can be read without the lock.
    if (shared->done.wait_for(lock, bound, [&] { return shared->finished; })) {
        lock.unlock();
        worker.join();
        return shared->exchange;
    }
    // Stopping the connection ends the worker at once, unless it is still looking the host
    // up; then it is left to end on its own (it keeps what it needs).
    shared->client->stop();
    // A second, short wait for the stopped worker. With a bound of 5000 ms the caller is thus held
    // for about 5300 ms at most. A std::thread must be joined or detached before it is destroyed,
    // or the program terminates, hence the two branches.
    if (shared->done.wait_for(lock, std::chrono::milliseconds(300),
                              [&] { return shared->finished; })) {
        lock.unlock();
        worker.join();
    } else {
        lock.unlock();
        worker.detach();
    }
    // An answer that arrives during the short wait is dropped as well, so the caller sees a plain
    // timeout. The server may still have acted on the request.
    Exchange late;
    late.failure = waitedText(bound);
    return late;
}

// The reason of a refusal: the server's {"error": "..."}, else the status alone.
std::string refusalReason(const Exchange& exchange) {
    // Parsing with exceptions off gives a discarded value for a bad or empty body. That value is
    // not an object, so the status text is used instead.
    const json answer = json::parse(exchange.body, nullptr, false);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
        const std::string reason = printableReason(answer["error"].get<std::string>());
        if (!reason.empty()) return reason;
    }
    return "the server answered " + std::to_string(exchange.status);
}

// Leaves value untouched unless the field is there and is a JSON integer; 3.0 or "3" does not
// count. The contains test must come first, since [] on a const object needs the key to exist.
bool integer(const json& object, const char* name, int64_t& value) {
    if (!object.contains(name) || !object[name].is_number_integer()) return false;
    value = object[name].get<int64_t>();
    return true;
}

// A decimal string of a 64-bit number.
bool decimal(const std::string& text, uint64_t& value) {
    // The largest 64-bit number has 20 digits. Leading zeros are turned away, so a number has one
    // spelling, though "0" itself passes.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so v cannot wrap. For 18446744073709551615 the last step has v
        // = 1844674407370955161 and digit 5, and the limit is that same v, so it passes; with
        // digit 6 the limit is one lower and the text is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

}  // namespace

std::string printableReason(const std::string& text, size_t most) {
    std::string out;
    for (char c : text) {
        if (out.size() >= most) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        // Only ASCII control bytes are escaped: a newline becomes \x0a, which uses four characters
        // of the output. Bytes from 0x80 up go through unchanged, so UTF-8 text stays readable.
        if (u < 0x20 || u == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

TicketReply requestTicket(const ServerAddress& server, const std::string& key,
                          const std::string& name, std::chrono::milliseconds bound) {
    TicketReply reply;
    const Exchange exchange = post(server, "/api/v1/tickets", key, json{{"name", name}}.dump(),
                                   "application/json", bound);
    // Copied before any check, so a caller can tell one refusal from another by its number, as
    // prepareDailyShift does with 409.
    reply.status = exchange.status;
    if (!exchange.answered) {
        reply.reason = exchange.failure;
        return reply;
    }
    if (exchange.status != 200) {
        reply.reason = refusalReason(exchange);
        return reply;
    }
    const json answer = json::parse(exchange.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("day") || !answer["day"].is_string() ||
        !answer.contains("seed") || !answer["seed"].is_string() || !answer.contains("ticket") ||
        !answer["ticket"].is_string()) {
        reply.reason = "the server's answer is not a ticket";
        return reply;
    }
    // The ticket is filled in place before its texts are checked, so a reply that is not granted
    // may hold part of one. Callers must test granted before they use it.
    Ticket& t = reply.ticket;
    t.day = answer["day"].get<std::string>();
    t.ticket = answer["ticket"].get<std::string>();
    if (!isDayText(t.day) || !decimal(answer["seed"].get<std::string>(), t.seed) ||
        !isTicketText(t.ticket)) {
        reply.reason = "the server's ticket is not one the game can use";
        return reply;
    }
    reply.granted = true;
    return reply;
}

SendReply sendRecord(const ServerAddress& server, const std::string& key, const std::string& record,
                     std::chrono::milliseconds bound) {
    SendReply reply;
    const Exchange exchange =
        post(server, "/api/v1/records", key, record, "application/octet-stream", bound);
    reply.status = exchange.status;
    if (!exchange.answered) {
        reply.reason = exchange.failure;
        return reply;
    }
    // Only 201 counts as taken. The rank must also lie within 1 to of, so "3 of 2" is not shown;
    // such an answer leaves the outcome at its default, NotSent, with a reason that says the
    // server took the record.
    if (exchange.status == 201) {
        const json answer = json::parse(exchange.body, nullptr, false);
        if (answer.is_object() && integer(answer, "rank", reply.rank) &&
            integer(answer, "of", reply.of) && integer(answer, "score", reply.score) &&
            reply.rank >= 1 && reply.rank <= reply.of) {
            if (answer.contains("url") && answer["url"].is_string())
                reply.url = printableReason(answer["url"].get<std::string>(), 200);
            reply.outcome = SendReply::Outcome::Taken;
            return reply;
        }
        reply.reason = "the server took it, but its answer is not the board's";
        return reply;
    }
    reply.reason = refusalReason(exchange);
    // Too many at once, or the server busy: a later send may be taken.
    const bool later = exchange.status == 429 || exchange.status >= 500;
    // A 503 gives NotSent, so the player is told to send the record later; a 404 gives Refused,
    // where sending again is not suggested.
    reply.outcome = later ? SendReply::Outcome::NotSent : SendReply::Outcome::Refused;
    return reply;
}

}  // namespace quillory::board
