// A 100 MB page, plain and gzip-encoded, from a local server that makes the
// bytes as it sends them: the fetch must fail (pages stop at the ceiling)
// and the peak memory of the whole process stays under 250 MB. Prints the
// time, the outcome and the peak for each; exits 1 when a bound is broken.
#include "web/inflate.h"
#include "web/url_source.h"

#include <QString>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace kestrel;

namespace {

constexpr long long kPageBytes = 100LL * 1024 * 1024;
constexpr long kPeakLimitKiB = 250 * 1024;

// Serves one connection: `head`, then kPageBytes of filler.
int StartServer(const std::string &head, std::thread &thread)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    thread = std::thread([listener, head] {
        const int client = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        if (client < 0)
            return;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char request[4096];
        (void)::recv(client, request, sizeof request, 0);
        ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
        const std::string block(1 << 16, '<');
        for (long long sent = 0; sent < kPageBytes;) {
            const ssize_t n = ::send(client, block.data(), block.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(client);
    });
    return ntohs(address.sin_port);
}

long PeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main()
{
    const std::string length = "Content-Length: " + std::to_string(kPageBytes) + "\r\n";
    const struct {
        const char *label;
        std::string head;
    } pages[] = {
        {"plain, no length", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"},
        {"plain, with length", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + length + "\r\n"},
        {"gzip-encoded", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n"},
    };
    int status = 0;
    for (const auto &page : pages) {
        std::thread server;
        const int port = StartServer(page.head, server);
        URLRequest request({}, {}, 20000);
        request.url = QStringLiteral("http://127.0.0.1:%1/page").arg(port);
        CURLSource source;
        const auto start = std::chrono::steady_clock::now();
        const bool fetched = source.Fetch(request);
        const QString text = fetched ? source.GetText(TEXT_INFLATE) : QString();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        server.join();
        const long peak = PeakKiB();
        const bool bounded = !fetched && source.fault == TransferFault::TooLarge && peak < kPeakLimitKiB;
        std::printf("100 MB page, %-18s %6.2f s, %s, peak %6ld KiB%s\n", page.label, took.count(),
                    fetched ? "fetched" : qPrintable(FaultText(source.fault, source.status)), peak,
                    bounded ? "" : "  <-- over the bounds");
        if (!bounded)
            status = 1;
    }
    return status;
}
