// A local stand-in for the sites' services: an HTTP server on 127.0.0.1 with
// routes by host name and path, whose answers can be shaped the ways real
// servers misbehave (gzip, chunked, slow, stalled, cut off, a false
// Content-Length). It records every request it gets.
//
//     StandIn server;
//     server.RouteAllHosts();   // every address now reaches this server
//     server.Serve("h5.qzone.qq.com", "/proxy/domain/list", page, "text/html; charset=GBK");
//     server.Route("", "/login", [](const StandInRequest &req, StandInReply &reply) {
//         reply.headers.emplace_back("Set-Cookie", "skey=@abc; path=/");
//         reply.body = req.Query("u");
//     });
//     ... fetch "http://h5.qzone.qq.com/proxy/domain/list?x=1" ...
//     EXPECT_EQ(server.Requests().size(), 1u);
//
// It listens twice: plain HTTP, and TLS with the test certificate
// (certs/ beside this file, signed by the test CA that CaFile() names).
// Routing sends port 443 to the TLS listener and every other port to the
// plain one, so "https://weibo.com/..." reaches it under its own name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct StandInRequest {
    std::string method;
    std::string host;    // the Host header without its port
    std::string path;    // without the query
    std::string target;  // path and query as sent
    std::string version; // "HTTP/1.1"
    bool secure = false; // came over TLS
    HeaderList headers;  // sorted by name
    HeaderList params;   // the query's parameters, decoded
    std::string body;

    // The first header of that name (any case); "" when absent.
    std::string Header(const std::string &name) const;
    bool HasHeader(const std::string &name) const;
    // A query parameter, decoded; "" when absent.
    std::string Query(const std::string &name) const;
};

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

struct StandInReply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
    HeaderList headers; // extra headers: Set-Cookie, Location, ...

    bool gzip = false;               // send the body gzip-compressed, with "Content-Encoding: gzip"
    bool chunked = false;            // chunked transfer encoding instead of a Content-Length
    long long contentLength = -1;    // the Content-Length announced; -1 = the size sent
    std::size_t pieceSize = 0;       // send the body in pieces of this size (0 = at once)
    int pieceDelayMs = 0;            // pause before each piece after the first
    std::size_t cutAfter = kWhole;   // close the connection after this many body bytes
    std::size_t stallAfter = kWhole; // after this many body bytes, send nothing more until
                                     // the server stops (or stallMs has passed)
    int stallMs = 30000;

    // A redirect to `location`.
    static StandInReply Redirect(const std::string &location, int status = 302);
};

using StandInHandler = std::function<void(const StandInRequest &request, StandInReply &reply)>;

class StandIn {
public:
    // Starts serving on 127.0.0.1 at a free port. With keepAlive off (the
    // default) every answer closes its connection. Stopping closes the
    // client's idle connections of this process first, so it never waits
    // for them.
    explicit StandIn(bool keepAlive = false);
    ~StandIn(); // releases stalled answers, stops and joins

    int Port() const;
    int TlsPort() const;
    // The test CA's certificate file (PEM), which the client must trust.
    static QString CaFile();
    // What a kestrel program started by a test is given to reach this
    // server: the connect-to rules of both listeners and the test CA.
    QStringList ClientArguments() const;
    // "http://127.0.0.1:PORT" followed by `path`.
    QString Url(const QString &path = QString()) const;

    // Answers requests for `host` ("" = any host) and `path` (without the
    // query; a path ending in "*" matches every path it begins). Later
    // routes win over earlier ones for the same request.
    void Route(const std::string &host, const std::string &path, StandInHandler handler);
    // A fixed answer.
    void Serve(const std::string &host, const std::string &path, const StandInReply &reply);
    void Serve(const std::string &host, const std::string &path, const QByteArray &body,
               const std::string &contentType = "text/html");
    // A fixed answer read from a file now; false when it cannot be read.
    bool ServeFile(const std::string &host, const std::string &path, const QString &file,
                   const std::string &contentType = "text/html");

    std::vector<StandInRequest> Requests() const;
    void ClearRequests();

    // Sends every connection the HTTP client makes, for any host and port,
    // to this server (the process-wide connect-to rules; port 443 to the TLS
    // listener) and trusts the test CA in this process; the rules are
    // undone when the server goes.
    void RouteAllHosts();

    // Ends every held answer (stalls and slow pieces) as cut off, now and
    // for the rest of the server's life.
    void ReleaseStalls();

    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A flaky answer: `failure` for the first `times` requests, `success` after.
StandInHandler FailingFirst(int times, const StandInReply &failure, const StandInReply &success);

// A redirect loop: every request for `path` is sent to `path` again with a
// new query.
StandInHandler RedirectLoop(const std::string &path);

// An answer that says it is gzip-encoded, with these bytes as they are
// (a damaged stream, or no stream at all).
StandInReply FalseGzip(const std::string &bytes);

// The gzip form of `data`, as servers send it.
std::string GzipBytes(const std::string &data);

} // namespace kestrel::test
