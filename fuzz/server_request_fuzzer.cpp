// The board's handler of requests, fed any bytes: the method and path, the Authorization and
// Content-Type headers and the body are cut from the input, and the service on a database in
// memory answers. The handler's own reading of headers and bodies (the key, the JSON bodies,
// the days and shift numbers in paths, the content type, the record) may refuse, never crash,
// and every refusal is JSON with its reason, or a page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "server/clock.h"
#include "server/service.h"
#include "server/store.h"

using namespace quillory;
using namespace quillory::server;

namespace {

struct Board {
    Store store{":memory:"};
    Clock clock{true};
    Service service{store, clock, std::string(64, '7'), options()};
    const std::string key = std::string(64, 'a');
    std::string ticket;
    std::string day;

    static ServiceOptions options() {
        ServiceOptions o;
        o.log = false;
        o.sendsPerMinutePerAddress = 0;
        o.sendsPerMinutePerPlayer = 0;
        o.verifyThreads = 1;
        return o;
    }
    Board() {
        // A player with a ticket, so that records can reach the checks behind the key.
        Request r;
        r.method = "POST";
        r.path = "/api/v1/tickets";
        r.headers = {{"Authorization", "Bearer " + key}};
        r.body = R"({"name":"Fuzz"})";
        const Response answer = service.handle(r);
        const auto issued = nlohmann::json::parse(answer.body);
        ticket = issued["ticket"];
        day = issued["day"];
    }
};

// The next part of the input, up to a NUL byte or its end.
std::string_view take(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Board board;
    static const char* methods[] = {"GET", "POST", "HEAD", "PUT"};
    static const char* paths[] = {"/api/v1/tickets",
                                  "/api/v1/records",
                                  "/api/v1/test/advance",
                                  "/api/v1/days/",
                                  "/day/",
                                  "/player/",
                                  "/shift/",
                                  "/"};
    if (size < 1 || size > 64 * 1024) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Request r;
    r.method = methods[data[0] & 3];
    r.path = std::string(paths[(data[0] >> 2) & 7]) + std::string(take(rest));
    const std::string_view authorization = take(rest);
    if (!authorization.empty())
        r.headers.emplace_back("Authorization", authorization == "key"
                                                    ? "Bearer " + board.key
                                                    : std::string(authorization));
    r.headers.emplace_back("Content-Type", std::string(take(rest)));
    std::string body(rest);
    // "TICKET" in a body stands for the ticket the player holds, "TODAY" for its day.
    for (size_t at = body.find("TICKET"); at != std::string::npos; at = body.find("TICKET", at))
        body.replace(at, 6, board.ticket);
    for (size_t at = body.find("TODAY"); at != std::string::npos; at = body.find("TODAY", at))
        body.replace(at, 5, board.day);
    r.body = body;
    r.remoteAddress = "127.0.0.1";
    // Keep the test clock from running away with the days.
    if (r.path == "/api/v1/test/advance") return 0;
    const Response answer = board.service.handle(r);
    if (answer.status < 100 || answer.status > 599) fuzz::fail("a status out of range");
    if (answer.contentType == "application/json") {
        const auto value = nlohmann::json::parse(answer.body, nullptr, false);
        if (value.is_discarded()) fuzz::fail("an answer that is not JSON");
        if (answer.status >= 400 && (!value.contains("error") || !value["error"].is_string() ||
                                     value["error"].get<std::string>().empty()))
            fuzz::fail("a refusal without its reason");
    } else if (answer.status >= 400 && answer.body.find("<h1>") == std::string::npos) {
        fuzz::fail("a refused page that says nothing");
    }
    return 0;
}
