#include "standin.h"

#include "web/ca_certs.h"
#include "web/connect_to.h"
#include "web/url_source.h"

#include <QFile>

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <sys/socket.h>
#include <thread>

namespace kestrel::test {

extern const char *const kStandInCertFolder; // certs/ beside this file

namespace {

// An empty host stands for any host. With `prefix` set, `path` is the text before the "*", and
// every path that starts with it matches.
struct RouteEntry {
    std::string host;
    std::string path;
    bool prefix;
    StandInHandler handler;
};

// The first match wins and letter case is ignored, as HTTP header names require. A missing header
// and an empty one both give an empty string; HasHeader() tells them apart.
std::string Find(const HeaderList &list, const std::string &name)
{
    for (const auto &[key, value] : list)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

} // namespace

std::string StandInRequest::Header(const std::string &name) const { return Find(headers, name); }

bool StandInRequest::HasHeader(const std::string &name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
}

// Unlike header names, parameter names are compared exactly. Of a repeated parameter the first
// value is returned.
std::string StandInRequest::Query(const std::string &name) const
{
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return {};
}

StandInReply StandInReply::Redirect(const std::string &location, int status)
{
    StandInReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", location);
    return reply;
}

std::string GzipBytes(const std::string &data)
{
    z_stream stream{};
    // 31 is zlib's largest window, 15 bits, plus 16, which asks for a gzip wrapper in place of the
    // zlib one.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case plus room to spare, so a single deflate() call with
    // Z_FINISH can complete the stream; the surplus is cut off below.
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

namespace {

// The library listens with a backlog of 5: a burst of connections (fifteen
// download workers starting at once) would see dropped SYNs and a one-second
// retry. Listening again on the bound socket widens the queue.
template <typename Base>
class Widened : public Base {
public:
    using Base::Base;
    void WidenBacklog() { ::listen(this->svr_sock_, SOMAXCONN); }
};
using Server = Widened<httplib::Server>;
using TlsServer = Widened<httplib::SSLServer>;

QString CertFile(const char *name) { return QString::fromUtf8(kStandInCertFolder) + u'/' + QLatin1String(name); }

// Binds `server` to a free port of 127.0.0.1 and serves it on `thread`.
template <typename S>
int StartListening(S &server, std::thread &thread)
{
    const int port = server.bind_to_any_port("127.0.0.1");
    server.WidenBacklog();
    thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only takes effect on a running server.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            std::abort(); // the listener never came up: end the test program now
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

} // namespace

struct StandIn::Private {
    Server server;
    TlsServer tls{CertFile("server.pem").toLocal8Bit().constData(), CertFile("server.key").toLocal8Bit().constData()};
    std::thread thread, tlsThread;
    int port = 0, tlsPort = 0;
    QStringList rules; // our connect-to rules, when routed

    mutable std::mutex mutex;
    std::vector<RouteEntry> routes;
    std::vector<StandInRequest> requests;

    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool releasing = false;

    // Waits `ms`, or less when the server is going; false when it is.
    bool Hold(int ms)
    {
        // The predicate is checked before waiting too, so a release that came earlier is not
        // missed: from then on each call returns false at once.
        std::unique_lock lock(holdMutex);
        return !holdWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return releasing; });
    }

    void Dispatch(const httplib::Request &req, httplib::Response &res, bool secure);
    void Answer(const StandInReply &reply, httplib::Response &res);
};

void StandIn::Private::Dispatch(const httplib::Request &req, httplib::Response &res, bool secure)
{
    StandInRequest got;
    got.secure = secure;
    got.method = req.method;
    got.host = req.get_header_value("Host");
    if (const auto colon = got.host.rfind(':'); colon != std::string::npos && got.host.find(']') == std::string::npos)
        got.host.resize(colon);
    got.path = req.path;
    got.target = req.target;
    got.version = req.version;
    for (const auto &[key, value] : req.headers)
        got.headers.emplace_back(key, value);
    for (const auto &[key, value] : req.params)
        got.params.emplace_back(key, value);
    got.body = req.body;

    StandInHandler handler;
    {
        std::lock_guard lock(mutex);
        requests.push_back(got);
        for (auto it = routes.rbegin(); it != routes.rend() && !handler; ++it) {
            const bool hostMatches = it->host.empty() || strcasecmp(it->host.c_str(), got.host.c_str()) == 0;
            const bool pathMatches =
                it->prefix ? got.path.compare(0, it->path.size(), it->path) == 0 : got.path == it->path;
            if (hostMatches && pathMatches)
                handler = it->handler;
        }
    }

    // The server library would compress text answers for a client that
    // accepts gzip; here every answer is sent exactly as the test shaped it.
    const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");

    StandInReply reply;
    if (handler) {
        handler(got, reply);
    } else {
        reply.status = 404;
        reply.body = "no route for " + got.host + got.path;
    }
    Answer(reply, res);
}

void StandIn::Private::Answer(const StandInReply &reply, httplib::Response &res)
{
    res.status = reply.status;
    for (const auto &[key, value] : reply.headers)
        res.headers.emplace(key, value);
    auto data = std::make_shared<std::string>(reply.gzip ? GzipBytes(reply.body) : reply.body);
    if (reply.gzip)
        res.set_header("Content-Encoding", "gzip");

    const bool shaped = reply.chunked || reply.contentLength >= 0 || reply.pieceSize != 0 || reply.cutAfter != kWhole
                        || reply.stallAfter != kWhole;
    if (!shaped) {
        res.set_content(*data, reply.contentType);
        return;
    }

    // Sends the next piece from `offset`; false ends the answer early, and
    // the server then drops the connection.
    auto next = [this, data, reply](size_t offset, size_t room, httplib::DataSink &sink) {
        if (offset == reply.stallAfter) {
            Hold(reply.stallMs);
            return false;
        }
        if (offset == reply.cutAfter || offset >= data->size())
            return false;
        if (offset > 0 && reply.pieceDelayMs > 0 && !Hold(reply.pieceDelayMs))
            return false;
        size_t n = std::min(room, data->size() - offset);
        if (reply.pieceSize != 0)
            n = std::min(n, reply.pieceSize);
        for (size_t stop : {reply.stallAfter, reply.cutAfter})
            if (stop > offset)
                n = std::min(n, stop - offset);
        return sink.write(data->data() + offset, n);
    };

    if (reply.chunked) {
        res.set_chunked_content_provider(reply.contentType, [next, data](size_t offset, httplib::DataSink &sink) {
            if (offset >= data->size()) {
                sink.done();
                return true;
            }
            return next(offset, data->size() - offset, sink);
        });
    } else {
        const size_t length = reply.contentLength >= 0 ? size_t(reply.contentLength) : data->size();
        if (length == 0) {
            res.set_content("", reply.contentType);
            return;
        }
        res.set_content_provider(
            length, reply.contentType,
            [next](size_t offset, size_t room, httplib::DataSink &sink) { return next(offset, room, sink); });
    }
}

StandIn::StandIn(bool keepAlive) : d(std::make_unique<Private>())
{
    const auto setUp = [this, keepAlive](httplib::Server &server, bool secure, int threads) {
        server.set_tcp_nodelay(true);
        server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        if (keepAlive) {
            server.set_keep_alive_max_count(1000000);
            server.set_keep_alive_timeout(5);
        } else {
            server.set_keep_alive_max_count(1);
        }
        auto dispatch = [this, secure](const httplib::Request &req, httplib::Response &res) {
            d->Dispatch(req, res, secure);
        };
        server.Get(".*", dispatch);
        server.Post(".*", dispatch);
        server.Put(".*", dispatch);
        server.Patch(".*", dispatch);
        server.Delete(".*", dispatch);
        server.Options(".*", dispatch);
    };
    if (!d->tls.is_valid())
        std::abort(); // the test certificate could not be read
    // Each kept connection holds a thread while it idles: a client with
    // lists and pictures on the go side by side keeps a few dozen.
    setUp(d->server, false, 96);
    setUp(d->tls, true, 8);
    d->port = StartListening(d->server, d->thread);
    d->tlsPort = StartListening(d->tls, d->tlsThread);
}

StandIn::~StandIn()
{
    if (!d->rules.isEmpty()) {
        QStringList rules = ConnectToRules();
        for (const QString &rule : d->rules)
            rules.removeOne(rule);
        SetConnectTo(rules);
    }
    ReleaseStalls();
    // The client's kept connections would hold server threads until their
    // keep-alive time ran out.
    CloseIdleConnections();
    d->server.stop();
    d->tls.stop();
    if (d->thread.joinable())
        d->thread.join();
    if (d->tlsThread.joinable())
        d->tlsThread.join();
}

int StandIn::Port() const { return d->port; }

int StandIn::TlsPort() const { return d->tlsPort; }

QString StandIn::CaFile() { return CertFile("ca.pem"); }

QStringList StandIn::ClientArguments() const
{
    return {QStringLiteral("--connect-to"), QStringLiteral(":443:127.0.0.1:%1").arg(d->tlsPort),
            QStringLiteral("--connect-to"), QStringLiteral("::127.0.0.1:%1").arg(d->port),
            QStringLiteral("--ca-certs"),   CaFile()};
}

QString StandIn::Url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port) + path; }

