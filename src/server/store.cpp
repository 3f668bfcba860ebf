/*
 * Keeps players, tickets, shifts and autopilot lines in an SQLite database. Opening a connection
 * brings the schema up to date if it is the writer, then prepares statements from one fixed list,
 * so that a call has only to bind, step and reset one of them. Plain lookups hold the reader's
 * mutex; methods that change rows hold mutex_ from their first query to their last. Uniqueness is
 * left to the tables' constraints: a method tries its insert and takes a constraint failure as
 * "already there", which also holds when several server processes share the file.
 */
#include "server/store.h"

#include <sqlite3.h>

#include <array>

namespace quillory::server {

namespace {

// Each value is the index of its SQL in queries and of its prepared statement in a connection, so
// both lists must change together. Begin must stay after the queries the reader uses, since the
// reader prepares only what comes before it.
enum Query {
    PlayerByKey,
    PlayerByName,
    InsertPlayer,
    RenamePlayer,
    TicketOf,
    InsertTicket,
    TicketById,
    ShiftOfTicket,
    InsertShift,
    Board,
    ShiftsOf,
    ShiftById,
    RecordById,
    PageById,
    AutopilotOf,
    InsertAutopilot,
    Begin,
    Commit,
    Rollback,
    QueryCount
};

// The order is a contract with shiftFrom, which reads these columns by position, 0 to 12. A query
// using them must name shifts s and players p.
constexpr const char* shiftColumns =
    "s.id, s.player, p.name, s.day, s.score, s.rated, s.rating, s.result, s.points_lost, "
    "s.points_gained, s.hints, s.end_clock, s.sent_ms";

// Matched to Query by position alone. The board's order puts rated shifts first whatever their
// score, so a rated 50 stands above an unrated 90; equal scores go to the one sent earlier, then
// to the lower id.
const std::array<std::string, QueryCount> queries = {
    "SELECT id, name FROM players WHERE key_hash = ?1",
    "SELECT id, name FROM players WHERE folded = ?1",
    "INSERT INTO players (name, folded, key_hash, created_ms) VALUES (?1, ?2, ?3, ?4)",
    "UPDATE players SET name = ?1, folded = ?2 WHERE id = ?3",
    "SELECT id, player, day, seed, issued_ms FROM tickets WHERE player = ?1 AND day = ?2",
    "INSERT INTO tickets (id, player, day, seed, issued_ms) VALUES (?1, ?2, ?3, ?4, ?5)",
    "SELECT id, player, day, seed, issued_ms FROM tickets WHERE id = ?1",
    "SELECT id FROM shifts WHERE ticket = ?1",
    "INSERT INTO shifts (ticket, player, day, score, rated, rating, result, points_lost, "
    "points_gained, hints, end_clock, sent_ms, record, page) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
    std::string("SELECT ") + shiftColumns +
        " FROM shifts s JOIN players p ON p.id = s.player WHERE s.day = ?1 "
        "ORDER BY s.rated DESC, s.score DESC, s.sent_ms, s.id",
    std::string("SELECT ") + shiftColumns +
        " FROM shifts s JOIN players p ON p.id = s.player WHERE s.player = ?1 "
        "ORDER BY s.day DESC, s.id DESC",
    std::string("SELECT ") + shiftColumns +
        " FROM shifts s JOIN players p ON p.id = s.player WHERE s.id = ?1",
    "SELECT record FROM shifts WHERE id = ?1",
    "SELECT page FROM shifts WHERE id = ?1",
    "SELECT score, result FROM autopilot WHERE day = ?1",
    "INSERT OR IGNORE INTO autopilot (day, score, result) VALUES (?1, ?2, ?3)",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// The schema's migrations in order: migration N brings a database from version N - 1 to N,
// and schema_version holds a row for each one applied. Migration 1 is the schema of the
// first servers, which made its tables without schema_version: its IF NOT EXISTS lets it
// run over such a database and record it as version 1, keeping every row.
const std::array<const char*, 1> migrations = {
    R"(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  folded TEXT NOT NULL UNIQUE,
  key_hash TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets (
  id TEXT PRIMARY KEY,
  player INTEGER NOT NULL REFERENCES players (id),
  day INTEGER NOT NULL,
  seed TEXT NOT NULL,
  issued_ms INTEGER NOT NULL,
  UNIQUE (player, day));
CREATE TABLE IF NOT EXISTS shifts (
  id INTEGER PRIMARY KEY,
  ticket TEXT NOT NULL UNIQUE REFERENCES tickets (id),
  player INTEGER NOT NULL REFERENCES players (id),
  day INTEGER NOT NULL,
  score INTEGER NOT NULL,
  rated INTEGER NOT NULL,
  rating TEXT NOT NULL,
  result TEXT NOT NULL,
  points_lost INTEGER NOT NULL,
  points_gained INTEGER NOT NULL,
  hints INTEGER NOT NULL,
  end_clock INTEGER NOT NULL,
  sent_ms INTEGER NOT NULL,
  record BLOB NOT NULL,
  page BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS shifts_by_day ON shifts (day, rated, score);
CREATE INDEX IF NOT EXISTS shifts_by_player ON shifts (player);
CREATE TABLE IF NOT EXISTS autopilot (
  day INTEGER PRIMARY KEY,
  score INTEGER NOT NULL,
  result TEXT NOT NULL);
)",
};

}  // namespace

// One prepared statement: bound, stepped, and reset for its next use.
class Store::Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // On failure SQLite leaves stmt_ null, so nothing leaks although the destructor does not
        // run after a throwing constructor. Only the first statement of the text is compiled, so a
        // script of several has to go through exec.
        if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Parameters count from 1, while the columns read below count from 0. Returning the statement
    // lets a call chain its bindings.
    Statement& bind(int index, int64_t value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary may be bound, as
        // ticketFor does with std::to_string(seed).
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True with a row; false when done. SQLITE_CONSTRAINT is reported through `constraint`.
    bool step(bool* constraint = nullptr) {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The low byte is the primary code, so extended codes match too: a UNIQUE failure may come
        // as 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. The flag is only ever set, so the
        // caller must start it at false. Without a flag a constraint failure throws like other
        // errors.
        if (constraint != nullptr && (rc & 0xff) == SQLITE_CONSTRAINT) {
            *constraint = true;
            return false;
        }
        throw StoreError(std::string("the database failed: ") + sqlite3_errmsg(db_));
    }
    // SQLite refuses to bind to a statement that was stepped and not reset, and a read left
    // unreset keeps its view of the database open. Resetting alone would keep the old values,
    // hence the clearing.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        // Reading as a blob serves TEXT and BLOB columns alike and keeps zero bytes inside a
        // record or page. SQLite gives a null pointer for a blob of no bytes as well as for NULL;
        // both become an empty string.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Resets the statement however the block is left.
struct Use {
    // Callers declare the lock before the Use, so the statement is reset before the mutex is
    // released and another thread can take it up.
    explicit Use(Store::Statement& s) : s(s) {}
    ~Use() { s.reset(); }
    Store::Statement& s;
};

Shift shiftFrom(Store::Statement& s) {
    Shift shift;
    shift.id = s.integer(0);
    shift.player = s.integer(1);
    shift.name = s.text(2);
    shift.day = s.integer(3);
    shift.score = static_cast<int>(s.integer(4));
    shift.rated = s.integer(5) != 0;
    shift.rating = s.text(6);
    shift.result = s.text(7);
    shift.pointsLost = static_cast<int>(s.integer(8));
    shift.pointsGained = static_cast<int>(s.integer(9));
    shift.hints = static_cast<int>(s.integer(10));
    shift.endClock = static_cast<int>(s.integer(11));
    shift.sentMs = s.integer(12);
    return shift;
}

Ticket ticketFrom(Store::Statement& s) {
    Ticket t;
    t.id = s.text(0);
    t.player = s.integer(1);
    t.day = s.integer(2);
    // The seed is stored as decimal text because SQLite's integers are signed:
    // 18446744073709551615 fits uint64_t but not a column whose largest value is
    // 9223372036854775807. Text that is not a number makes stoull throw.
    t.seed = std::stoull(s.text(3));
    t.issuedMs = s.integer(4);
    return t;
}

}  // namespace

Store::Connection::~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones, and would leave it open.
    statements.clear();
    sqlite3_close(db);
}

void Store::open(Connection& c, const std::string& path, bool writer) {
    const int flags = writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // SQLite usually hands back a handle even when opening fails. It supplies the message here and
    // is closed by the Connection's destructor.
    if (sqlite3_open_v2(path.c_str(), &c.db, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        const std::string why = c.db ? sqlite3_errmsg(c.db) : "out of memory";
        throw StoreError("cannot open the database " + path + ": " + why);
    }
    // A lock held by another connection is waited for up to 5 seconds before a step fails with a
    // busy error, which is thrown as StoreError.
    sqlite3_busy_timeout(c.db, 5000);
    if (writer) {
        // With a write-ahead log, readers go on seeing the last commit while a write is under way,
        // instead of blocking it or being blocked.
        exec(c.db, "PRAGMA journal_mode = WAL");
        // A commit is on the disk before the answer goes out.
        exec(c.db, "PRAGMA synchronous = FULL");
        // SQLite sets this per connection and has it off by default; without it the REFERENCES
        // clauses would not be enforced.
        exec(c.db, "PRAGMA foreign_keys = ON");
        migrate(c.db);
    }
    // This has to follow migrate, since preparing a statement fails when its table does not exist.
    // The reader gets null entries from Begin on, which keeps the indexes equal to Query.
    for (size_t k = 0; k < queries.size(); ++k)
        // The reader prepares what it reads; the writer everything.
        c.statements.push_back(writer || k < Begin ? std::make_unique<Statement>(c.db, queries[k])
                                                   : nullptr);
}

Store::Store(const std::string& path) {
    open(writer_, path, true);
    // Each connection to ":memory:" has a database of its own, so a second one would see none of
    // the writer's tables. For a file, the writer opens first because a read-only connection can
    // neither create the file nor migrate it.
    if (path != ":memory:") {
        ownReader_ = std::make_unique<Connection>();
        open(*ownReader_, path, false);
        reader_ = ownReader_.get();
    }
}

Store::~Store() = default;

void Store::exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    // Runs all the statements in the text, as a migration needs. The message belongs to SQLite and
    // is copied before it is freed.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : "unknown";
        sqlite3_free(message);
        throw StoreError("the database failed: " + why);
    }
}

