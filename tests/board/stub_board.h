/*
 * Gives the client's tests two local servers, one that answers and one that does not. StubBoard
 * runs an HTTP server on its own thread and shares the list of received requests with the test
 * under a mutex. SilentBoard is a bare listening socket, for tests of a client that has to give up
 * waiting.
 */
#pragma once
// A stand-in for the board's server, for the client's tests: plain HTTP on 127.0.0.1 and a
// free port, started by the test and stopped when it goes. It answers with what the test
// sets and keeps what it was sent.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace quillory::testing {

class StubBoard {
  public:
    struct Sent {
        std::string path;
        std::string authorization;
        std::string contentType;
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
    };

    // Handlers read both answers anew for each request and without the mutex, so set them before
    // the client sends. The seed is 2^64 - 1, quoted as a string: read through a double it would
    // lose digits.
    Answer ticket{200, R"({"day": "2026-12-25", "seed": "18446744073709551615", "ticket": "t0"})"};
    Answer record{201, R"({"id": 7, "rank": 12, "of": 340, "score": 91, "url": "/shift/7"})"};

    StubBoard() {
        server_.Post("/api/v1/tickets", [this](const httplib::Request& q, httplib::Response& r) {
            answer(q, r, ticket);
        });
        server_.Post("/api/v1/records", [this](const httplib::Request& q, httplib::Response& r) {
            answer(q, r, record);
        });
        // Binding comes before the thread starts, so port_ is known and fixed by the time anyone
        // asks for the address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waiting here keeps the destructor's stop() from coming before the server listens.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StubBoard() {
        server_.stop();
        // The thread uses server_, so it must have ended before the members are destroyed.
        thread_.join();
    }
    // The handlers hold this, so the object must stay where it was made.
    StubBoard(const StubBoard&) = delete;
    StubBoard& operator=(const StubBoard&) = delete;

    int port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Sent> sent() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }

  private:
    void answer(const httplib::Request& q, httplib::Response& r, const Answer& a) {
        {
            // The request is recorded before the answer is filled in, so a test whose client has
            // its answer finds the request in sent().
            const std::lock_guard<std::mutex> lock(mutex_);
            sent_.push_back({q.path, q.get_header_value("Authorization"),
                             q.get_header_value("Content-Type"), q.body});
        }
        r.status = a.status;
        r.set_content(a.body, "application/json");
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Sent> sent_;
};

// A server that takes connections (the system's backlog does) and never answers.
class SilentBoard {
  public:
    SilentBoard() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, and getsockname reads the choice back.
        at.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(fd_, 16);
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
    }
    ~SilentBoard() { ::close(fd_); }
    SilentBoard(const SilentBoard&) = delete;
    SilentBoard& operator=(const SilentBoard&) = delete;
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace quillory::testing
