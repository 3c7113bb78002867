// The pool against a stand-in picture host that limits how fast it may be
// asked.
#include "download/download_pool.h"

#include "standin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace kestrel;
using namespace kestrel::test;
using namespace std::chrono_literals;

namespace {

const std::string kPicture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2000, 'p');

// Allows `perSecond` pictures a second, in a burst of as many at most, and
// answers the rest with `refusal`.
class BusyHost {
public:
    BusyHost(double perSecond, StandInReply refusal) : rate_(perSecond), tokens_(perSecond), refusal_(refusal) {}

    void operator()(const StandInRequest &, StandInReply &reply)
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        tokens_ = std::min(rate_, tokens_ + rate_ * std::chrono::duration<double>(now - last_).count());
        last_ = now;
        if (rate_ > 0 && tokens_ >= 1) {
            tokens_ -= 1;
            reply.contentType = "image/jpeg";
            reply.body = kPicture;
            return;
        }
        ++refused;
        reply = refusal_;
    }

    std::atomic<int> refused{0};

private:
    std::mutex mutex_;
    double rate_;
    double tokens_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    StandInReply refusal_;
};

StandInReply Refusal(int status, const char *retryAfter)
{
    StandInReply reply;
    reply.status = status;
    reply.body = "slow down";
    if (retryAfter)
        reply.headers.emplace_back("Retry-After", retryAfter);
    return reply;
}

struct PoolRun {
    PictureCounts counts;
    QStringList failures;
    std::chrono::steady_clock::duration took{};
    QList<SlowedHost> slowed;
};

// Downloads `pictures` pictures; with `hosts` given, the pictures take turns
// among those hosts.
PoolRun Download(const QString &root, int pictures, int threads, const QStringList &hosts = {"pics.example.com"})
{
    DownloadJob job;
    job.reset(root + "/");
    job.saveFolder = root + "/album/";
    QDir().mkpath(job.saveFolder);
    for (int i = 0; i < pictures; ++i) {
        job.urls << QString("http://%1/%2.jpg").arg(hosts.at(i % hosts.size())).arg(i);
        job.paths << QString("%1.jpg").arg(i);
    }
    PoolSettings settings;
    settings.threadCount = threads;
    settings.timeoutSec = 10;
    settings.retryPauseMs = 10;
    settings.retryAfterCapMs = 100; // a "Retry-After: 1" waits this long here
    PoolRun run;
    settings.pacer = std::make_shared<HostPacer>(PoolPaceRules(settings));
    std::mutex mutex;
    PoolCallbacks callbacks;
    callbacks.finished = [&](int, int, const PictureCounts &counts) { run.counts = counts; };
    callbacks.pictureFailed = [&](int row, const QString &reason) {
        std::lock_guard lock(mutex);
        run.failures << QString("%1: %2").arg(row).arg(reason);
    };
    const auto started = std::chrono::steady_clock::now();
    std::thread pool = StartDownPicFunc(job, settings, callbacks);
    pool.join();
    run.took = std::chrono::steady_clock::now() - started;
    run.slowed = settings.pacer->Slowed();
    return run;
}

} // namespace

