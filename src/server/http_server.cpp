/*
 * Runs the HTTP library's server over connections of its own and hands requests within the header
 * limits to the service. bind() prepares TLS, the handlers and the listening socket, and has to
 * succeed before run(). Pool gives an accepted connection one thread, on which
 * process_and_close_socket() does the handshake, waits between requests and reads and writes
 * through a DeadlineStream. requestOf() and fill() translate between the library's types and the
 * service's. Pool's count of waiting connections decides when a kept-alive one gives up its
 * thread.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/log.h"
#include "server/request_parsing.h"

namespace quillory::server {

namespace {

using Steady = std::chrono::steady_clock;

// When the request being read on this thread began: a connection is served by one thread
// of the pool from its first request to its last, so the request's log line finds it here.
thread_local Steady::time_point requestStarted;

// What one request may read: its headers and a body of the largest size taken.
constexpr size_t requestBudget = largestUpload + 2 * largestHeaders + 8192;

// For any other address family ip becomes empty and port is left alone, which is why the callers
// set port to 0 first.
void addressOf(const sockaddr_storage& a, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// A connection's stream for the library, plain or over TLS: every wait for the client is
// bounded by the pause allowed and by the request's deadline, and a request reads at most
// its budget.
class DeadlineStream : public httplib::Stream {
  public:
    // The deadline is a fixed point in time, so each request needs a stream of its own. A budget
    // of 0 makes a stream that can only wait, as the handshake and the wait between requests use
    // it.
    DeadlineStream(int fd, SSL* ssl, Steady::time_point deadline, int pauseMs, size_t budget)
        : fd_(fd), ssl_(ssl), deadline_(deadline), pauseMs_(pauseMs), budget_(budget) {}

    bool is_readable() const override {
        // TLS may hold bytes already taken from the socket and decrypted. poll() knows nothing of
        // those, so waiting on the socket alone could miss a request that has arrived.
        return (ssl_ != nullptr && SSL_pending(ssl_) > 0) || await(POLLIN);
    }
    bool is_writable() const override { return await(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        // A spent budget is reported as an error and not as 0, which would look like the client
        // closing its side.
        if (budget_ == 0) return -1;
        size = std::min(size, budget_);
        for (;;) {
            ssize_t got = 0;
            if (ssl_ != nullptr) {
                const int r =
                    SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 20)));
                if (r > 0) {
                    got = r;
                } else {
                    const int e = SSL_get_error(ssl_, r);
                    // A TLS read can need the socket to be writable, and a TLS write can need it
                    // readable, so both directions are waited for before the call is repeated.
                    if (e == SSL_ERROR_WANT_READ && await(POLLIN)) continue;
                    if (e == SSL_ERROR_WANT_WRITE && await(POLLOUT)) continue;
                    return -1;
                }
            } else {
                if (!await(POLLIN)) return -1;
                // Without TLS the socket is not switched to non-blocking mode. Readiness from
                // poll() can be stale, and a blocking recv() would then wait past the deadline;
                // this way it fails with EAGAIN and the loop waits again.
                got = ::recv(fd_, ptr, size, MSG_DONTWAIT);
                if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                    continue;
                // Zero means the client closed its side, and a negative value is an error. Both
                // are passed on without touching the budget.
                if (got <= 0) return got;
            }
            budget_ -= static_cast<size_t>(got);
            return got;
        }
    }

    // Writing is bound by the pause and the deadline but not by the budget. The result can be
    // smaller than size, and the caller has to send the rest.
    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (ssl_ != nullptr) {
                const int r =
                    SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 20)));
                if (r > 0) return r;
                const int e = SSL_get_error(ssl_, r);
                if (e == SSL_ERROR_WANT_WRITE && await(POLLOUT)) continue;
                if (e == SSL_ERROR_WANT_READ && await(POLLIN)) continue;
                return -1;
            }
            if (!await(POLLOUT)) return -1;
            // Without MSG_NOSIGNAL, sending to a connection the client has closed would raise
            // SIGPIPE, which ends the process by default.
            const ssize_t sent = ::send(fd_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ip.clear();
        port = 0;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0) addressOf(a, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ip.clear();
        port = 0;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0) addressOf(a, ip, port);
    }
    socket_t socket() const override { return fd_; }

    // Waits for the socket within the pause allowed and the deadline.
    bool await(short events) const {
        for (;;) {
            // Worked out afresh on each turn, so a wait interrupted by a signal does not push the
            // deadline back.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Steady::now())
                    .count();
            // The shorter limit wins: with 30000 ms left and a pause of 10000 the wait is 10000
            // ms, with 400 ms left it is 400. Once the deadline has passed, the result is false
            // without a poll.
            const int ms = static_cast<int>(std::min<int64_t>(left, pauseMs_));
            if (ms <= 0) return false;
            pollfd p{fd_, events, 0};
            const int r = ::poll(&p, 1, ms);
            if (r < 0 && errno == EINTR) continue;
            // A hang-up or an error counts as ready, so that the read or write that follows meets
            // it and reports it.
            return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
        }
    }

  private:
    int fd_;
    SSL* ssl_;
    Steady::time_point deadline_;
    int pauseMs_;
    size_t budget_;
};

Request requestOf(const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    r.remoteAddress = req.remote_addr;
    // The library puts these four entries among the headers itself. They are left out so that the
    // service and the header limits do not take them for something the client sent.
    for (const auto& [name, value] : req.headers)
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" &&
            name != "LOCAL_PORT")
            r.headers.emplace_back(name, value);
    return r;
}

// Without req, as for a refusal before routing, a kept body is never sent compressed. The answer's
// own headers are set first, so the check below finds a policy the service has chosen and leaves
// it.
void fill(httplib::Response& res, Response&& r, const httplib::Request* req = nullptr) {
    res.status = r.status;
    for (const auto& [name, value] : r.headers)
        res.set_header(name, value);
    res.set_header("X-Content-Type-Options", "nosniff");
    // The pages made here run no script; the game's page says what it runs itself.
    if (!res.has_header("Content-Security-Policy"))
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:");
    // This is decided before r.kept is looked at, so an answer with a kept board needs its body
    // filled as well.
    if (r.body.empty()) {
        res.set_content(r.body, r.contentType);
        return;
    }
    // A board, compressed once for all the clients that take gzip.
    std::shared_ptr<const std::string> body;
    if (r.kept) {
        // Set even when the plain text is sent: a cache has to know that the answer depends on
        // this header, or it could hand the gzip form to a client that cannot read it.
        res.set_header("Vary", "Accept-Encoding");
        if (req != nullptr && acceptsGzip(req->get_header_value("Accept-Encoding"))) {
            res.set_header("Content-Encoding", "gzip");
            // This pointer refers to the compressed text but shares ownership of the whole kept
            // object, so nothing is copied and the text lives until the answer has been sent.
            body = std::shared_ptr<const std::string>(
                r.kept, &r.kept->compressed([](const std::string& t) { return gzipped(t); }));
        }
    }
    // The body is sent through a provider of its length: the library would otherwise
    // compress it anew for every answer to a client that accepts it, and its brotli takes
    // 300 ms for a board of a thousand rows.
    if (!body) body = std::make_shared<const std::string>(std::move(r.body));
    // The library calls the provider after fill() has returned. The lambda therefore holds its own
    // share of the body, not a reference to the local variable.
    res.set_content_provider(body->size(), r.contentType,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Written as a subtraction after the offset check, because offset
                                 // + length could overflow.
                                 return offset <= body->size() && length <= body->size() - offset &&
                                        sink.write(body->data() + offset, length);
                             });
}

// The library's connections run here: a fixed number of threads, and a count of the
// connections waiting for one, so that a kept-alive connection gives its thread up as soon as
// another connection waits.
class Pool : public httplib::TaskQueue {
  public:
    // The threads start in the constructor's body, when the mutex, the queue and the other members
    // declared below already exist.
    explicit Pool(size_t threads) {
        for (size_t k = 0; k < threads; ++k)
            threads_.emplace_back([this] { work(); });
    }
    // Calling shutdown() a second time does no harm: threads already joined are no longer joinable
    // and are skipped.
    ~Pool() override { shutdown(); }
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
            // Raised under the same lock as the push, so no worker can take the job and lower the
            // count first. It is atomic because othersWait() reads it without the lock.
            ++waiting_;
        }
        wake_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }
    bool othersWait() const { return waiting_.load() > 0; }

  private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping ends a thread only once the queue is empty, so connections already
                // queued are still taken up before shutdown() returns.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                // Only queued connections are counted, not those being served: with 4 threads and
                // 6 open connections the count is 2.
                --waiting_;
            }
            // Runs outside the lock; a job lasts as long as its connection, and holding the lock
            // would stop all the others.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::atomic<size_t> waiting_{0};
    bool stopping_ = false;
};

}  // namespace

std::string gzipped(std::string_view text) {
    z_stream z{};
    // 15 bits of window, and 16 more for the gzip wrapper.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot compress");
    // deflateBound() gives the largest size the result can have, so a single deflate() call with
    // Z_FINISH is enough and no loop is needed.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // Cuts off the unused end of the buffer. The size is read before deflateEnd(), which in turn
    // comes before the throw so that zlib's memory is released on failure too.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("cannot compress");
    return out;
}

// An entry that names gzip outweighs "*", wherever it stands: "gzip;q=0, *" gives false, "br, *"
// gives true, and an empty header gives false.
bool acceptsGzip(std::string_view header) {
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    };
    const auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    bool star = false;
    bool named = false;
    bool refused = false;
    while (!header.empty()) {
        const size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        // After the last item the header becomes empty, which ends the loop.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const size_t semicolon = item.find(';');
        const std::string coding = lower(trim(item.substr(0, semicolon)));
        bool zero = false;
        if (semicolon != std::string_view::npos) {
            const std::string parameter = lower(trim(item.substr(semicolon + 1)));
            if (parameter.rfind("q=", 0) == 0) {
                const std::string q = parameter.substr(2);
                // q=0, 0.0, 0.00, 0.000: not acceptable.
                zero = !q.empty() && q.find_first_not_of("0.") == std::string::npos &&
                       q.front() == '0';
            }
        }
        if (coding == "gzip" || coding == "x-gzip") {
            named = true;
            // One refusal is enough: with "gzip, gzip;q=0" the answer goes out uncompressed.
            refused = refused || zero;
        } else if (coding == "*") {
            star = !zero;
        }
    }
    return named ? !refused : star;
}

// Returns true when the request must go no further, with the answer filled in; otherwise refusal
// is left as it was.
bool headersRefused(const Request& request, Response& refusal) {
    std::string reason;
    if (headersWithinLimits(request.headers, reason)) return false;
    refusal.status = 431;
    refusal.contentType = "application/json";
    refusal.body = "{\"error\":\"" + reason + "\"}\n";
    return true;
}

// The library's server with connections of its own: a deadline for every request, the
// pause allowed, a budget of bytes, TLS when a context is given.
class HttpServer::Connection : public httplib::Server {
  public:
    Connection(const HttpOptions& options, SSL_CTX* tls) : options_(options), tls_(tls) {
        // The library calls this when it starts to listen and takes over the pool. The pointer is
        // kept only so that othersWait() can ask for the count.
        new_task_queue = [this] {
            pool_ = new Pool(static_cast<size_t>(options_.threads));
            return pool_;
        };
    }

  private:
    // Serves one connection from handshake to close on the calling thread. A failed handshake
    // skips the loop and goes straight to the clean-up, so the socket is closed on every path.
    bool process_and_close_socket(socket_t sock) override {
        SSL* ssl = nullptr;
        const int pauseMs = options_.pauseSeconds * 1000;
        bool ok = true;
        if (tls_ != nullptr) {
            ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
            // The socket has been made non-blocking just before, so OpenSSL's calls return and ask
            // for a wait instead of blocking, and each wait goes through await() with its limits.
            ssl = SSL_new(tls_);
            ok = ssl != nullptr && SSL_set_fd(ssl, sock) == 1 && handshake(ssl, sock);
        }
        for (size_t n = 0; ok && n < maxRequests && is_running(); ++n) {
            // The first request is not waited for here: its own deadline starts at once, so a
            // client that connects and stays silent is bounded by that.
            if (n > 0 && !nextRequestComes(sock, ssl)) break;
            // Set after the wait, so idle time between requests counts neither towards the
            // deadline nor in the logged duration.
            requestStarted = Steady::now();
            DeadlineStream stream(sock, ssl,
                                  requestStarted + std::chrono::seconds(options_.requestSeconds),
                                  pauseMs, requestBudget);
            bool closed = false;
            // Settled before the request is processed, because the library has to know it while
            // writing the answer in order to tell the client that the connection closes.
            const bool last = n + 1 == maxRequests || othersWait();
            if (!process_request(stream, last, closed, [](httplib::Request&) {})) break;
            if (closed || last) break;
        }
        if (ssl != nullptr) {
            // The closing notice is sent only after a completed handshake; OpenSSL does not allow
            // SSL_shutdown() on a connection whose handshake failed. SSL_free() leaves the socket
            // open, as SSL_set_fd() does not hand it over, so it is closed separately.
            if (ok) SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    bool othersWait() const { return pool_ != nullptr && pool_->othersWait(); }

  public:
    // The library listens with a backlog of 5, which drops connections when many come at
    // once: listening again changes it.
    void deepenBacklog() { ::listen(svr_sock_, 1024); }

  private:
    // A kept-alive connection waits for its next request a while, but gives its thread up
    // when another connection waits for one and its own client has sent nothing for a fifth
    // of a second (a client that sends at once is not cut off while it sends).
    bool nextRequestComes(int sock, SSL* ssl) {
        const auto start = Steady::now();
        const auto until = start + std::chrono::seconds(options_.keepAliveSeconds);
        // Waiting in slices of 100 ms lets the loop look at othersWait() in between. With a
        // keep-alive of 5 seconds and nobody queued it lasts the full 5; if another connection
        // queues up after 2 seconds, the thread is given up when the current slice ends.
        while (Steady::now() < until &&
               (Steady::now() < start + std::chrono::milliseconds(200) || !othersWait())) {
            const DeadlineStream slice(sock, ssl, Steady::now() + std::chrono::milliseconds(100),
                                       100, 0);
            if (slice.is_readable()) return true;
        }
        return false;
    }

    // One deadline covers the whole handshake, so a client that sends a few bytes at a time cannot
    // stretch it. The stream gets no SSL object because only its await() on the bare socket is
    // used.
    bool handshake(SSL* ssl, int sock) {
        const DeadlineStream wait(sock, nullptr,
                                  Steady::now() + std::chrono::seconds(options_.requestSeconds),
                                  options_.pauseSeconds * 1000, 0);
        for (;;) {
            const int r = SSL_accept(ssl);
            if (r == 1) return true;
            const int e = SSL_get_error(ssl, r);
            if (e == SSL_ERROR_WANT_READ && wait.await(POLLIN)) continue;
            if (e == SSL_ERROR_WANT_WRITE && wait.await(POLLOUT)) continue;
            // OpenSSL keeps its errors per thread. This thread goes on to other connections, and
            // an error left over could make SSL_get_error() misjudge their calls.
            ERR_clear_error();
            return false;
        }
    }

    // The connection loop counts with this number, so it should stay equal to the one bind() gives
    // the library.
    static constexpr size_t maxRequests = 100;
    HttpOptions options_;
    SSL_CTX* tls_;
    Pool* pool_ = nullptr;  // owned by the library while it listens
};

struct HttpServer::Impl {
    SSL_CTX* tls = nullptr;
    std::unique_ptr<Connection> server;
    // The server goes first, since its connections use the TLS context through a plain pointer.
    ~Impl() {
        server.reset();
        if (tls) SSL_CTX_free(tls);
    }
};

HttpServer::HttpServer(Service& service, HttpOptions options)
    : service_(service), options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(std::string& error) {
    // Naming either file asks for HTTPS, so having just one is an error and never falls back to
    // plain HTTP.
    if (!options_.tlsCert.empty() || !options_.tlsKey.empty()) {
        if (options_.tlsCert.empty() || options_.tlsKey.empty()) {
            error = "HTTPS needs both --tls-cert and --tls-key";
            return false;
        }
        impl_->tls = SSL_CTX_new(TLS_server_method());
        // After a failure the context stays in impl_ and is freed by its destructor.
        if (impl_->tls == nullptr ||
            SSL_CTX_set_min_proto_version(impl_->tls, TLS1_2_VERSION) != 1 ||
            SSL_CTX_use_certificate_chain_file(impl_->tls, options_.tlsCert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(impl_->tls, options_.tlsKey.c_str(), SSL_FILETYPE_PEM) !=
                1 ||
            SSL_CTX_check_private_key(impl_->tls) != 1) {
            char why[256] = "unknown";
            ERR_error_string_n(ERR_get_error(), why, sizeof why);
            error = "cannot use the certificate and key: " + std::string(why);
            return false;
        }
        // Partial writes let SSL_write() return once some of the data has gone, which
        // DeadlineStream::write() passes on as a short count. The second mode allows a repeated
        // write to come from a different buffer address.
        SSL_CTX_set_mode(impl_->tls,
                         SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    auto& s = impl_->server;
    s = std::make_unique<Connection>(options_, impl_->tls);
    s->set_payload_max_length(largestUpload);
    s->set_keep_alive_timeout(options_.keepAliveSeconds);
    s->set_keep_alive_max_count(100);
    s->set_tcp_nodelay(true);

    // Every answer the library writes, the service's and its own refusals alike.
    if (options_.log)
        s->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // requestStarted is the value of this thread, which is also the one that read the
            // request.
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                    Steady::now() - requestStarted)
                                    .count();
            char took[32];
            std::snprintf(took, sizeof took, "%.1f ms", static_cast<double>(micros) / 1000.0);
            logLine(logSafe(req.method, 16) + " " + logSafe(req.path) + " " +
                    std::to_string(res.status) + " " + took);
        });
    // Runs before any route is chosen. Handled ends the matter with the refusal, so the service
    // never sees such a request.
    s->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        Response refusal;
        if (!headersRefused(requestOf(req), refusal))
            return httplib::Server::HandlerResponse::Unhandled;
        fill(res, std::move(refusal));
        return httplib::Server::HandlerResponse::Handled;
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        // Passing the request along is what lets fill() choose the gzip form.
        fill(res, service_.handle(requestOf(req)), &req);
    };
    // The pattern matches any path, so it is the service that decides which paths exist.
    s->Get(".*", handler);
    s->Post(".*", handler);
    s->Put(".*", handler);
    s->Delete(".*", handler);
    s->Patch(".*", handler);
    // What the library refuses itself (a body over 4 MB, a malformed request) says why too.
    s->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // The library also calls this for error answers the service made. Their bodies go through
        // a provider, which leaves res.body empty, so the content length has to be checked as
        // well.
        if (!res.body.empty() || res.content_length_ > 0) return;  // the service's own
        std::string reason = "the request was refused";
        if (res.status == 413)
            reason = "the record is larger than 4 MB, which no record of a shift is";
        else if (res.status == 400)
            reason = "the request is not HTTP as this server reads it";
        else if (res.status == 404)
            reason = "no such thing here";
        else if (res.status == 414)
            reason = "the address is too long";
        // Paths under /api/ get JSON, and so does a body that is too large, whatever its path;
        // other refusals are plain text.
        const bool api = req.path.rfind("/api/", 0) == 0 || res.status == 413;
        if (api)
            res.set_content("{\"error\":\"" + reason + "\"}\n", "application/json");
        else
            res.set_content(reason + "\n", "text/plain");
    });
    s->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                std::exception_ptr) {
        res.status = 500;
        res.set_content("{\"error\":\"the server failed on this request\"}\n", "application/json");
    });

    // Port 0 lets the system pick a free port, and port_ then holds the one it chose.
    if (options_.port == 0) {
        port_ = s->bind_to_any_port(options_.host);
        if (port_ <= 0) {
            error = "cannot listen on " + options_.host + ": " + std::strerror(errno);
            return false;
        }
    } else {
        if (!s->bind_to_port(options_.host, options_.port)) {
            error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                    ": " + std::strerror(errno);
            return false;
        }
        port_ = options_.port;
    }
    // Has to follow the binding, which creates the socket this works on.
    s->deepenBacklog();
    return true;
}

// Blocks until stop() is called, which therefore has to come from another thread.
void HttpServer::run() { impl_->server->listen_after_bind(); }

void HttpServer::stop() {
    // There is no server before bind() has created one, and stopping then does nothing.
    if (impl_->server) impl_->server->stop();
}

}  // namespace quillory::server