void StandIn::Route(const std::string &host, const std::string &path, StandInHandler handler)
{
    RouteEntry entry{host, path, false, std::move(handler)};
    if (!entry.path.empty() && entry.path.back() == '*') {
        entry.path.pop_back();
        entry.prefix = true;
    }
    std::lock_guard lock(d->mutex);
    d->routes.push_back(std::move(entry));
}

// The reply is copied into the handler, so the caller may change or drop its own afterwards.
void StandIn::Serve(const std::string &host, const std::string &path, const StandInReply &reply)
{
    Route(host, path, [reply](const StandInRequest &, StandInReply &out) { out = reply; });
}

void StandIn::Serve(const std::string &host, const std::string &path, const QByteArray &body,
                    const std::string &contentType)
{
    StandInReply reply;
    reply.body = body.toStdString();
    reply.contentType = contentType;
    Serve(host, path, reply);
}

// The file is read once, now; later changes to it do not show in the answers. If it cannot be
// opened, no route is added and the result is false.
bool StandIn::ServeFile(const std::string &host, const std::string &path, const QString &file,
                        const std::string &contentType)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    Serve(host, path, in.readAll(), contentType);
    return true;
}

// Returns a copy, so the caller can walk through it while further requests are being recorded.
std::vector<StandInRequest> StandIn::Requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

