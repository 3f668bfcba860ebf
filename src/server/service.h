#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/clock.h"
#include "server/kept_body.h"
#include "server/pages.h"
#include "server/rate_limit.h"
#include "server/store.h"
#include "server/verify_queue.h"

namespace quillory::server {

// A request as the service sees it, whatever carried it.
class Site;

struct Request {
    std::string method;
    std::string path;  // decoded, without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;
    // The first header of that name (names compared regardless of case), or "".
    std::string header(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body as kept (a board), which may be sent gzip-compressed instead.
    std::shared_ptr<KeptBody> kept;
};

struct ServiceOptions {
    size_t verifyThreads = 2;
    size_t verifyQueue = 8;  // records waiting or being replayed, at most
    std::chrono::milliseconds verifyDeadline{20'000};
    int sendsPerMinutePerAddress = 30;  // tickets and records; 0: no limit
    int sendsPerMinutePerPlayer = 10;
    bool log = true;             // a line on standard error per record taken or refused (log.h)
    const Site* site = nullptr;  // the page of the game at /play, when served
    // Proxies whose X-Forwarded-For is believed for the limits per address (canonical
    // addresses: canonicalAddress in request_parsing.h).
    std::vector<std::string> trustedProxies;
};

// The board: tickets, records verified by replay, the pages and the API, on a store and a
// clock. Every handler validates what it is given before use; none holds a thread of the
// HTTP library longer than the replay's deadline.
class Service {
  public:
    Service(Store& store, Clock& clock, std::string secret, ServiceOptions options = {});
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    Response handle(const Request& request);

    // The autopilot's line of today, played headless when it is not yet in the store (on a
    // thread of its own with startAutopilot; at once with playAutopilotNow).
    void startAutopilot();
    void playAutopilotNow();
    // Stops the replays and the autopilot's thread; requests after it get 503.
    void stop();

    uint64_t seedOf(Day day) const;
    // The boards kept now (a day's JSON and its page are two).
    size_t keptBoards();

  private:
    Response tickets(const Request& request);
    Response records(const Request& request);
    Response advance(const Request& request);
    Response health();
    Response dayJson(Day day);
    Response boardHtml(Day day);
    Response player(const std::string& name);
    Response shiftPage(const Request& request, const std::string& id, bool record);

    // The address the request is counted for: its peer's, or a trusted proxy's client's.
    std::string clientOf(const Request& request) const;
    // The player of the request's key, or the response that refuses it.
    bool keyedPlayer(const Request& request, Player& player, Response& refusal);
    std::vector<BoardRow> ranked(Day day);
    // Grows with every shift taken and autopilot line played, here or, on a database that
    // several servers share, at any of them: the database's part of it read at most once in
    // markInterval (boardMark), or at once (freshMark).
    int64_t boardMark();
    int64_t freshMark();
    void autopilotLoop();
    void logLine(const std::string& text);

    Store& store_;
    Clock& clock_;
    std::string secret_;
    ServiceOptions options_;
    RateLimit perAddress_;
    RateLimit perPlayer_;
    VerifyQueue queue_;
    std::atomic<int64_t> version_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> storeMark_{0};
    std::atomic<int64_t> markReadAt_{-(int64_t{1} << 60)};  // steady ms
    std::mutex markReading_;

  public:
    // The change mark is asked of the database at most once in this time; a board found out
    // of date is served while it is made again for at most staleFor after it was made.
    static constexpr int64_t markIntervalMs = 100;
    static constexpr int64_t staleForMs = 1000;
    // The days whose boards are kept, at most.
    static constexpr size_t keptDays = 64;

  private:
    // The board of a day as last made (its JSON or its page), with the mark it was made at.
    struct Kept {
        int64_t version = -1;
        bool closed = false;
        bool today = false;
        int64_t builtAt = 0;  // steady ms, before its rows were read
        std::shared_ptr<KeptBody> body;
    };
    // One of them, and the lock that lets one maker at a time make it.
    struct Slot {
        std::mutex making;
        Kept kept;
    };
    std::shared_ptr<KeptBody> board(Day day, bool html);
    std::shared_ptr<Slot> slot(Day day, bool html);
    std::optional<Kept> kept(Slot& slot, bool closed, bool today);
    void keep(Slot& slot, const Kept& made);
    std::string render(Day day, bool html, bool closed, bool today,
                       const std::vector<BoardRow>& rows,
                       const std::optional<AutopilotShift>& autopilot);
    // Makes the board of that mark and keeps it.
    std::shared_ptr<KeptBody> make(Day day, bool html, bool closed, bool today, int64_t mark);
    void refresh(Day day, bool html);
    void wantRefresh(Day day, bool html);
    void refreshLoop();
    std::mutex cacheMutex_;
    std::map<std::pair<Day, bool>, std::shared_ptr<Slot>> cache_;
    std::mutex refreshMutex_;
    std::condition_variable refreshWake_;
    std::set<std::pair<Day, bool>> refreshWanted_;
    std::thread refresher_;

    std::mutex autopilotMutex_;
    std::condition_variable autopilotWake_;
    int64_t wakeups_ = 0;  // the test clock moved
    std::thread autopilotThread_;
};

}  // namespace quillory::server
