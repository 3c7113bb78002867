// 1000 fetches of a 40 KB picture from the local stand-in, on one thread and
// on fifteen (the most download workers there are), with connections kept
// for later exchanges and with a new connection for each. Prints the times
// and the ratios between them.
#include "standin.h"
#include "web/url_source.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr int kFetches = 1000;
constexpr std::size_t kBodySize = 40 * 1024;

// Seconds for kFetches fetches spread over `threads` threads; counts failures.
double Run(int threads, bool reuse, int &failures)
{
    // The reuse setting and the idle connections outlive a call, so both are set before the clock
    // starts; otherwise a run could begin with connections left by the one before.
    SetConnectionReuse(reuse);
    CloseIdleConnections();
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            while (true) {
                // Workers share one counter, so each index is fetched once and a faster thread
                // simply takes more. Every worker draws one index past the end before it stops:
                // with 15 threads the counter finishes at 1015.
                const int i = next++;
                if (i >= kFetches)
                    break;
                URLRequest request({}, {}, 20000);
                request.url = QStringLiteral("http://pic.bench.test/photo/%1.jpg").arg(i);
                CURLSource source;
                // The body is looked at only after a successful fetch; one that isn't exactly
                // 40960 bytes counts as failed too.
                if (!source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD)
                    || source.body.size() != qsizetype(kBodySize))
                    ++failed;
            }
        });
    }
    // The workers hold references to this call's locals, so they must all end before the count is
    // read and the function returns.
    for (std::thread &w : workers)
        w.join();
    failures = failed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    StandIn server(true);
    server.RouteAllHosts();
    StandInReply picture;
    picture.contentType = "image/jpeg";
    picture.body = std::string(kBodySize, 'j');
    server.Serve("pic.bench.test", "/photo/*", picture);

    int failures = 0;
    Run(4, true, failures); // warm-up

    struct Result {
        int threads;
        bool reuse;
        double seconds;
        // The ratios below pick these rows by index, so their order must stay.
        int failures;
    } results[] = {{1, true, 0, 0}, {1, false, 0, 0}, {15, true, 0, 0}, {15, false, 0, 0}};
    for (Result &r : results)
        r.seconds = Run(r.threads, r.reuse, r.failures);
    // The last row ran with reuse off.
    SetConnectionReuse(true);

    std::printf("http_fetch_bench: %d fetches of %zu bytes from 127.0.0.1\n", kFetches, kBodySize);
    for (const Result &r : results)
        std::printf("  %2d thread(s), %-16s %7.3f s  %7.0f fetches/s  failures %d\n", r.threads,
                    r.reuse ? "connection reuse" : "new connections", r.seconds, kFetches / r.seconds, r.failures);
    // Slower case over faster: 2.0 s with new connections against 0.5 s with reuse prints 4.00x.
    std::printf("  reuse speed-up, 1 thread:    %.2fx\n", results[1].seconds / results[0].seconds);
    std::printf("  reuse speed-up, 15 threads:  %.2fx\n", results[3].seconds / results[2].seconds);
    std::printf("  15 threads over 1, reuse:    %.2fx\n", results[0].seconds / results[2].seconds);
    std::printf("  15 threads over 1, new conn: %.2fx\n", results[1].seconds / results[3].seconds);
    // Failures in the warm-up don't affect the exit code.
    for (const Result &r : results)
        if (r.failures != 0)
            return 1;
    return 0;
}