// The count of migrations is the version, so appending one raises it. Databases already record the
// earlier numbers, so entries must not be reordered or removed.
int Store::schemaVersion() { return static_cast<int>(migrations.size()); }

void Store::migrate(sqlite3* db) {
    // One transaction, taken for writing before the version is read: a second server
    // starting on the same file waits, then finds the migrations applied.
    exec(db, "BEGIN IMMEDIATE");
    try {
        exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
                 "applied_ms INTEGER NOT NULL)");
        int64_t version = 0;
        {
            // An empty table gives 0, which makes the loop below start at migration 1. The block
            // ends the read before the schema is changed.
            Statement current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (current.step()) version = current.integer(0);
        }
        if (version > schemaVersion())
            throw StoreError("the database is at schema version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(schemaVersion()) +
                             ": run a newer quillory-server, or a copy of the database made "
                             "before it was upgraded");
        // The time is in Unix milliseconds: 2440587.5 is the Julian day of 1 January 1970, so one
        // day later the difference is 1 and the result 86400000.
        Statement applied(db, "INSERT INTO schema_version (version, applied_ms) VALUES "
                              "(?1, CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER))");
        for (int64_t v = version + 1; v <= schemaVersion(); ++v) {
            exec(db, migrations[static_cast<size_t>(v - 1)]);
            applied.bind(1, v).step();
            applied.reset();
        }
        exec(db, "COMMIT");
    } catch (...) {
        // Some errors make SQLite roll back by itself; autocommit is then on again and a second
        // ROLLBACK would fail. Its result is ignored so that the first error is the one passed on.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<Player> Store::playerByKey(const std::string& keyHash) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(PlayerByKey).bind(1, keyHash));
    if (!u.s.step()) return std::nullopt;
    return Player{u.s.integer(0), u.s.text(1)};
}

