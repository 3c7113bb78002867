// Downloads against a picture host that allows R pictures a second (a token
// bucket with a burst of R) and refuses the rest, with the pool's own
// settings (15 threads, one-second first pause): the wall time against the
// ideal N / R, the refused requests, and the pictures saved; then 300
// pictures of such a host with one address it always refuses, against the
// same without it.
//
//     pace_bench [PICTURES]      (default 60)
#include "download/download_pool.h"

#include "standin.h"
#include "web/request_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

using namespace kestrel;
using namespace kestrel::test;

namespace {

const std::string kPicture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(20000, 'p');

// The mutex guards the rate, the tokens and the time of the last refill. The two counters are
// atomic, so they can be read without it.
struct Bucket {
    std::mutex mutex;
    double rate = 0;
    double tokens = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::atomic<int> refused{0};
    std::atomic<int> served{0};
};

double Run(double rate, int status, const char *retryAfter, int pictures, int badPicture = -1)
{
    StandIn server;
    server.RouteAllHosts();
    Bucket bucket;
    bucket.rate = rate;
    bucket.tokens = rate;
    const std::string badPath = "/" + std::to_string(badPicture) + ".jpg";
    server.Route("pics.example.com", "/*", [&](const StandInRequest &request, StandInReply &reply) {
        std::lock_guard lock(bucket.mutex);
        if (badPicture >= 0 && request.path == badPath) {
            // One address the host always refuses, whatever the pace.
            reply.status = status;
            reply.body = "busy";
            if (retryAfter)
                reply.headers.emplace_back("Retry-After", retryAfter);
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        bucket.tokens = std::min(
            bucket.rate, bucket.tokens + bucket.rate * std::chrono::duration<double>(now - bucket.last).count());
        bucket.last = now;
        if (bucket.tokens >= 1) {
            bucket.tokens -= 1;
            ++bucket.served;
            reply.contentType = "image/jpeg";
            reply.body = kPicture;
            return;
        }
        ++bucket.refused;
        reply.status = status;
        reply.body = "busy";
        if (retryAfter)
            reply.headers.emplace_back("Retry-After", retryAfter);
    });
    QTemporaryDir dir;
    DownloadJob job;
    job.reset(dir.path() + "/");
    job.saveFolder = dir.path() + "/album/";
    QDir().mkpath(job.saveFolder);
    for (int i = 0; i < pictures; ++i) {
        job.urls << QString("http://pics.example.com/%1.jpg").arg(i);
        job.paths << QString("%1.jpg").arg(i);
    }
    PoolSettings settings;
    settings.threadCount = 15;
    settings.pacer = std::make_shared<HostPacer>(PoolPaceRules(settings));
    PictureCounts counts;
    PoolCallbacks callbacks;
    callbacks.finished = [&](int, int, const PictureCounts &c) { counts = c; };
    const auto started = std::chrono::steady_clock::now();
    std::thread pool = StartDownPicFunc(job, settings, callbacks);
    pool.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const QList<SlowedHost> slowed = settings.pacer->Slowed();
    std::printf("R=%4.1f/s %d%s%s: %d pictures in %5.2f s (N/R %5.2f s, ratio %.2f), %3d refused, %d saved, %d failed;"
                " slowest gap %d ms\n",
                rate, status, retryAfter ? (std::string(" Retry-After ") + retryAfter).c_str() : " (none)",
                badPicture >= 0 ? ", one address always refused" : "", pictures, took, pictures / rate,
                took / (pictures / rate), bucket.refused.load(), counts.saved, counts.failed,
                slowed.isEmpty() ? 0 : slowed.first().slowest);
    std::fflush(stdout);
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // PACE_TRACE=1 prints the pace's notes as they come.
    if (qEnvironmentVariableIsSet("PACE_TRACE"))
        RequestLog::Instance().AddListener([](const QString &line) {
            if (line.contains(QLatin1String("pace:")))
                std::printf("  %s\n", qPrintable(line));
        });
    // PACE_RATE=R runs the 429 case at that rate alone; PACE_503=1 the
    // 503 case without "Retry-After" instead.
    if (const double only = qEnvironmentVariable("PACE_RATE").toDouble(); only > 0) {
        const bool plain = qEnvironmentVariableIsSet("PACE_503");
        Run(only, plain ? 503 : 429, plain ? nullptr : "2", pictures);
        return 0;
    }
    // PACE_BAD=1 runs the one bad address case alone.
    const bool badOnly = qEnvironmentVariableIsSet("PACE_BAD");
    if (!badOnly) {
        std::printf("%d pictures at 15 threads against a host allowing R a second\n", pictures);
        for (double rate : {3.0, 4.0, 10.0})
            Run(rate, 429, "2", pictures);
        Run(4, 503, nullptr, pictures);
    }
    // One bad address among a host's pictures: the rest at the host's own
    // pace, against the same pictures without it.
    const double own = Run(25, 429, "1", 300);
    const double withBad = Run(25, 429, "1", 300, 7);
    std::printf("one always refused address: %.2f s against %.2f s without it (ratio %.2f)\n", withBad, own,
                withBad / own);
    return 0;
}
