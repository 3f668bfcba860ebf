/*
 * Answers the server's requests: handle picks a method by path and HTTP method, and that method
 * returns a complete Response. A record sent passes the rate limits, the key, the parser and the
 * ticket checks, is replayed on the queue's threads, and is then stored. Boards are kept in slots,
 * one for each day and form (HTML or JSON), and a mark that grows with changes tells whether a
 * kept one is current. One thread remakes boards that readers found out of date, another plays the
 * autopilot's shift of the day; stop() wakes and joins both.
 */
#include "server/service.h"

#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "server/crypto.h"
#include "server/log.h"
#include "server/request_parsing.h"
#include "server/site.h"
#include "server/verify.h"

namespace quillory::server {

namespace {

using nlohmann::ordered_json;

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Response json(int status, const ordered_json& value) {
    Response r;
    r.status = status;
    r.contentType = "application/json";
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw. Reasons can quote a client's bytes, and refuse may cut a character in two.
    r.body = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    return r;
}

// A reason quotes at most a few hundred characters of what the client sent.
constexpr size_t longestReason = 400;

constexpr const char* failedReason = "the board's database failed; try again later";
constexpr const char* fullReason =
    "the board's database is full: nothing was written; try again later";

Response refuse(int status, const std::string& reason) {
    std::string text = reason;
    // A longer reason keeps 397 bytes and gets three dots, 400 in all.
    if (text.size() > longestReason) text = text.substr(0, longestReason - 3) + "...";
    return json(status, ordered_json{{"error", text}});
}

// The reason a refusal gives, as its body says it.
std::string errorText(const Response& r) {
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_object() && j.contains("error") && j["error"].is_string()
               ? j["error"].get<std::string>()
               : r.body;
}

Response page(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// The age of boards and marks is measured on this clock, which never runs backwards and which
// moving the test clock does not touch.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

ordered_json entryJson(const BoardRow& row) {
    const Shift& s = row.shift;
    return ordered_json{{"rank", row.rank},
                        {"name", s.name},
                        {"score", s.score},
                        {"rating", s.rating},
                        {"pointsLost", s.pointsLost},
                        {"pointsGained", s.pointsGained},
                        {"hints", s.hints},
                        {"sentAt", timeText(s.sentMs)},
                        {"shift", "/shift/" + std::to_string(s.id)}};
}

}  // namespace

// Header names are compared without case and the first match wins. An absent header and an empty
// one look the same to the caller.
std::string Request::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return {};
}

// The clock's two functions hold the store by reference, so the store must outlive their use.
Service::Service(Store& store, Clock& clock, std::string secret, ServiceOptions options)
    : store_(store), clock_(clock), secret_(std::move(secret)), options_(options),
      perAddress_(options.sendsPerMinutePerAddress), perPlayer_(options.sendsPerMinutePerPlayer),
      queue_(options.verifyThreads, options.verifyQueue) {
    // The test clock of every server on the database is one: its offset is kept there.
    clock_.keptIn([&store] { return store.clockOffset(); },
                  [&store](int64_t ms) { store.advanceClock(ms); });
    // Started last, when every member the loop touches has been constructed.
    refresher_ = std::thread([this] { refreshLoop(); });
}

Service::~Service() { stop(); }

// May be called more than once, as the destructor calls it again: joinable() skips a thread that
// was joined already or never started.
void Service::stop() {
    {
        // Set under the mutex the autopilot's wait uses. Otherwise the flag could change between
        // its test of the condition and its sleep, and the notification would be lost.
        std::lock_guard lock(autopilotMutex_);
        stopping_ = true;
    }
    autopilotWake_.notify_all();
    { std::lock_guard lock(refreshMutex_); }
    // Taking and releasing refreshMutex_ just before does the same for the refresher: it has
    // either not yet tested stopping_ or is already asleep and hears this.
    refreshWake_.notify_all();
    if (autopilotThread_.joinable()) autopilotThread_.join();
    if (refresher_.joinable()) refresher_.join();
    queue_.stop();
}

// A day's tickets and its autopilot line both take their seed from here.
uint64_t Service::seedOf(Day day) const { return daySeed(secret_, dayText(day)); }

void Service::logLine(const std::string& text) {
    // The qualifier is needed: without it the member would call itself.
    if (options_.log) server::logLine(text);
}

// The order of the tests matters: exact API paths come first, then the days, then a catch-all for
// /api/, and only then the pages. A new API path must go above the catch-all. HEAD is routed as
// GET.
Response Service::handle(const Request& request) {
    if (stopping_) return refuse(503, "the server is shutting down");
    const std::string& path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    try {
        if (path == "/health") return get ? health() : refuse(405, "the health is read with GET");
        if (path == "/api/v1/tickets")
            return post ? tickets(request) : refuse(405, "tickets are asked for with POST");
        if (path == "/api/v1/records")
            return post ? records(request) : refuse(405, "records are sent with POST");
        if (path == "/api/v1/test/advance") {
            // Tested before the method, so that without a test clock this path answers just as an
            // unknown API path does.
            if (!clock_.forTests()) return refuse(404, "no such thing here");
            return post ? advance(request) : refuse(405, "the clock is moved with POST");
        }
        if (startsWith(path, "/api/v1/days/")) {
            if (!get) return refuse(405, "a day's board is read with GET");
            // 13 is the length of "/api/v1/days/"; the offsets 5, 8 and 7 below are likewise those
            // of their prefixes.
            const auto day = parseDay(std::string_view(path).substr(13));
            if (!day) return refuse(404, "not a day: expected /api/v1/days/YYYY-MM-DD");
            return dayJson(*day);
        }
        if (startsWith(path, "/api/")) return refuse(404, "no such thing here");
        // From here on the refusals by path or method are HTML pages rather than JSON.
        if (!get) return page(405, messagePage("Not allowed", "Pages are read with GET."));
        if (path == "/play" || startsWith(path, "/play/")) {
            if (options_.site == nullptr)
                return page(404,
                            messagePage("Not found", "The game's page is not served here "
                                                     "(quillory-server --site DIR serves it)."));
            if (auto file = options_.site->serve(path)) return *file;
            return page(404, messagePage("Not found", "The game's page has no such file."));
        }
        if (path == "/") return boardHtml(dayOf(clock_.nowMs()));
        if (startsWith(path, "/day/")) {
            const auto day = parseDay(std::string_view(path).substr(5));
            if (!day)
                return page(404, messagePage("Not found", "A day's board is /day/YYYY-MM-DD."));
            return boardHtml(*day);
        }
        if (startsWith(path, "/player/")) return player(path.substr(8));
        if (startsWith(path, "/shift/")) {
            const std::string rest = path.substr(7);
            // "/shift/12.rec" asks for the record of shift 12 and "/shift/12" for its page. A bare
            // ".rec" has no number before it and is taken as an id, which parseShiftId refuses.
            const bool record = rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".rec") == 0;
            return shiftPage(request, record ? rest.substr(0, rest.size() - 4) : rest, record);
        }
        return page(404, messagePage("Not found", "There is no such page here."));
    } catch (const StoreFull& failure) {
        // StoreFull is a kind of StoreError, so its handler has to stand before the general one.
        // The failure's own text goes to the log, and the client gets a fixed sentence.
        logLine(std::string("database: ") + failure.what());
        return refuse(503, fullReason);
    } catch (const StoreError& failure) {
        logLine(std::string("database: ") + failure.what());
        return refuse(503, failedReason);
    }
}

