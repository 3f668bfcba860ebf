// The board's database: the same behaviour on a SQLite file and on PostgreSQL (when the test
// runs under tests/server/postgres_cluster.py), its schema made and upgraded by versioned
// migrations, a database newer than the server refused, two servers on one database, and a
// PostgreSQL that goes away and comes back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/server_fixture.h"
#include "server/shift_records.h"
#include "server/store.h"
#include "server/test_database.h"
#include "support/temp_dir.h"

namespace quillory::testing {
namespace {

// Runs SQL on a database file outside the store, as an older or a newer server would have.
void execOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

int64_t countOf(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    int64_t n = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// The tables exactly as the servers before schema_version made them, with a shift in them.
constexpr const char* versionOneDatabase = R"(
CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL UNIQUE,
  key_hash TEXT NOT NULL UNIQUE, created_ms INTEGER NOT NULL);
CREATE TABLE tickets (id TEXT PRIMARY KEY, player INTEGER NOT NULL REFERENCES players (id),
  day INTEGER NOT NULL, seed TEXT NOT NULL, issued_ms INTEGER NOT NULL, UNIQUE (player, day));
CREATE TABLE shifts (id INTEGER PRIMARY KEY, ticket TEXT NOT NULL UNIQUE REFERENCES tickets (id),
  player INTEGER NOT NULL REFERENCES players (id), day INTEGER NOT NULL, score INTEGER NOT NULL,
  rated INTEGER NOT NULL, rating TEXT NOT NULL, result TEXT NOT NULL,
  points_lost INTEGER NOT NULL, points_gained INTEGER NOT NULL, hints INTEGER NOT NULL,
  end_clock INTEGER NOT NULL, sent_ms INTEGER NOT NULL, record BLOB NOT NULL, page BLOB NOT NULL);
CREATE INDEX shifts_by_day ON shifts (day, rated, score);
CREATE INDEX shifts_by_player ON shifts (player);
CREATE TABLE autopilot (day INTEGER PRIMARY KEY, score INTEGER NOT NULL, result TEXT NOT NULL);
INSERT INTO players VALUES (1, 'Ann', 'ann', 'ka', 0);
INSERT INTO tickets VALUES ('t1', 1, 7, '42', 0);
INSERT INTO shifts VALUES (1, 't1', 1, 7, 90, 1, 'A', 'done', 0, 0, 0, 600, 5, 'rec', 'page');
)";

TEST(ServerMigrations, FreshAndFirstVersionDatabasesComeToTheServersVersion) {
    TempDir dir;
    {
        server::Store fresh("fresh.db");
        server::Player p;
        EXPECT_TRUE(fresh.registerPlayer("k", "Bo", "bo", 0, p));
    }
    EXPECT_EQ(countOf("fresh.db", "SELECT MAX(version) FROM schema_version"),
              server::Store::schemaVersion());
    {
        server::Store again("fresh.db");  // nothing applied twice
        EXPECT_TRUE(again.playerByKey("k").has_value());
    }
    EXPECT_EQ(countOf("fresh.db", "SELECT COUNT(*) FROM schema_version"),
              server::Store::schemaVersion());

    execOn("old.db", versionOneDatabase);
    {
        server::Store old("old.db");
        ASSERT_EQ(old.board(7).size(), 1u);
        EXPECT_EQ(old.board(7)[0].name, "Ann");
        EXPECT_EQ(old.recordOf(1), "rec");
        EXPECT_TRUE(old.ticketUsed("t1"));
        server::Player p;
        EXPECT_FALSE(old.registerPlayer("other", "ANN", "ann", 0, p)) << "Ann's name kept";
    }
    EXPECT_EQ(countOf("old.db", "SELECT MIN(version) FROM schema_version"), 1);
    EXPECT_EQ(countOf("old.db", "SELECT MAX(version) FROM schema_version"),
              server::Store::schemaVersion());
}

TEST(ServerMigrations, ADatabaseNewerThanTheServerIsRefusedAndLeftAsItWas) {
    TempDir dir;
    { server::Store made("future.db"); }
    const int future = server::Store::schemaVersion() + 1;
    execOn("future.db", "INSERT INTO schema_version VALUES (" + std::to_string(future) +
                            ", 0); CREATE TABLE from_the_future (x INTEGER);");
    try {
        server::Store refused("future.db");
        FAIL() << "a database from a newer server was opened";
    } catch (const server::StoreError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the database is at schema version " + std::to_string(future) +
                      ", newer than this server's " +
                      std::to_string(server::Store::schemaVersion()) +
                      ": run a newer quillory-server, or a copy of the database made before it "
                      "was upgraded");
    }
    EXPECT_EQ(countOf("future.db", "SELECT MAX(version) FROM schema_version"), future);
    EXPECT_EQ(countOf("future.db", "SELECT COUNT(*) FROM from_the_future"), 0);
}

