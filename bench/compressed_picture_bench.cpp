// Fifteen workers fetch gzip-encoded pictures at once, each a 200 KB stream
// that inflates to 200 MB (past the ceiling of inflated bodies): every one
// must fail as too large, and the pictures are inflated to their files as
// they arrive, so the process's peak memory stays far below what one
// inflated body would take. Prints the time, the outcomes and the peak;
// exits 1 when a bound is broken.
#include "standin.h"
#include "web/inflate.h"
#include "web/url_source.h"

#include <QTemporaryDir>

#include <zlib.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr int kWorkers = 15;
constexpr qint64 kInflatedBytes = 200LL * 1024 * 1024;
constexpr long kPeakLimitKiB = 150 * 1024;

long PeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A gzip stream of zeros, packed piece by piece so it is never whole in
// memory.
std::string Bomb()
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (qint64 fed = 0; fed <= kInflatedBytes; fed += qint64(zeros.size())) {
        const bool last = fed + qint64(zeros.size()) > kInflatedBytes;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        stream.avail_in = last ? 0 : uInt(zeros.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

int main()
{
    StandInReply bomb;
    bomb.contentType = "image/jpeg";
    bomb.body = Bomb();
    bomb.headers.emplace_back("Content-Encoding", "gzip");
    StandIn server(true);
    server.RouteAllHosts();
    server.Serve("", "/bomb.jpg", bomb);
    QTemporaryDir dir;

    const long before = PeakKiB();
    std::atomic<int> tooLarge{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&, i] {
            URLRequest request({}, {}, 20000);
            request.url = QStringLiteral("http://pics.bench.test/bomb.jpg");
            request.savePath = dir.filePath(QStringLiteral("%1.jpg").arg(i));
            request.picture = true;
            CURLSource source;
            if (!source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD) && source.fault == TransferFault::TooLarge)
                ++tooLarge;
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const long peak = PeakKiB();
    const bool bounded = tooLarge == kWorkers && peak < kPeakLimitKiB;
    std::printf("%d gzip pictures of %zu KB inflating to %lld MB each: %6.2f s, %d too large, peak %ld KiB "
                "(%ld KiB before), one inflated body's ceiling %lld KiB%s\n",
                kWorkers, bomb.body.size() / 1024, kInflatedBytes >> 20, took.count(), tooLarge.load(), peak, before,
                static_cast<long long>(kInflateLimit / 1024), bounded ? "" : "  <-- over the bounds");
    return bounded ? 0 : 1;
}