// A host that allows 25 pictures a second, refusing the rest with 429 and a
// "Retry-After", or with 503 and none: every picture is saved, and the pool
// learns the pace instead of spending a refusal on each picture.
TEST(PacedPool, LimitedHostsGetEveryPictureWithFewRefusals)
{
    struct Case {
        const char *name;
        StandInReply refusal;
    };
    const Case cases[] = {{"429 with Retry-After", Refusal(429, "1")}, {"503 without", Refusal(503, nullptr)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The host outlives the server: a handler may still be answering a
        // transfer the pool abandoned.
        BusyHost host(25, c.refusal);
        StandIn server;
        server.RouteAllHosts();
        server.Route("pics.example.com", "/*", [&host](const StandInRequest &q, StandInReply &r) { host(q, r); });
        QTemporaryDir dir;
        const PoolRun run = Download(dir.path(), 50, 15);

        EXPECT_EQ(run.counts.saved, 50);
        EXPECT_EQ(run.failures, QStringList{});
        EXPECT_EQ(QDir(dir.path() + "/album").entryList(QDir::Files).size(), 50);
        EXPECT_LT(host.refused.load(), 25); // well under one a picture
        EXPECT_LT(run.took, 10s);
    }
}

// A host that refuses everything ends in bounded time: every picture failed,
// with the reason named, and far fewer requests than unbounded tries.
TEST(PacedPool, AHostRefusingEverythingIsGivenUp)
{
    BusyHost host(0, Refusal(429, "1")); // outlives the server's handlers
    StandIn server;
    server.RouteAllHosts();
    server.Route("pics.example.com", "/*", [&host](const StandInRequest &q, StandInReply &r) { host(q, r); });
    QTemporaryDir dir;
    const PoolRun run = Download(dir.path(), 40, 15);

    EXPECT_EQ(run.counts.failed, 40);
    ASSERT_EQ(run.failures.size(), 40);
    for (const QString &failure : run.failures)
        EXPECT_TRUE(failure.endsWith(PaceGivenUpReason()) || failure.endsWith("429")) << failure.toStdString();
    const auto givenUp = std::count_if(run.failures.begin(), run.failures.end(),
                                       [](const QString &f) { return f.endsWith(PaceGivenUpReason()); });
    EXPECT_GE(givenUp, 25);
    // The summary says how many went unfinished for it.
    ASSERT_EQ(run.slowed.size(), 1);
    EXPECT_TRUE(run.slowed[0].gaveUp);
    EXPECT_EQ(run.slowed[0].givenUp, givenUp);
    EXPECT_LT(host.refused.load(), 80);
    EXPECT_LT(run.took, 5s);
}

// Two hosts in one download, their pictures taking turns: one allows 4
// pictures a second, the other never refuses. The busy host's waits do not
// hold the calm host's pictures back: they are all fetched while the busy
// host is still early in its pictures, at the calm host's own speed.
TEST(PacedPool, ABusyHostDoesNotSlowAnother)
{
    // What the handlers use outlives the server.
    using Clock = std::chrono::steady_clock;
    BusyHost busy(4, Refusal(429, "1"));
    std::mutex mutex;
    std::vector<Clock::time_point> calmTimes;
    StandIn server;
    server.RouteAllHosts();
    server.Route("busy.example.com", "/*", [&busy](const StandInRequest &q, StandInReply &r) { busy(q, r); });
    server.Route("calm.example.com", "/*", [&](const StandInRequest &, StandInReply &reply) {
        {
            std::lock_guard lock(mutex);
            calmTimes.push_back(Clock::now());
        }
        reply.contentType = "image/jpeg";
        reply.body = kPicture;
    });
    QTemporaryDir dir;
    const auto started = Clock::now();
    const PoolRun run = Download(dir.path(), 48, 4, {"busy.example.com", "calm.example.com"});

    EXPECT_EQ(run.counts.saved, 48);
    EXPECT_EQ(run.failures, QStringList{});
    std::lock_guard lock(mutex); // a handler may still be running
    ASSERT_EQ(calmTimes.size(), 24u);
    // The busy host's 24 pictures need 5 s at least (a burst of 4, then 4 a
    // second); the calm host's are done in a small part of that.
    EXPECT_GT(run.took, 4s);
    EXPECT_LT(calmTimes.back() - started, run.took / 4);
}

// One address of a host always refuses for pace while the host serves its
// other pictures: that picture fails after its own tries, and the others
// come at the host's own speed, about as fast as without it.
TEST(PacedPool, OneAlwaysRefusedAddressDoesNotSlowItsHost)
{
    std::atomic<bool> refuseOne{false};
    std::atomic<int> badAsked{0};
    StandIn server;
    server.RouteAllHosts();
    server.Route("pics.example.com", "/*", [&](const StandInRequest &request, StandInReply &reply) {
        if (refuseOne && request.path == "/7.jpg") {
            ++badAsked;
            reply = Refusal(429, "1");
            return;
        }
        std::this_thread::sleep_for(20ms); // the host's own time for a picture
        reply.contentType = "image/jpeg";
        reply.body = kPicture;
    });
    QTemporaryDir own, dir;
    const PoolRun alone = Download(own.path(), 120, 15);
    ASSERT_EQ(alone.counts.saved, 120);
    refuseOne = true;
    const PoolRun run = Download(dir.path(), 120, 15);

    EXPECT_EQ(run.counts.saved, 119);
    ASSERT_EQ(run.failures.size(), 1);
    EXPECT_TRUE(run.failures[0].startsWith("7: ")) << run.failures[0].toStdString();
    // Its first two refusals slow the host, and the host's answers win the
    // pace back; then the address alone has its ordinary tries.
    EXPECT_LT(run.took, alone.took + 1500ms);
    EXPECT_LE(badAsked.load(), 2 + 1 + 3);
}