std::string Service::clientOf(const Request& request) const {
    // With no trusted proxy the forwarding headers are not read at all.
    if (options_.trustedProxies.empty()) return request.remoteAddress;
    std::vector<std::string> forwarded;
    // The header may occur several times; clientAddress needs all the values in the order they
    // came.
    for (const auto& [name, value] : request.headers)
        if (lower(name) == "x-forwarded-for") forwarded.push_back(value);
    return clientAddress(request.remoteAddress, forwarded, options_.trustedProxies);
}

// On success only `player` is written, on failure only `refusal`, ready to be returned.
bool Service::keyedPlayer(const Request& request, Player& player, Response& refusal) {
    std::string reason;
    const auto key = bearerKey(request.header("Authorization"), reason);
    if (!key) {
        refusal = refuse(401, reason);
        return false;
    }
    // The store is asked by the key's SHA-256, so the key itself is not handed to it.
    const auto found = store_.playerByKey(sha256Hex(*key));
    if (!found) {
        refusal = refuse(401, "this key is not registered: ask for a ticket first");
        return false;
    }
    player = *found;
    return true;
}

Response Service::tickets(const Request& request) {
    const int64_t now = clock_.nowMs();
    int wait = 0;
    // Counted before the key and body are read, so malformed requests use up the address's
    // allowance too.
    if (!perAddress_.allow(clientOf(request), now, wait))
        return refuse(429, "too many requests from this address; try again in " +
                               std::to_string(wait) + " s");
    std::string reason;
    const auto key = bearerKey(request.header("Authorization"), reason);
    if (!key) return refuse(401, reason);
    std::string name;
    if (!parseTicketBody(request.body, name, reason)) return refuse(400, reason);
    Player player;
    // The name is passed twice, as written for showing and folded for comparing, so "Ann" and
    // "ANN" are the same name.
    if (!store_.registerPlayer(sha256Hex(*key), name, foldedName(name), now, player))
        return refuse(409, "the name " + name + " belongs to another player");
    const Day day = dayOf(now);
    // The day and its seed come from the same `now`, so a request at midnight cannot mix two days.
    const Ticket ticket = store_.ticketFor(player.id, day, seedOf(day), now, randomHex(16));
    // The seed is sent as text because many JSON readers hold numbers as doubles, which are exact
    // only up to 2^53.
    return json(200, ordered_json{{"day", dayText(day)},
                                  {"seed", std::to_string(ticket.seed)},
                                  {"ticket", ticket.id}});
}