// Each case's database: a file of SQLite in a folder of its own, or PostgreSQL's.
class ServerStore : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            if (postgresCluster().empty()) GTEST_SKIP() << "no PostgreSQL (postgres_cluster.py)";
            database = freshPostgresDatabase();
        } else {
            dir = std::make_unique<TempDir>();
            database = (dir->path() / "board.db").string();
        }
    }
    std::unique_ptr<TempDir> dir;
    std::string database;
};

INSTANTIATE_TEST_SUITE_P(Databases, ServerStore, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

server::Shift shiftOf(const server::Player& p, int score, bool rated, int64_t sent) {
    server::Shift s;
    s.player = p.id;
    s.day = 7;
    s.score = score;
    s.rated = rated;
    s.sentMs = sent;
    s.rating = rated ? "B" : "not rated";
    s.result = "done";
    return s;
}

TEST_P(ServerStore, ATicketTakesOneShiftAndTheBoardKeepsItsOrder) {
    server::Store store(database);
    server::Player a, b, c, d;
    ASSERT_TRUE(store.registerPlayer("ka", "A", "a", 0, a));
    ASSERT_TRUE(store.registerPlayer("kb", "B", "b", 0, b));
    ASSERT_TRUE(store.registerPlayer("kc", "C", "c", 0, c));
    EXPECT_FALSE(store.registerPlayer("kd", "a", "a", 0, d)) << "a name of another key";
    ASSERT_TRUE(store.registerPlayer("kc", "Cy", "cy", 0, c)) << "a rename";
    EXPECT_EQ(store.playerByName("cy")->id, c.id);
    const std::string ta = store.ticketFor(a.id, 7, 1, 0, "ta").id;
    const std::string tb = store.ticketFor(b.id, 7, 1, 0, "tb").id;
    const std::string tc = store.ticketFor(c.id, 7, 18446744073709551615u, 5, "tc").id;
    EXPECT_EQ(store.ticketFor(a.id, 7, 2, 9, "other").id, "ta") << "one ticket a day";
    EXPECT_EQ(store.ticket("tc")->seed, 18446744073709551615u);
    server::Shift sa = shiftOf(a, 80, true, 3), sb = shiftOf(b, 95, false, 1),
                  sc = shiftOf(c, 80, true, 2);
    const std::string bytes("rec\0a\xff\n", 7);
    ASSERT_TRUE(store.takeShift(ta, sa, bytes, "page a"));
    ASSERT_TRUE(store.takeShift(tb, sb, "rec b", "page b"));
    ASSERT_TRUE(store.takeShift(tc, sc, "rec c", "page c"));
    server::Shift again = shiftOf(a, 100, true, 4);
    EXPECT_FALSE(store.takeShift(ta, again, "rec", "page"));
    EXPECT_TRUE(store.ticketUsed(ta));
    std::vector<std::string> order;
    for (const server::Shift& s : store.board(7))
        order.push_back(s.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Cy", "A", "B"}));
    EXPECT_EQ(store.recordOf(sa.id), bytes);
    EXPECT_EQ(store.pageOf(sb.id), "page b");
    EXPECT_EQ(store.shift(sb.id)->rating, "not rated");
    EXPECT_EQ(store.shiftsOf(a.id).size(), 1u);
    EXPECT_FALSE(store.recordOf(sc.id + 100).has_value());

    store.setAutopilot(7, {60, "done"});
    store.setAutopilot(7, {99, "again"});  // once a day, whoever is first
    EXPECT_EQ(store.autopilot(7)->score, 60);
}

// Two stores on one database stand for two servers: the database decides which send of a
// ticket is taken, never a lock in one process.
TEST_P(ServerStore, TheSameTicketSentThroughTwoStoresAtOnceIsTakenOnce) {
    server::Store one(database), two(database);
    server::Player p;
    ASSERT_TRUE(one.registerPlayer("k", "P", "p", 0, p));
    const std::string ticket = one.ticketFor(p.id, 7, 1, 0, "t").id;
    EXPECT_EQ(two.ticketFor(p.id, 7, 1, 0, "u").id, "t");
    std::atomic<int> taken{0};
    std::vector<std::thread> senders;
    for (int k = 0; k < 8; ++k)
        senders.emplace_back([&, k] {
            server::Shift s = shiftOf(p, 50 + k, true, k);
            if ((k % 2 ? one : two).takeShift(ticket, s, "rec", "page")) ++taken;
        });
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(one.board(7).size(), 1u);
    EXPECT_EQ(two.board(7).size(), 1u);
}

// A SQLite database that fills up (its limit, as a full disk would): the record is refused
// with 503 and the reason, nothing of it is written, and the database is whole; a server
// started on it as it is does the same, and with room again the record is taken.
TEST(ServerFull, AFullDatabaseRefusesTheRecordWith503AndStaysWhole) {
    TempDir dir;
    const std::string file = (dir.path() / "board.db").string();
    constexpr int64_t limit = 512 * 1024;
    const std::string key = ServerFixture::newKey();
    std::string record;
    int64_t filled = 0;
    {
        ServerFixture s(ServerFixture::quiet(), file, limit);
        const Issued ann = s.ticket(key, "Ann");
        record = withTicket(makeShiftRecord(s.todaysSeed(), s.today(), "placeholder"), ann.ticket);
        s.advanceSeconds(recordSeconds(record) + 60);
        // Shifts of other days until not even a small one fits.
        server::Player filler;
        ASSERT_TRUE(s.store.registerPlayer("filler", "Filler", "filler", 0, filler));
        for (const size_t size : {size_t{32 * 1024}, size_t{1024}, size_t{1}}) {
            try {
                for (int k = 0; k < 200; ++k, ++filled) {
                    const std::string t = "fill" + std::to_string(filled);
                    s.store.ticketFor(filler.id, 1000 + filled, 1, 0, t);
                    server::Shift shift = shiftOf(filler, 1, true, 0);
                    shift.day = 1000 + filled;
                    ASSERT_TRUE(s.store.takeShift(t, shift, std::string(size, 'r'), "p"));
                }
                FAIL() << "the database did not fill up";
            } catch (const server::StoreFull& full) {
                EXPECT_NE(std::string(full.what()).find("full"), std::string::npos) << full.what();
            }
        }
        const server::Response refused = s.send(key, record);
        EXPECT_EQ(refused.status, 503) << refused.body;
        EXPECT_EQ(errorOf(refused),
                  "the board's database is full: nothing was written; try again later");
    }
    const int64_t shifts = countOf(file, "SELECT COUNT(*) FROM shifts");
    EXPECT_EQ(shifts, filled);
    EXPECT_EQ(countOf(file, "SELECT COUNT(*) FROM pragma_integrity_check WHERE integrity_check = "
                            "'ok'"),
              1);
    {
        // Started on the full database: it serves, and refuses the record alike.
        ServerFixture s(ServerFixture::quiet(), file, limit);
        EXPECT_EQ(s.call("GET", "/").status, 200);
        const server::Response refused = s.send(key, record);
        EXPECT_EQ(refused.status, 503) << refused.body;
        EXPECT_EQ(s.call("GET", "/health").status, 200) << "the database answers";
    }
    EXPECT_EQ(countOf(file, "SELECT COUNT(*) FROM shifts"), shifts);
    ServerFixture roomy(ServerFixture::quiet(), file);
    const server::Response taken = roomy.send(key, record);
    EXPECT_EQ(taken.status, 201) << taken.body;
}

// Two services on one database, as two servers: the test clock moved at one is moved at
// both, and at a server started after it; a real clock is no one's to move.
TEST_P(ServerStore, TheTestClockIsOneForEveryServerOnTheDatabase) {
    ServerFixture a(ServerFixture::quiet(), database), b(ServerFixture::quiet(), database);
    const auto near = [](int64_t x, int64_t y) { return std::llabs(x - y) < 2000; };
    const int64_t before = b.clock.nowMs();
    EXPECT_TRUE(near(before, a.clock.nowMs()));
    a.advanceSeconds(86400);
    EXPECT_TRUE(near(b.clock.nowMs(), before + 86'400'000)) << b.clock.nowMs() - before;
    EXPECT_EQ(b.today(), a.today());
    ServerFixture later(ServerFixture::quiet(), database);
    EXPECT_TRUE(near(later.clock.nowMs(), a.clock.nowMs()));
    // Moved at both, as the tests of several servers used to: it moves by both.
    a.advanceSeconds(60);
    b.advanceSeconds(60);
    EXPECT_TRUE(near(later.clock.nowMs(), before + 86'520'000));
    // What the boards read catches up within its interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(server::Clock::recentMs + 20));
    EXPECT_TRUE(near(later.clock.recentNowMs(), before + 86'520'000));

    server::Store store(database);
    server::Clock real(false);
    server::Service plain(store, real, std::string(64, '5'), ServerFixture::quiet());
    EXPECT_FALSE(real.advance(1000));
    EXPECT_TRUE(near(real.nowMs(), before));
}

#ifdef QUILLORY_POSTGRES
TEST(ServerOnPostgres, ADatabaseNewerThanTheServerIsRefused) {
    if (postgresCluster().empty()) GTEST_SKIP() << "no PostgreSQL (postgres_cluster.py)";
    const std::string url = freshPostgresDatabase();
    { server::Store made(url); }
    {
        PGconn* c = PQconnectdb(url.c_str());
        PQclear(PQexec(c, "INSERT INTO schema_version VALUES (99, 0)"));
        PQfinish(c);
    }
    try {
        server::Store refused(url);
        FAIL() << "a database from a newer server was opened";
    } catch (const server::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("the database is at schema version 99, newer"),
                  std::string::npos)
            << e.what();
    }
}

// Two services, as two servers, on one PostgreSQL with their test clocks moved alike.
TEST(ServerOnPostgres, TwoServersServeOneBoard) {
    if (postgresCluster().empty()) GTEST_SKIP() << "no PostgreSQL (postgres_cluster.py)";
    const std::string url = freshPostgresDatabase();
    ServerFixture a(ServerFixture::quiet(), url), b(ServerFixture::quiet(), url);
    ASSERT_EQ(a.todaysSeed(), b.todaysSeed()) << "one secret";
    const std::string ann = ServerFixture::newKey(), bob = ServerFixture::newKey();
    const Issued annTicket = a.ticket(ann, "Ann");
    const Issued bobTicket = b.ticket(bob, "Bob");
    EXPECT_EQ(b.ticket(ann, "Ann").ticket, annTicket.ticket) << "one ticket, at either";
    const std::string record = makeShiftRecord(a.todaysSeed(), a.today(), "placeholder");
    const int64_t wait = recordSeconds(record) + 60;
    a.advanceSeconds(wait);
    EXPECT_LT(std::llabs(b.clock.nowMs() - a.clock.nowMs()), 2000) << "one clock";
    b.advanceSeconds(wait);

    // Ann's ticket, issued by a, used at b; Bob's sent to both at once.
    const server::Response annAtB = b.send(ann, withTicket(record, annTicket.ticket));
    EXPECT_EQ(annAtB.status, 201) << annAtB.body;
    const std::string bobs = withTicket(record, bobTicket.ticket);
    server::Response atA, atB;
    std::thread one([&] { atA = a.send(bob, bobs); });
    std::thread two([&] { atB = b.send(bob, bobs); });
    one.join();
    two.join();
    EXPECT_EQ((atA.status == 201) + (atB.status == 201), 1) << atA.body << " / " << atB.body;
    EXPECT_EQ((atA.status == 409) + (atB.status == 409), 1) << atA.body << " / " << atB.body;
    // Both boards show both shifts within a second of the last one taken.
    const auto taken = std::chrono::steady_clock::now();
    const std::string path = "/api/v1/days/" + annTicket.day;
    server::Response boardA, boardB;
    for (;;) {
        boardA = a.call("GET", path);
        boardB = b.call("GET", path);
        if ((boardA.body == boardB.body &&
             nlohmann::json::parse(boardA.body)["entries"].size() == 2u) ||
            std::chrono::steady_clock::now() - taken > std::chrono::seconds(3))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(boardA.body, boardB.body);
    EXPECT_EQ(nlohmann::json::parse(boardA.body)["entries"].size(), 2u);
    EXPECT_LE(std::chrono::steady_clock::now() - taken,
              std::chrono::milliseconds(server::Service::staleForMs + 300));
}

// The database stopped and started again: calls in the gap fail with the reason, the
// service answers them 503, and the pool reconnects without a restart.
TEST(ServerOnPostgres, ADatabaseThatGoesAwayIsReconnectedWhenItComesBack) {
    if (postgresCluster().empty() || std::getenv("QUILLORY_TEST_POSTGRES_CTL") == nullptr)
        GTEST_SKIP() << "no PostgreSQL of the test's own (postgres_cluster.py)";
    const std::string url = freshPostgresDatabase();
    ServerFixture s(ServerFixture::quiet(), url);
    const std::string key = ServerFixture::newKey();
    const Issued before = s.ticket(key, "Ann");
    ASSERT_TRUE(postgresControl("stop -m fast"));
    const server::Response gap = s.call("POST", "/api/v1/tickets", R"({"name":"Ann"})", key);
    bool away = false;
    try {
        s.store.board(7);
    } catch (const server::StoreError& e) {
        away = std::string(e.what()).find("the database does not answer") == 0;
    }
    const bool started = postgresControl("start");
    EXPECT_EQ(gap.status, 503) << gap.body;
    EXPECT_EQ(errorOf(gap), "the board's database failed; try again later");
    EXPECT_TRUE(away);
    ASSERT_TRUE(started);
    // Every connection of the pool broke: each is made again as it is taken.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s.ticket(key, "Ann").ticket, before.ticket);
}
#endif

}  // namespace
}  // namespace quillory::testing