std::optional<Player> Store::playerByName(const std::string& folded) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(PlayerByName).bind(1, folded));
    if (!u.s.step()) return std::nullopt;
    return Player{u.s.integer(0), u.s.text(1)};
}

bool Store::registerPlayer(const std::string& keyHash, const std::string& name,
                           const std::string& folded, int64_t nowMs, Player& player) {
    std::lock_guard lock(mutex_);
    // Twice: a second server process may register the same key at the same moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool taken = false;
        {
            // The key is looked up before the name: a known key means a returning player, whose
            // name may have changed. The block resets the statement before the next pass uses it
            // again.
            Use u(statement(PlayerByKey).bind(1, keyHash));
            if (u.s.step())
                player = {u.s.integer(0), u.s.text(1)};
            else
                player = {};
        }
        // Ids that SQLite assigns start at 1, so 0 marks a key that was not found.
        if (player.id != 0) {
            if (player.name == name) return true;
            // Keeping the same folded form is no conflict, since the row holding it is the
            // player's own. If another player has it, the answer is false and player keeps the old
            // name.
            Use u(statement(RenamePlayer).bind(1, name).bind(2, folded).bind(3, player.id));
            u.s.step(&taken);
            if (taken) return false;
            player.name = name;
            return true;
        }
        {
            Use u(statement(InsertPlayer)
                      .bind(1, name)
                      .bind(2, folded)
                      .bind(3, keyHash)
                      .bind(4, nowMs));
            u.s.step(&taken);
        }
        if (!taken) {
            // The last row id belongs to the connection, so it must be read while mutex_ still
            // keeps other inserts out.
            player = {sqlite3_last_insert_rowid(db_), name};
            return true;
        }
        Use u(statement(PlayerByName).bind(1, folded));
        if (u.s.step()) return false;  // the name is another key's
    }
    return false;
}