// The checks run from cheap to costly, and the replay comes only when everything else has passed.
// The arrival time is read once and used throughout, so time spent waiting for the replay does not
// make a record late.
Response Service::records(const Request& request) {
    const int64_t arrival = clock_.nowMs();
    // Every refusal is logged with its reason: of the player once the key is known, from
    // the address before.
    const std::string client = clientOf(request);
    std::string who = "from " + logSafe(client, 64);
    // `who` is captured by reference: once the key is known it is changed below, and later
    // refusals name the player instead of the address.
    auto refused = [&](int status, const std::string& reason) {
        logLine("refused a record " + who + " (" + std::to_string(status) +
                "): " + logSafe(reason, longestReason));
        return refuse(status, reason);
    };
    int wait = 0;
    if (!perAddress_.allow(client, arrival, wait))
        return refused(429, "too many requests from this address; try again in " +
                                std::to_string(wait) + " s");
    if (request.body.size() > largestUpload)
        return refused(413, "the record is larger than 4 MB, which no record of a shift is");
    if (!acceptableRecordType(request.header("Content-Type")))
        return refused(415, "a record is sent as application/octet-stream or text/plain");
    Player player;
    Response refusal;
    if (!keyedPlayer(request, player, refusal)) {
        // keyedPlayer has already built this response, so it is logged here, with the reason read
        // back from its body, instead of through refused.
        logLine("refused a record " + who + " (" + std::to_string(refusal.status) +
                "): " + logSafe(errorText(refusal), longestReason));
        return refusal;
    }
    who = "of " + logSafe(player.name, 64);
    // A second limit with its own buckets, keyed by the player's id, so changing address does not
    // give a player more records.
    if (!perPlayer_.allow(std::to_string(player.id), arrival, wait))
        return refused(429, "too many records from this player; try again in " +
                                std::to_string(wait) + " s");

    // Shared with the job on the queue, which can still be running after this method has given up
    // waiting.
    auto record = std::make_shared<Record>();
    RecordError error;
    if (!parseRecord(request.body, *record, error)) {
        if (error.line <= 1 && error.what == "this is not a quillory record")
            return refused(422, "this is not a quillory record");
        return refused(422, "the record cannot be read: " + describe("line", error).substr(6));
    }
    const std::string& ticketId = record->header.ticket;
    if (ticketId.empty())
        return refused(422, "the record carries no ticket: only a ranked daily shift's record "
                            "(format version 2) is taken");
    const auto ticket = store_.ticket(ticketId);
    if (!ticket) return refused(403, "no such ticket was issued");
    // The owner is checked before the use, so someone else's ticket gets 403 whether it was used
    // or not.
    if (ticket->player != player.id)
        return refused(403, "this ticket was issued to another player");
    // This early look spares a replay but does not decide: two copies of a record can both pass
    // it, and takeShift's answer below settles which one counts.
    if (store_.ticketUsed(ticketId)) return refused(409, "this ticket was used already");
    // The closing moment itself is already too late.
    if (arrival >= dayClosesMs(ticket->day))
        return refused(410, "the ticket of " + dayText(ticket->day) +
                                " is no longer good: that day's board closed at " +
                                timeText(dayClosesMs(ticket->day)));
    if (record->header.daily != dayText(ticket->day))
        return refused(422, "the record is the daily shift of " + record->header.daily +
                                ", but its ticket is of " + dayText(ticket->day));
    // Whatever can be judged from the record, the ticket and the arrival time is judged here,
    // before a place on the queue is taken.
    const std::string early = checkBeforeReplay(*record, {ticket->seed, ticket->issuedMs}, arrival);
    if (!early.empty()) return refused(422, early);

    // The replay, on the queue's threads with its deadline.
    struct Outcome {
        std::string reason;
        ShiftFacts facts;
        bool busy = false;
    };
    // The job shares ownership of the promise, so it can still deliver its outcome after the wait
    // below has timed out.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto done = promise->get_future();
    const auto deadline = VerifyQueue::Clock::now() + options_.verifyDeadline;
    const bool queued = queue_.submit(
        [record, promise, deadline](bool expired) {
            // A job that is expired when its turn comes skips the replay and reports busy, which
            // becomes a 503, not a verdict on the record.
            Outcome outcome;
            if (expired) {
                outcome.busy = true;
            } else {
                try {
                    // An empty reason means the record passed, and the facts are then filled in.
                    outcome.reason = replayAndCheck(*record, outcome.facts, deadline);
                } catch (const std::exception& failure) {
                    // An exception becomes a reason to refuse the record, so the waiting request
                    // still gets an answer.
                    outcome.reason = std::string("the record does not replay: ") + failure.what();
                }
            }
            promise->set_value(std::move(outcome));
        },
        deadline);
    if (!queued)
        return refused(503, "the server is verifying as many records as it can; send it again "
                            "in a minute");
    // The extra second lets a job that stops right at the deadline hand over its outcome.
    if (done.wait_until(deadline + std::chrono::seconds(1)) != std::future_status::ready)
        return refused(503, "the record could not be verified in time; send it again later");
    Outcome outcome = done.get();
    if (outcome.busy)
        return refused(503, "the server was too busy to verify the record in time; send it "
                            "again in a minute");
    if (!outcome.reason.empty()) return refused(422, outcome.reason);

    const ShiftFacts& f = outcome.facts;
    // The score and the other results come from the replay's facts, the day from the ticket and
    // the time from the arrival, not from claims in the record.
    Shift shift;
    shift.player = player.id;
    shift.name = player.name;
    shift.day = ticket->day;
    shift.score = f.score;
    shift.rated = f.rated;
    shift.rating = f.rating;
    shift.result = f.result;
    shift.pointsLost = f.pointsLost;
    shift.pointsGained = f.pointsGained;
    shift.hints = f.hints;
    shift.endClock = f.endClock;
    shift.sentMs = arrival;
    bool taken = false;
    try {
        taken = store_.takeShift(ticketId, shift, request.body, f.page);
    } catch (const StoreError& failure) {
        // Nothing was written: the record may be sent again.
        logLine(std::string("database: ") + failure.what());
        // Caught here and not left to handle, so that the refusal is logged with the player's
        // name. The cast picks the same sentence handle would give.
        return refused(503, dynamic_cast<const StoreFull*>(&failure) ? fullReason : failedReason);
    }
    if (!taken) return refused(409, "this ticket was used already");
    // Raises the mark, so boards kept under an earlier one no longer count as current.
    ++version_;
    // The rank is the database's, read after the shift was taken; from the same rows the
    // day's boards are made again before the answer, so that whoever hears of the shift
    // finds it on this server's board at once (and on every other's within a second).
    const int64_t mark = freshMark();
    const int64_t builtAt = steadyMs();
    const std::vector<BoardRow> board = ranked(ticket->day);
    {
        const int64_t now = clock_.recentNowMs();
        const auto line = store_.autopilot(ticket->day);
        // Both forms are made from the same rows, so the HTML and JSON boards agree with each
        // other and with the rank in the answer.
        for (const bool html : {false, true}) {
            Kept made;
            made.version = mark;
            made.closed = now >= dayClosesMs(ticket->day);
            made.today = ticket->day == dayOf(now);
            made.builtAt = builtAt;
            made.body = std::make_shared<KeptBody>(
                render(ticket->day, html, made.closed, made.today, board, line));
            keep(*slot(ticket->day, html), made);
        }
    }
    int rank = 0;
    // The rank stays 0 if the shift is not among the rows read.
    for (const BoardRow& row : board)
        if (row.shift.id == shift.id) rank = row.rank;
    logLine("took shift " + std::to_string(shift.id) + " of " + logSafe(player.name, 64) + " on " +
            dayText(shift.day) + ": " + f.result + ", rank " + std::to_string(rank) + " of " +
            std::to_string(board.size()));
    return json(201, ordered_json{{"id", shift.id},
                                  {"rank", rank},
                                  {"of", board.size()},
                                  {"score", shift.score},
                                  {"url", "/shift/" + std::to_string(shift.id)}});
}

