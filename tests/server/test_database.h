#pragma once
// The database a server's test runs on: a SQLite one in memory, or, under
// tests/server/postgres_cluster.py, a fresh database of its own in that PostgreSQL cluster.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

#ifdef QUILLORY_POSTGRES
#include <libpq-fe.h>
#endif

namespace quillory::testing {

// The cluster's URL (postgresql://USER@HOST:PORT/postgres), or empty when there is none.
inline std::string postgresCluster() {
    const char* url = std::getenv("QUILLORY_TEST_POSTGRES");
#ifdef QUILLORY_POSTGRES
    return url != nullptr ? url : "";
#else
    (void)url;
    return "";
#endif
}

// A new, empty database in the cluster; its URL.
inline std::string freshPostgresDatabase() {
#ifdef QUILLORY_POSTGRES
    static std::atomic<int> made{0};
    const std::string base = postgresCluster();
    const std::string name = "board_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    PGconn* c = PQconnectdb(base.c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("cannot make a test database: " + why);
    return base.substr(0, base.rfind('/') + 1) + name;
#else
    throw std::runtime_error("built without PostgreSQL");
#endif
}

// The database of a test's service: PostgreSQL when QUILLORY_TEST_STORE is "postgres" (the
// test command runs the server's tests so a second time), else SQLite in memory.
inline std::string testDatabase() {
    const char* store = std::getenv("QUILLORY_TEST_STORE");
    if (store != nullptr && std::string(store) == "postgres" && !postgresCluster().empty())
        return freshPostgresDatabase();
    return ":memory:";
}

// Runs the cluster's pg_ctl with the action ("stop -m fast", "start"); true when it did.
inline bool postgresControl(const std::string& action) {
    const char* ctl = std::getenv("QUILLORY_TEST_POSTGRES_CTL");
    return ctl != nullptr && std::system((std::string(ctl) + " " + action).c_str()) == 0;
}

}  // namespace quillory::testing