Ticket Store::ticketFor(int64_t player, Day day, uint64_t seed, int64_t nowMs,
                        const std::string& newId) {
    std::lock_guard lock(mutex_);
    {
        // A player has one ticket a day: a repeated call gets the first one back, with its own id,
        // seed and time, and the arguments given now are dropped.
        Use u(statement(TicketOf).bind(1, player).bind(2, day));
        if (u.s.step()) return ticketFrom(u.s);
    }
    bool taken = false;
    {
        Use u(statement(InsertTicket)
                  .bind(1, newId)
                  .bind(2, player)
                  .bind(3, day)
                  .bind(4, std::to_string(seed))
                  .bind(5, nowMs));
        u.s.step(&taken);
    }
    if (!taken) return {newId, player, day, seed, nowMs};
    // Made by another process a moment ago: that one is the day's.
    Use u(statement(TicketOf).bind(1, player).bind(2, day));
    // The insert can also fail for another constraint, such as an id already in use. No ticket
    // exists for the day then, and the call throws.
    if (!u.s.step()) throw StoreError("the day's ticket was neither made nor found");
    return ticketFrom(u.s);
}

std::optional<Ticket> Store::ticket(const std::string& id) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(TicketById).bind(1, id));
    if (!u.s.step()) return std::nullopt;
    return ticketFrom(u.s);
}