Response Service::health() {
    // A read of the database, as every page makes: it answers, or its failure is the
    // reason. The answer is never kept, so that it says how the database is now.
    try {
        (void)store_.autopilot(dayOf(clock_.nowMs()));
    } catch (const StoreError& failure) {
        // Handled here and not in handle, because this answer has its own status field and must
        // carry the no-store header.
        logLine(std::string("health: the database does not answer: ") + failure.what());
        Response r = json(503, ordered_json{{"status", "unavailable"},
                                            {"error", std::string("the database does not "
                                                                  "answer: ") +
                                                          failure.what()}});
        r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    }
    Response r = json(200, ordered_json{{"status", "ok"}});
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

Response Service::advance(const Request& request) {
    int64_t seconds = 0;
    std::string reason;
    if (!parseAdvanceBody(request.body, seconds, reason)) return refuse(400, reason);
    // At most 34560000 * 1000 milliseconds, far within int64_t.
    clock_.advance(seconds * 1000);
    {
        // The autopilot's wait compares this counter with the value it saw before, so it can tell
        // a moved clock from a spurious wakeup.
        std::lock_guard lock(autopilotMutex_);
        ++wakeups_;
    }
    autopilotWake_.notify_all();
    const int64_t now = clock_.nowMs();
    return json(200, ordered_json{{"now", timeText(now)}, {"day", dayText(dayOf(now))}});
}

// The rank is the place in the order the store returns, counted from 1, so shifts with equal
// scores still get different ranks.
std::vector<BoardRow> Service::ranked(Day day) {
    std::vector<BoardRow> rows;
    int rank = 0;
    for (Shift& s : store_.board(day))
        rows.push_back({++rank, std::move(s)});
    return rows;
}

int64_t Service::freshMark() {
    if (!store_.shared()) return version_.load();
    // Taken before the query, so the mark's age counts from when it was asked for, not from when
    // the answer came.
    const int64_t at = steadyMs();
    const int64_t mark = store_.changeMark();
    storeMark_ = std::max(storeMark_.load(), mark);
    markReadAt_ = at;
    // The sum grows when either part does: with 3 changes counted here and a store mark of 40 it
    // is 43, and a change counted here makes it 44.
    return version_.load() + storeMark_.load();
}

int64_t Service::boardMark() {
    // SQLite is one server's: what it took itself is all that changes its boards.
    if (!store_.shared()) return version_.load();
    // Between two reads of the store the last mark is used again, so a burst of readers does not
    // turn into a burst of queries.
    if (steadyMs() - markReadAt_.load() > markIntervalMs) {
        // One reader asks; the others meanwhile take the mark as it was last read.
        std::unique_lock lock(markReading_, std::try_to_lock);
        if (lock.owns_lock()) return freshMark();
    }
    return version_.load() + storeMark_.load();
}

// Finds or makes the slot of a board. The caller gets shared ownership, so a slot dropped from the
// cache meanwhile stays valid for whoever is still using it.
std::shared_ptr<Service::Slot> Service::slot(Day day, bool html) {
    const Day today = dayOf(clock_.recentNowMs());
    std::lock_guard lock(cacheMutex_);
    std::shared_ptr<Slot>& found = cache_[{day, html}];
    if (found) return found;
    found = std::make_shared<Slot>();
    // `found` refers into the map, and the loop below may erase that very entry when the day asked
    // for is the farthest. This copy keeps the slot alive and is what is returned.
    const std::shared_ptr<Slot> made = found;
    // Any day may be asked for: past so many, the boards of the days farthest from today go.
    const auto distance = [today](Day d) { return d > today ? d - today : today - d; };
    // Twice keptDays, because each day can have two entries, HTML and JSON.
    while (cache_.size() > 2 * keptDays) {
        auto farthest = cache_.begin();
        for (auto k = cache_.begin(); k != cache_.end(); ++k)
            if (distance(k->first.first) > distance(farthest->first.first)) farthest = k;
        cache_.erase(farthest);
    }
    return made;
}

size_t Service::keptBoards() {
    std::lock_guard lock(cacheMutex_);
    return cache_.size();
}

// A board made before the day closed, or while it was still today, is shown differently, so a
// change of either flag counts as having no board. The copy returned shares the body, so the
// reader needs no lock to use it.
std::optional<Service::Kept> Service::kept(Slot& slot, bool closed, bool today) {
    std::lock_guard lock(cacheMutex_);
    const Kept& k = slot.kept;
    if (!k.body || k.closed != closed || k.today != today) return std::nullopt;
    return k;
}

// Versions are compared only between boards with the same flags. Once the day has closed or is no
// longer today, the new board replaces the old one whatever the marks are.
void Service::keep(Slot& slot, const Kept& made) {
    std::lock_guard lock(cacheMutex_);
    Kept& k = slot.kept;
    // Two makers at once: the later mark stays.
    if (k.body && k.closed == made.closed && k.today == made.today && k.version > made.version)
        return;
    k = made;
}

// Makes either form from its arguments alone, without reading the store or the cache, so one set
// of rows can serve for both.
std::string Service::render(Day day, bool html, bool closed, bool today,
                            const std::vector<BoardRow>& rows,
                            const std::optional<AutopilotShift>& autopilot) {
    if (html) {
        BoardView view;
        view.day = day;
        view.closed = closed;
        view.today = today;
        view.autopilot = autopilot;
        view.rows = rows;
        return boardPage(view);
    }
    ordered_json entries = ordered_json::array();
    for (const BoardRow& row : rows)
        entries.push_back(entryJson(row));
    // The autopilot is null in the JSON until its shift of that day has been played. Only the body
    // is kept; dayJson builds the response around it.
    return json(200, ordered_json{{"day", dayText(day)},
                                  {"autopilot", autopilot ? ordered_json(autopilot->score)
                                                          : ordered_json(nullptr)},
                                  {"entries", std::move(entries)}})
        .body;
}

// The caller holds the slot's `making` lock and has read the mark before calling, so the rows read
// here are at least as new as the mark they are kept under.
std::shared_ptr<KeptBody> Service::make(Day day, bool html, bool closed, bool today, int64_t mark) {
    Kept made;
    made.version = mark;
    made.closed = closed;
    made.today = today;
    // Noted before the store is read, so the board's age is never understated.
    made.builtAt = steadyMs();
    const auto line = store_.autopilot(day);
    made.body = std::make_shared<KeptBody>(render(day, html, closed, today, ranked(day), line));
    keep(*slot(day, html), made);
    return made.body;
}

// A board is served as it was last made while that is of the latest mark; one of an earlier
// mark, while it is at most staleFor old and one maker makes the new one (the refresher);
// else the reader makes it, one reader a board at a time, and those who waited for it take
// it. So the board a reader is served shows every shift taken a second before, at any
// server, and taking records at a hundred a second never has every reader make the board.
std::shared_ptr<KeptBody> Service::board(Day day, bool html) {
    const int64_t now = clock_.recentNowMs();
    const bool closed = now >= dayClosesMs(day);
    const bool today = day == dayOf(now);
    const int64_t mark = boardMark();
    // Taken before any waiting, to tell below whether a board was begun after this request came
    // in.
    const int64_t asked = steadyMs();
    const std::shared_ptr<Slot> s = slot(day, html);
    if (const auto k = kept(*s, closed, today)) {
        if (k->version >= mark) return k->body;
        if (asked - k->builtAt <= staleForMs) {
            // This reader gets the older board at once and leaves the work to the refresher.
            wantRefresh(day, html);
            return k->body;
        }
    }
    std::lock_guard making(s->making);
    // Looked up again, since another reader may have made the board while this one waited. One
    // begun after `asked` will do even if its mark is behind: asked at 1000 and built at 1005, it
    // read the store after this request came in.
    if (const auto k = kept(*s, closed, today); k && (k->version >= mark || k->builtAt >= asked))
        return k->body;
    return make(day, html, closed, today, mark);
}

void Service::refresh(Day day, bool html) {
    const int64_t now = clock_.recentNowMs();
    const bool closed = now >= dayClosesMs(day);
    const bool today = day == dayOf(now);
    const std::shared_ptr<Slot> s = slot(day, html);
    std::lock_guard making(s->making);
    // Read after the lock is held, so changes that came during the wait are counted, and a board
    // another maker has just finished under this mark is not made twice.
    const int64_t mark = boardMark();
    if (const auto k = kept(*s, closed, today); k && k->version >= mark) return;
    make(day, html, closed, today, mark);
}

void Service::wantRefresh(Day day, bool html) {
    {
        std::lock_guard lock(refreshMutex_);
        // A board already on the list is not added again and wakes nobody, so many readers of one
        // old board cause a single remake.
        if (!refreshWanted_.insert({day, html}).second) return;
    }
    refreshWake_.notify_one();
}

void Service::refreshLoop() {
    for (;;) {
        std::set<std::pair<Day, bool>> wanted;
        {
            std::unique_lock lock(refreshMutex_);
            refreshWake_.wait(lock, [this] { return stopping_.load() || !refreshWanted_.empty(); });
            if (stopping_) return;
            // The whole list is taken and the lock released before boards are made. Readers can go
            // on adding meanwhile, and a board asked for again during its remake gets another
            // turn.
            wanted.swap(refreshWanted_);
        }
        for (const auto& [day, html] : wanted) {
            try {
                refresh(day, html);
            } catch (const std::exception& failure) {
                // A failure is logged and the thread lives on. The old board stays in its slot,
                // and once it is older than staleForMs a reader makes the new one itself.
                logLine(std::string("the board could not be made again: ") + failure.what());
            }
        }
    }
}

Response Service::dayJson(Day day) {
    Response r;
    r.contentType = "application/json";
    // Days without shifts go the same way and give an empty list of entries.
    r.kept = board(day, false);
    r.body = r.kept->text();
    return r;
}

Response Service::boardHtml(Day day) {
    Response r = page(200, {});
    r.kept = board(day, true);
    r.body = r.kept->text();
    return r;
}

Response Service::player(const std::string& name) {
    std::string reason;
    // A name that could not have been registered gets the same answer as an unknown one, without a
    // query.
    if (!validName(name, reason))
        return page(404, messagePage("Not found", "No player has that name."));
    const auto found = store_.playerByName(foldedName(name));
    if (!found) return page(404, messagePage("Not found", "No player has that name."));
    PlayerView view;
    // The stored spelling is shown, whatever case the path used.
    view.name = found->name;
    view.nowMs = clock_.nowMs();
    // Each day's board is read once, however many of its shifts are the player's: three shifts on
    // two days take two reads.
    std::map<Day, std::vector<BoardRow>> boards;
    for (Shift& s : store_.shiftsOf(found->id)) {
        auto [it, fresh] = boards.try_emplace(s.day);
        if (fresh) it->second = ranked(s.day);
        int rank = 0;
        for (const BoardRow& row : it->second)
            if (row.shift.id == s.id) rank = row.rank;
        view.rows.push_back({rank, std::move(s)});
    }
    return page(200, playerPage(view));
}

Response Service::shiftPage(const Request& request, const std::string& id, bool record) {
    const auto number = parseShiftId(id);
    // Text that is not a number skips the store and ends in the same 404 as an unknown shift.
    const auto shift = number ? store_.shift(*number) : std::nullopt;
    if (!shift) return page(404, messagePage("Not found", "There is no such shift."));
    const int64_t closes = dayClosesMs(shift->day);
    // Until the day's board closes, only the shift's own player, shown by the key, gets the page
    // or the record.
    if (clock_.nowMs() < closes) {
        Player owner;
        Response refusal;
        // The tests run left to right, so the store is asked for a key only when the header is
        // there, and owner.id is read only once keyedPlayer has filled it. Its own refusal is
        // dropped: a missing, unknown or foreign key all get the same 403.
        if (request.header("Authorization").empty() || !keyedPlayer(request, owner, refusal) ||
            owner.id != shift->player)
            return page(403,
                        messagePage("Not yet", "The shifts of " + dayText(shift->day) +
                                                   " are shown when that day's board closes, at " +
                                                   timeText(closes) + "."));
    }
    Response r;
    if (record) {
        r.contentType = "text/plain; charset=us-ascii";
        r.body = store_.recordOf(shift->id).value_or("");
        r.headers.emplace_back("Content-Disposition", "attachment; filename=\"shift-" +
                                                          std::to_string(shift->id) + ".rec\"");
    } else {
        r.body = store_.pageOf(shift->id).value_or("");
    }
    return r;
}

// To be called at most once: assigning to a std::thread that is still joinable ends the program.
void Service::startAutopilot() {
    autopilotThread_ = std::thread([this] { autopilotLoop(); });
}

void Service::playAutopilotNow() {
    const Day day = dayOf(clock_.nowMs());
    // A day has one line. When it is already stored, by this server or another on the same
    // database, the call ends after this one read.
    if (store_.autopilot(day)) return;
    // The flag is passed along so that a stop can cut the shift short, and stop() does not have to
    // wait for its end when it joins the thread.
    const std::optional<AutopilotLine> line = playAutopilotShift(seedOf(day), &stopping_);
    if (!line) return;  // stopping: the next start plays it
    store_.setAutopilot(day, {line->score, line->result});
    // Boards show the autopilot's line, so those kept without it must stop counting as current.
    ++version_;
    logLine("the autopilot's line of " + dayText(day) + ": " + line->result);
}

// Plays first and waits afterwards, so a server started in the middle of a day gets its line
// without a minute's delay. Later rounds do little until the day changes.
void Service::autopilotLoop() {
    for (;;) {
        try {
            playAutopilotNow();
        } catch (const std::exception& failure) {
            // The thread outlives a failure, and as no line was stored the next round tries the
            // day again.
            logLine(std::string("the autopilot's shift failed: ") + failure.what());
        }
        std::unique_lock lock(autopilotMutex_);
        // Again at the next minute, or at once when the test clock moves.
        const int64_t seen = wakeups_;
        autopilotWake_.wait_for(lock, std::chrono::seconds(60),
                                [this, seen] { return stopping_.load() || wakeups_ != seen; });
        // Checked while the lock is still held, after a timeout as well as after a wakeup, so a
        // stop is noticed before another shift is begun.
        if (stopping_) return;
    }
}

}  // namespace quillory::server
