// The HTTP client on answers made of the fuzzer's bytes: status lines,
// header blocks, lengths, chunked bodies, redirects, encodings and
// Retry-After values, as a server on 127.0.0.1 sends them. Every host and
// port the client asks for is routed there, so redirects come back to it.
//
// Input: a flags byte, then the answers of the connections in order,
// separated by 0x1E; a connection after the last answer is closed at once.
// With flag 128, the byte 0x1F within an answer stalls the server for 300 ms
// there (once per answer), past the short time limits of that flag.
// Flags: 1 a picture saved to a file, 2 begin and end markers, 4 a retry
// text and two tries, 8 a POST body, 16 size limits (1 to 4 KiB), 32 kept
// connections (the answers go out one after another on one connection, and
// a second fetch follows the first), 64 a save path that cannot be written,
// 128 time limits of 150 ms.
#include "fuzz_input.h"

#include "web/connect_to.h"
#include "web/inflate.h"
#include "web/url_source.h"

#include <QDir>
#include <QFile>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kestrel;
using namespace kestrel::fuzz;

namespace {

int Listener(int &port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    FUZZ_CHECK(::listen(listener, 16) == 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// Reads one request, up to its blank line (a POST body may follow; it is
// left unread, and a kept connection's next request then starts with it:
// the server does not care). False when the client has gone.
bool ReadRequest(int client, const std::atomic<bool> &stop)
{
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && !stop) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 200) <= 0)
            return false;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        request.append(buffer, qsizetype(n));
    }
    return true;
}

// Sends an answer, stalling once where it holds 0x1F when `stalls`.
void SendAnswer(int client, const QByteArray &answer, bool stalls, const std::atomic<bool> &stop)
{
    const qsizetype stall = stalls ? answer.indexOf('\x1F') : -1;
    const QByteArray first = stall < 0 ? answer : answer.left(stall);
    (void)::send(client, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
    if (stall < 0)
        return;
    for (int i = 0; i < 30 && !stop; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QByteArray rest = answer.mid(stall + 1);
    (void)::send(client, rest.constData(), size_t(rest.size()), MSG_NOSIGNAL);
}

// Answers connections with the pieces in order until told to stop; with
// `keep`, every answer on the first connection that stays open.
void Serve(int listener, const QList<QByteArray> &answers, bool keep, bool stalls, const std::atomic<bool> &stop)
{
    qsizetype next = 1;
    while (!stop) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5) <= 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        do {
            if (!ReadRequest(client, stop))
                break;
            if (next < answers.size())
                SendAnswer(client, answers[next++], stalls, stop);
            else
                break;
        } while (keep && !stop);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

QStringList FilesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static int port = 0;
    static const int listener = Listener(port);
    static const bool routed = [] {
        SetConnectTo({QStringLiteral("::127.0.0.1:%1").arg(port)});
        SetRetryPauseUnit(std::chrono::milliseconds(1)); // a minute's Retry-After is 60 ms
        return true;
    }();
    (void)routed;
    ClearScratch();
    const bool keep = data[0] & 32;
    // Without kept connections every answer is a connection of its own.
    SetConnectionReuse(keep);

    const std::uint8_t flags = data[0];
    const QList<QByteArray> answers = Pieces(data, size); // piece 0 starts with the flags byte
    const QString folder = ScratchFolder() + QStringLiteral("pictures/");
    QDir().mkpath(folder);

    URLRequest request({}, {}, 1000);
    request.url = QStringLiteral("http://pics.fuzz.test/album/1.jpg?x=1");
    request.retryPauseSec = 0;
    request.headers = QStringLiteral("Accept-Encoding: gzip, deflate\r\nReferer: http://pics.fuzz.test/");
    if (flags & 1) {
        request.savePath = folder + QStringLiteral("1.jpg");
        request.picture = true;
    }
    if (flags & 2) {
        request.beginMarker = "<b>";
        request.endMarker = "</b>";
    }
    if (flags & 4) {
        request.retryText = "busy";
        request.tries = 2;
    }
    if (flags & 8) {
        request.verb = QStringLiteral("POST");
        request.postData = "a=1&b=2";
    }
    if (flags & 16) {
        request.minSizeK = 1;
        request.maxSizeK = 4;
    }
    if (flags & 64)
        request.savePath = ScratchFolder() + QStringLiteral("no/such/folder/1.jpg");
    if (flags & 128)
        request.readTimeoutMs = request.waitTimeoutMs = 150;

    std::atomic<bool> stop{false};
    std::thread server([&] { Serve(listener, answers, keep, flags & 128, stop); });
    CURLSource source;
    // A busy answer's Retry-After may ask for a minute: every input ends
    // within two seconds, by the stop check, which also ends an exchange.
    const auto started = std::chrono::steady_clock::now();
    bool stopped = false;
    source.stopCheck = [&] {
        stopped = stopped || std::chrono::steady_clock::now() - started > std::chrono::seconds(2);
        return stopped;
    };
    const int fetchFlags = (flags & 1) ? FETCH_CACHE_WRITE | FETCH_NO_RELOAD : 0;
    bool fetched = source.Fetch(request, fetchFlags);
    if (keep) {
        // A second exchange, on the kept connection when the first left it
        // open; its own result is checked like the first one's.
        CURLSource second;
        second.stopCheck = source.stopCheck;
        URLRequest next = request;
        next.url = QStringLiteral("http://pics.fuzz.test/album/2.jpg");
        next.savePath.clear();
        next.picture = false;
        const bool again = second.Fetch(next, 0);
        FUZZ_CHECK(again == (second.fault == TransferFault::None));
        CloseIdleConnections();
    }
    stop = true;
    server.join();

    if (std::getenv("KESTREL_FUZZ_TRACE"))
        std::fprintf(stderr, "  fetched %d, fault %d, status %d, %lld bytes\n", int(fetched), int(source.fault),
                     source.status, static_cast<long long>(source.bodySize));

    // A page never holds more than the ceiling (and the last block read).
    FUZZ_CHECK(source.body.size() <= kInflateLimit + 128 * 1024);
    const QString text = source.GetText(TEXT_INFLATE | TEXT_AUTODETECT);
    (void)text;
    if (fetched) {
        FUZZ_CHECK(source.fault == TransferFault::None);
    } else {
        FUZZ_CHECK(source.fault != TransferFault::None);
        FUZZ_CHECK(!FaultText(source.fault, source.status).isEmpty());
    }
    if (fetched && (flags & 16))
        FUZZ_CHECK(source.bodySize >= 1024 && source.bodySize <= 4096);
    // The body tested for the retry text is the one kept (a picture's
    // inflated, a page's as sent).
    if (fetched && (flags & 4))
        FUZZ_CHECK(!source.body.contains("busy"));
    if (flags & 64) {
        // Nothing can be written there: a picture fails saying so.
        FUZZ_CHECK(!QFileInfo::exists(ScratchFolder() + QStringLiteral("no")));
        if (flags & 1)
            FUZZ_CHECK(!fetched);
    } else if (flags & 1) {
        // A picture is in its file exactly when it was fetched, whole; no
        // partial or temporary file is ever left behind.
        const QStringList files = FilesIn(folder);
        if (fetched) {
            FUZZ_CHECK(files == QStringList{QStringLiteral("1.jpg")});
            FUZZ_CHECK(QFileInfo(folder + QStringLiteral("1.jpg")).size() == source.bodySize);
            FUZZ_CHECK(source.bodySize > 0);
        } else {
            FUZZ_CHECK(files.isEmpty());
        }
    }
    return 0;
}
