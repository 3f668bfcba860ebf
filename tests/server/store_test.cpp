// The board's database on disk: its schema made and upgraded by versioned migrations, and a
// database newer than the server refused.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "server/store.h"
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

}  // namespace
}  // namespace quillory::testing