void StandIn::ClearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

void StandIn::RouteAllHosts()
{
    if (!d->rules.isEmpty())
        return;
    // The test CA is trusted once for the whole process.
    static const bool trusted = AddTrustedCertificates(CaFile());
    if (!trusted)
        std::abort(); // the test CA could not be read
    d->rules = {QStringLiteral(":443:127.0.0.1:%1").arg(d->tlsPort), QStringLiteral("::127.0.0.1:%1").arg(d->port)};
    SetConnectTo(d->rules + ConnectToRules());
}

StandInHandler FailingFirst(int times, const StandInReply &failure, const StandInReply &success)
{
    // Dispatch() copies the handler for every request, so the count must live outside it to be
    // shared by the copies; it is atomic because requests arrive on several threads. With `times`
    // 2, the requests that see 0 and 1 fail and the one that sees 2 succeeds.
    auto count = std::make_shared<std::atomic<int>>(0);
    return [=](const StandInRequest &, StandInReply &reply) { reply = (*count)++ < times ? failure : success; };
}

// Each answer points to `path` with a new number, so no two targets are equal. The query is not
// part of route matching, so a handler routed at `path` receives them all.
StandInHandler RedirectLoop(const std::string &path)
{
    auto count = std::make_shared<std::atomic<int>>(0);
    return [=](const StandInRequest &, StandInReply &reply) {
        reply = StandInReply::Redirect(path + "?n=" + std::to_string((*count)++));
    };
}

StandInReply FalseGzip(const std::string &bytes)
{
    StandInReply reply;
    reply.contentType = "image/jpeg";
    reply.body = bytes;
    // The header is set by hand: through `reply.gzip` Answer() would really compress the bytes,
    // and the label would be true.
    reply.headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

// Cannot be undone: `releasing` stays set, so later stalls and delays on this server end their
// answers at once. The flag is set under the lock, so a thread about to wait cannot miss it.
void StandIn::ReleaseStalls()
{
    {
        std::lock_guard lock(d->holdMutex);
        d->releasing = true;
    }
    d->holdWake.notify_all();
}

} // namespace kestrel::test
