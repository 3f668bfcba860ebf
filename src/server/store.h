#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/clock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillory::server {

// The database could not do what was asked (opened, read or written).
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The database or its disk is full: nothing more can be written until room is made.
struct StoreFull : StoreError {
    using StoreError::StoreError;
};

struct Player {
    int64_t id = 0;
    std::string name;
};

struct Ticket {
    std::string id;
    int64_t player = 0;
    Day day = 0;
    uint64_t seed = 0;
    int64_t issuedMs = 0;
};

// A shift taken on the board: what the replay derived, never what the client said.
struct Shift {
    int64_t id = 0;
    int64_t player = 0;
    std::string name;  // the player's
    Day day = 0;
    int score = 0;
    bool rated = false;
    std::string rating;
    std::string result;
    int pointsLost = 0;
    int pointsGained = 0;
    int hints = 0;
    int endClock = 0;
    int64_t sentMs = 0;
};

struct AutopilotShift {
    int score = 0;
    std::string result;
};

// The board's database: SQLite in WAL mode, every statement prepared once and bound. A
// shift is taken in one transaction, so that a server killed at any moment keeps every
// shift it answered for and nothing half-written. Two connections, each used by one thread
// at a time: one writes, the other reads, so that readers never wait for a commit to reach
// the disk (a database in memory has one for both). The schema is brought to this server's
// version by versioned migrations when the store opens.
class Store {
  public:
    // A SQLite file (":memory:" for one in memory), or a PostgreSQL URL
    // (postgresql://USER@HOST[:PORT]/DB) served from a pool of `connections`. `maxBytes`:
    // a SQLite database grows to at most so many bytes (0: as far as the disk allows); past
    // that every write fails with StoreFull, as on a full disk.
    explicit Store(const std::string& path, size_t connections = 4, int64_t maxBytes = 0);
    static bool isPostgresUrl(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::optional<Player> playerByKey(const std::string& keyHash);
    std::optional<Player> playerByName(const std::string& folded);
    // Registers a new player, or renames one; false when another key holds the name.
    bool registerPlayer(const std::string& keyHash, const std::string& name,
                        const std::string& folded, int64_t nowMs, Player& player);

    // The player's ticket of the day, made with the given id, seed and time when there is
    // none yet.
    Ticket ticketFor(int64_t player, Day day, uint64_t seed, int64_t nowMs,
                     const std::string& newId);
    std::optional<Ticket> ticket(const std::string& id);
    bool ticketUsed(const std::string& id);

    // Takes the shift of a ticket with its record and page, in one transaction; false
    // (and nothing written) when the ticket has a shift already.
    bool takeShift(const std::string& ticket, Shift& shift, const std::string& record,
                   const std::string& page);
    // A day's board in its order: rated shifts first, by score, then by the time sent.
    std::vector<Shift> board(Day day);
    std::vector<Shift> shiftsOf(int64_t player);
    std::optional<Shift> shift(int64_t id);
    std::optional<std::string> recordOf(int64_t id);
    std::optional<std::string> pageOf(int64_t id);

    // True on PostgreSQL, which several servers may share.
    bool shared() const { return pg_ != nullptr; }
    // On a shared database, a number that grows with every shift taken and autopilot line
    // played by any server; 0 on SQLite, which one server holds.
    int64_t changeMark();

    std::optional<AutopilotShift> autopilot(Day day);
    void setAutopilot(Day day, const AutopilotShift& shift);

    // The test clock's offset (--test-clock), one for every server on the database.
    int64_t clockOffset();
    void advanceClock(int64_t ms);

    // The schema version this server makes and reads; a database at a newer one is refused.
    static int schemaVersion();

    class Statement;
    class Postgres;

    // A row of an answer, from either database.
    class Row {
      public:
        virtual ~Row() = default;
        virtual int64_t integer(int column) = 0;
        virtual std::string text(int column) = 0;
        virtual std::string bytes(int column) = 0;  // a BLOB's or BYTEA's
    };
    // A value for a query's placeholder ?N.
    struct Value {
        enum Kind { Integer, Text, Bytes };
        Kind kind = Integer;
        int64_t number = 0;
        std::string text;  // of Text and Bytes
        Value(int64_t v) : number(v) {}
        Value(int v) : number(v) {}
        Value(std::string v, Kind k = Text) : kind(k), text(std::move(v)) {}
    };

  private:
    using Each = std::function<void(Row&)>;
    // Runs one of the queries with its values on whichever database this is, each row of
    // its answer to `each`; false when a unique constraint refused a write (nothing was
    // written). `newId`: the id of the row an insert made.
    bool rows(int which, const std::vector<Value>& values, const Each& each = {},
              int64_t* newId = nullptr);
    // The first row of the answer, made into a T, if there is one.
    template <typename T, typename Make>
    std::optional<T> one(int which, const std::vector<Value>& values, Make make);

    struct Connection {
        sqlite3* db = nullptr;
        std::vector<std::unique_ptr<Statement>> statements;
        std::mutex mutex;
        ~Connection();
    };
    static void open(Connection& c, const std::string& path, bool writer, int64_t maxBytes = 0);
    static void exec(sqlite3* db, const char* sql);
    // Brings the schema to schemaVersion(), or refuses a database newer than this server.
    static void migrate(sqlite3* db);

    std::unique_ptr<Postgres> pg_;
    Connection writer_;
    std::unique_ptr<Connection> ownReader_;
    Connection* reader_ = &writer_;
};

}  // namespace quillory::server
