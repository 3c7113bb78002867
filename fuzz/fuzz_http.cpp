// The HTTP client on answers made of the fuzzer's bytes: status lines,
// header blocks, lengths, chunked bodies, redirects and encodings, as a
// server on 127.0.0.1 sends them. Every host and port the client asks for
// is routed there, so redirects come back to it.
//
// Input: a flags byte, then the answers of the connections in order,
// separated by 0x1E; a connection after the last answer is closed at once.
// Flags: 1 a picture saved to a file, 2 begin and end markers, 4 a retry
// text and two tries, 8 a POST body.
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

// Answers connections with the pieces in order until told to stop.
void Serve(int listener, const QList<QByteArray> &answers, const std::atomic<bool> &stop)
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
        // The request, up to its blank line (a POST body may follow; it is
        // left unread).
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && !stop) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 200) <= 0)
                break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, qsizetype(n));
        }
        if (next < answers.size()) {
            const QByteArray &answer = answers[next++];
            (void)::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static int port = 0;
    static const int listener = Listener(port);
    static const bool routed = [] {
        SetConnectionReuse(false); // every answer is a connection of its own
        SetConnectTo({QStringLiteral("::127.0.0.1:%1").arg(port)});
        return true;
    }();
    (void)routed;
    ClearScratch();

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

    std::atomic<bool> stop{false};
    std::thread server([&] { Serve(listener, answers, stop); });
    CURLSource source;
    const bool fetched = source.Fetch(request, (flags & 1) ? FETCH_CACHE_WRITE | FETCH_NO_RELOAD : 0);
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
    if (flags & 1) {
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