bool Store::ticketUsed(const std::string& id) {
    std::lock_guard lock(reader_->mutex);
    // The answer can be out of date as soon as it is given; what settles it is the UNIQUE ticket
    // column when takeShift inserts.
    Use u(reading(ShiftOfTicket).bind(1, id));
    return u.s.step();
}

bool Store::takeShift(const std::string& ticket, Shift& shift, const std::string& record,
                      const std::string& page) {
    std::lock_guard lock(mutex_);
    {
        // BEGIN IMMEDIATE takes the write lock now, so waiting for another process happens here
        // and not halfway through.
        Use u(statement(Begin));
        u.s.step();
    }
    try {
        bool taken = false;
        {
            Use u(statement(InsertShift)
                      .bind(1, ticket)
                      .bind(2, shift.player)
                      .bind(3, shift.day)
                      .bind(4, shift.score)
                      .bind(5, shift.rated ? 1 : 0)
                      .bind(6, shift.rating)
                      .bind(7, shift.result)
                      .bind(8, shift.pointsLost)
                      .bind(9, shift.pointsGained)
                      .bind(10, shift.hints)
                      .bind(11, shift.endClock)
                      .bind(12, shift.sentMs)
                      .bindBlob(13, record)
                      .bindBlob(14, page));
            u.s.step(&taken);
        }
        if (taken) {
            // A constraint failure undoes the insert but leaves the transaction open, and the next
            // BEGIN on this connection would then fail.
            Use u(statement(Rollback));
            u.s.step();
            return false;
        }
        shift.id = sqlite3_last_insert_rowid(db_);
        Use u(statement(Commit));
        u.s.step();
        return true;
    } catch (...) {
        // A failed COMMIT can leave the transaction open, while other errors may already have
        // ended it, so it is rolled back only if still there.
        if (!sqlite3_get_autocommit(db_)) {
            Use u(statement(Rollback));
            u.s.step();
        }
        throw;
    }
}

std::vector<Shift> Store::board(Day day) {
    std::lock_guard lock(reader_->mutex);
    std::vector<Shift> out;
    // Names come from the players table at reading time, so a renamed player appears under the new
    // name on old boards too. A day without shifts gives an empty list.
    Use u(reading(Board).bind(1, day));
    while (u.s.step())
        out.push_back(shiftFrom(u.s));
    return out;
}

std::vector<Shift> Store::shiftsOf(int64_t player) {
    std::lock_guard lock(reader_->mutex);
    std::vector<Shift> out;
    Use u(reading(ShiftsOf).bind(1, player));
    while (u.s.step())
        out.push_back(shiftFrom(u.s));
    return out;
}

std::optional<Shift> Store::shift(int64_t id) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(ShiftById).bind(1, id));
    if (!u.s.step()) return std::nullopt;
    return shiftFrom(u.s);
}

std::optional<std::string> Store::recordOf(int64_t id) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(RecordById).bind(1, id));
    if (!u.s.step()) return std::nullopt;
    return u.s.text(0);
}

std::optional<std::string> Store::pageOf(int64_t id) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(PageById).bind(1, id));
    if (!u.s.step()) return std::nullopt;
    return u.s.text(0);
}

std::optional<AutopilotShift> Store::autopilot(Day day) {
    std::lock_guard lock(reader_->mutex);
    Use u(reading(AutopilotOf).bind(1, day));
    if (!u.s.step()) return std::nullopt;
    return AutopilotShift{static_cast<int>(u.s.integer(0)), u.s.text(1)};
}

void Store::setAutopilot(Day day, const AutopilotShift& shift) {
    std::lock_guard lock(mutex_);
    // The query is INSERT OR IGNORE: if the day already has a line, the first one stays and the
    // call still succeeds, so two servers may both play the same day.
    Use u(statement(InsertAutopilot).bind(1, day).bind(2, shift.score).bind(3, shift.result));
    u.s.step();
}

}  // namespace quillory::server
