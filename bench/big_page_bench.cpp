// A 47 MiB page, just under the ceiling, read as text the way the page
// fetcher reads it: the peak memory of the whole process stays near its
// text (UTF-16, twice the bytes), the bytes going as they are decoded. Then a 100 MB page, plain and
// gzip-encoded, from a local server that makes the bytes as it sends them:
// the fetch must fail (pages stop at the ceiling) and the peak memory of
// the whole process stays under 250 MB. Prints the time, the outcome and
// the peak for each; exits 1 when a bound is broken.
#include "endless_server.h"
#include "web/url_source.h"

#include <QString>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

constexpr long long kPageBytes = 100LL * 1024 * 1024;
constexpr long kPeakLimitKiB = 250 * 1024;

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
    {
        constexpr long long kNearCeiling = 47LL * 1024 * 1024;
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                 + std::to_string(kNearCeiling) + "\r\n\r\n";
        kestrel::test::EndlessServer server(head, kNearCeiling);
        URLRequest request({}, {}, 20000);
        request.url = server.Url();
        const long before = PeakKiB();
        CURLSource source;
        const auto start = std::chrono::steady_clock::now();
        const bool fetched = source.Fetch(request);
        const QString text = fetched ? source.TakeText(TEXT_INFLATE) : QString();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const long peak = PeakKiB();
        const double ratio = double(peak - before) / double(kNearCeiling / 1024);
        // The text, twice the page, and a little more.
        const bool bounded = fetched && text.size() == kNearCeiling && ratio < 2.3;
        std::printf("47 MiB page as text            %6.2f s, %s, peak %6ld KiB, %.2f times the page%s\n", took.count(),
                    fetched ? "fetched" : qPrintable(FaultText(source.fault, source.status)), peak, ratio,
                    bounded ? "" : "  <-- over the bounds");
        if (!bounded)
            status = 1;
    }
    for (const auto &page : pages) {
        kestrel::test::EndlessServer server(page.head, kPageBytes);
        URLRequest request({}, {}, 20000);
        request.url = server.Url();
        CURLSource source;
        const auto start = std::chrono::steady_clock::now();
        const bool fetched = source.Fetch(request);
        const QString text = fetched ? source.GetText(TEXT_INFLATE) : QString();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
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
