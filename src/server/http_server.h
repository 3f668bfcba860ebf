#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "server/service.h"

namespace quillory::server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 8765;      // 0: any free port
    std::string tlsCert;  // both given: HTTPS
    std::string tlsKey;
    int threads = 128;
    // A request, from its first byte to the last of the answer, takes at most this long;
    // a client that sends or reads slowly is cut off then. A pause in sending or reading
    // is cut off sooner.
    int requestSeconds = 30;
    int pauseSeconds = 5;
    int keepAliveSeconds = 5;
    // A line on standard error per request answered: method, path, status, time taken.
    bool log = true;
};

// The service on cpp-httplib: the library parses HTTP, this gives every connection its
// deadlines and limits and hands each request to the service.
class HttpServer {
  public:
    HttpServer(Service& service, HttpOptions options);
    ~HttpServer();
    // Binds the address; false with the reason.
    bool bind(std::string& error);
    int port() const { return port_; }
    // Serves until stop().
    void run();
    void stop();

    class Connection;

  private:
    Service& service_;
    HttpOptions options_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// Whether the request's headers are within the limits, for the library's pre-routing step
// and the fuzz target: the response that refuses them otherwise.
bool headersRefused(const Request& request, Response& refusal);

// The text gzip-compressed (RFC 1952), as the kept boards are sent to a client that takes it.
std::string gzipped(std::string_view text);
// Whether an Accept-Encoding header takes gzip: "gzip", "x-gzip" or "*" among its codings,
// without q=0.
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace quillory::server
