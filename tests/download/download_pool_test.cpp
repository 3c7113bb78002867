#include "download/download_pool.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;
using namespace std::chrono_literals;

namespace {

// Stands in for the HTTP client: records what each transfer asked for and
// how many ran at the same time.
class FakeFetch {
public:
    RowFetch fetch(std::chrono::milliseconds duration = 0ms)
    {
        return [this, duration](const URLRequest &request) -> FetchResult {
            const int now = ++running;
            {
                std::lock_guard lock(mutex);
                maxRunning = std::max(maxRunning, now);
                events.push_back("start " + request.url.toStdString());
                requests.push_back(request);
                downloadingSeen = downloadingSeen && PicturesDownloading();
            }
            if (onStart)
                onStart(request);
            if (gather > 0) {
                // Hold the first transfers until `gather` run at once (or a
                // generous time has passed), so the peak does not depend on
                // how fast the machine starts threads.
                std::unique_lock lock(mutex);
                gathered.notify_all();
                gathered.wait_for(lock, 5s, [this] { return reached || running.load() >= gather; });
                reached = true;
            }
            std::this_thread::sleep_for(duration);
            {
                std::lock_guard lock(mutex);
                events.push_back("end " + request.url.toStdString());
            }
            --running;
            if (outcome)
                return outcome(request);
            return FetchOutcome::Saved;
        };
    }

    std::function<void(const URLRequest &)> onStart;
    std::function<FetchResult(const URLRequest &)> outcome; // Saved when not set
    int gather = 0;
    bool reached = false;
    std::condition_variable gathered;
    std::mutex mutex;
    std::atomic<int> running{0};
    int maxRunning = 0;
    bool downloadingSeen = true;
    std::vector<std::string> events;
    std::vector<URLRequest> requests;
};

DownloadJob MakeJob(int rows)
{
    DownloadJob job;
    job.reset("/save/root/");
    job.saveFolder = "/save/root/album/";
    for (int i = 0; i < rows; ++i) {
        job.urls << QString::number(i);
        job.paths << QString("%1.jpg").arg(i);
        job.referers << QString("Referer: r%1").arg(i);
    }
    return job;
}

// Everything the callbacks saw, in order.
struct Recorder {
    PoolCallbacks callbacks()
    {
        return {[this](int ended, int total, int failed) {
                    std::lock_guard lock(mutex);
                    calls << QString("%1/%2 failed %3").arg(ended).arg(total).arg(failed);
                },
                {},
                [this](int elapsed, int total, const PictureCounts &c) {
                    std::lock_guard lock(mutex);
                    calls << QString("finished %1").arg(total);
                    elapsedSec = elapsed;
                    counts = c;
                },
                [this](int row, const QString &reason) {
                    std::lock_guard lock(mutex);
                    failures << QString("%1: %2").arg(row).arg(reason);
                },
                {},
                {}};
    }
    std::mutex mutex;
    QStringList calls;
    QStringList failures; // "row: reason"
    int elapsedSec = -1;
    PictureCounts counts;
};

void RunPool(const DownloadJob &job, PoolSettings settings, Recorder &recorder, FakeFetch &fake,
             std::chrono::milliseconds duration = 0ms)
{
    std::thread pool = StartDownPicFunc(job, settings, recorder.callbacks(), fake.fetch(duration));
    ASSERT_TRUE(pool.joinable());
    pool.join();
}

} // namespace

TEST(DownloadPool, OneThreadFetchesRowsInOrderWithTheirRequests)
{
    DownloadJob job = MakeJob(4);
    job.paths[2] = "/save/root/elsewhere/2.png"; // absolute inside the root: used as it is
    job.paths[3] = "/tmp/outside.jpg";           // outside the root: never fetched
    FakeFetch fake;
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.timeoutSec = 12;
    settings.minSizeK = 3;
    settings.maxSizeK = 400;
    RunPool(job, settings, recorder, fake);

    EXPECT_EQ(fake.events, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2"}));
    ASSERT_EQ(fake.requests.size(), 3u);
    const URLRequest &r = fake.requests[1];
    EXPECT_EQ(r.url, "1");
    EXPECT_EQ(r.headers, "Referer: r1");
    EXPECT_EQ(r.savePath, "/save/root/album/1.jpg");
    EXPECT_EQ(r.readTimeoutMs, 12000u);
    EXPECT_EQ(r.waitTimeoutMs, 20000u);
    EXPECT_EQ(r.minSizeK, 3);
    EXPECT_EQ(r.maxSizeK, 400);
    EXPECT_EQ(fake.requests[2].savePath, "/save/root/elsewhere/2.png");
    // The row outside the root counts as failed.
    EXPECT_EQ(recorder.calls.last(), "finished 4");
    EXPECT_EQ(recorder.counts, (PictureCounts{3, 0, 1}));
}

TEST(DownloadPool, VideosAreCountedApartAndWithheldRowsNeverFetched)
{
    DownloadJob job = MakeJob(4);
    job.facts.resize(4);
    job.facts[1].video = true;
    job.facts[2].video = true;
    job.facts[2].withheld = RowFacts::Withheld::VideoNotReady;
    job.facts[3].video = true;
    job.facts[3].withheld = RowFacts::Withheld::NoVideoAddress;
    FakeFetch fake;
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.minSizeK = 3;
    settings.maxSizeK = 400;
    RunPool(job, settings, recorder, fake);

    ASSERT_EQ(fake.requests.size(), 2u);
    EXPECT_FALSE(fake.requests[0].video);
    EXPECT_EQ(fake.requests[0].maxSizeK, 400);
    // The pictures' size limits do not hold a video.
    EXPECT_TRUE(fake.requests[1].video);
    EXPECT_EQ(fake.requests[1].minSizeK, 0);
    EXPECT_EQ(fake.requests[1].maxSizeK, 0);
    EXPECT_EQ(recorder.counts, (PictureCounts{2, 0, 2, 0, 1})); // of the two saved, one a video
    EXPECT_EQ(recorder.failures, QStringList({"2: 视频尚未就绪，网站还不能播放它", "3: 网站没有给出视频的地址"}));
}

TEST(DownloadPool, NeverMoreTransfersThanThreads)
{
    for (const auto &[threads, rows, expectedMax] : {std::tuple{3, 12, 3}, {5, 2, 2}, {40, 20, 15}}) {
        SCOPED_TRACE(threads);
        FakeFetch fake;
        fake.gather = expectedMax;
        Recorder recorder;
        PoolSettings settings;
        settings.threadCount = threads;
        RunPool(MakeJob(rows), settings, recorder, fake, 10ms);
        EXPECT_EQ(fake.maxRunning, expectedMax);
        EXPECT_EQ(fake.requests.size(), static_cast<size_t>(rows));
    }
}

TEST(DownloadPool, ProgressReachesTotalBeforeFinished)
{
    FakeFetch fake;
    fake.onStart = [](const URLRequest &request) {
        if (request.url == "2")
            throw std::runtime_error("transfer failed"); // a failed row; the pool goes on
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 2;
    RunPool(MakeJob(6), settings, recorder, fake, 5ms);

    ASSERT_GE(recorder.calls.size(), 2);
    EXPECT_EQ(recorder.calls.last(), "finished 6");
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "6/6 failed 1");
    EXPECT_EQ(recorder.counts, (PictureCounts{5, 0, 1}));
    EXPECT_EQ(recorder.calls.filter("finished").size(), 1);
    EXPECT_GE(recorder.elapsedSec, 0);
    EXPECT_TRUE(fake.downloadingSeen);
    EXPECT_FALSE(PicturesDownloading());
}

TEST(DownloadPool, EmptyAlbumDoesNothing)
{
    FakeFetch fake;
    Recorder recorder;
    RunPool(MakeJob(0), PoolSettings{}, recorder, fake);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST(DownloadPool, StopStartsNoFurtherRow)
{
    RequestGlobalStop(); // left over from an earlier download: the next pool clears it
    FakeFetch fake;
    fake.onStart = [](const URLRequest &request) {
        if (request.url == "1")
            RequestGlobalStop();
        else // row 0 is still running when the stop comes
            for (int i = 0; i < 500 && !GlobalStopRequested(); ++i)
                std::this_thread::sleep_for(10ms);
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 2;
    RunPool(MakeJob(10), settings, recorder, fake);

    // Both running transfers end; nothing after them starts.
    std::vector<std::string> started;
    for (const std::string &e : fake.events) {
        if (e.starts_with("start"))
            started.push_back(e);
    }
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"start 0", "start 1"}));
    EXPECT_EQ(recorder.calls.last(), "finished 10");
    ClearGlobalStop();
}

TEST(DownloadPool, PassingFailuresAreTriedAgainAndCounted)
{
    // Row 0 fails twice for a passing reason, then arrives; row 1 keeps
    // failing so; row 2 fails for good at once; row 3 is outside the size
    // limits; row 4 arrives.
    std::mutex mutex;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> tries;
    FakeFetch fake;
    fake.outcome = [&](const URLRequest &request) {
        const std::string url = request.url.toStdString();
        std::lock_guard lock(mutex);
        auto &times = tries[url];
        times.push_back(std::chrono::steady_clock::now());
        if (url == "0")
            return times.size() < 3 ? FetchOutcome::Passing : FetchOutcome::Saved;
        if (url == "1")
            return FetchOutcome::Passing;
        if (url == "2")
            return FetchOutcome::Failed;
        if (url == "3")
            return FetchOutcome::OutOfLimits;
        return FetchOutcome::Saved;
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 5;
    settings.retries = 3;
    settings.retryPauseMs = 40;
    RunPool(MakeJob(5), settings, recorder, fake);

    EXPECT_EQ(tries["0"].size(), 3u);
    ASSERT_EQ(tries["1"].size(), 4u);
    EXPECT_EQ(tries["2"].size(), 1u);
    EXPECT_EQ(tries["3"].size(), 1u);
    // The pauses grow: 40, 80, 160 ms.
    const auto gap = [&](int i) { return tries["1"][i + 1] - tries["1"][i]; };
    EXPECT_GE(gap(0), 40ms);
    EXPECT_GE(gap(1), 80ms);
    EXPECT_GE(gap(2), 160ms);
    EXPECT_EQ(recorder.counts, (PictureCounts{2, 1, 2}));
    EXPECT_TRUE(recorder.calls.contains("5/5 failed 2"));
    // Every request carries the picture rules.
    EXPECT_TRUE(fake.requests.front().picture);
}

TEST(DownloadPool, StopEndsARetryPauseAtOnce)
{
    FakeFetch fake;
    fake.outcome = [](const URLRequest &) {
        RequestGlobalStop();
        return FetchOutcome::Passing;
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.retryPauseMs = 60000;
    const auto started = std::chrono::steady_clock::now();
    RunPool(MakeJob(3), settings, recorder, fake);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(recorder.counts.failed, 1);
    ClearGlobalStop();
}

// A busy server's wish for a pause is honoured, up to the cap; the reason
// of a picture that did not arrive reaches the caller.
TEST(DownloadPool, BusyServersGetThePauseTheyAskFor)
{
    std::mutex mutex;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> tries;
    FakeFetch fake;
    fake.outcome = [&](const URLRequest &request) -> FetchResult {
        const std::string url = request.url.toStdString();
        std::lock_guard lock(mutex);
        auto &times = tries[url];
        times.push_back(std::chrono::steady_clock::now());
        if (times.size() > 1)
            return url == "0" ? FetchOutcome::Saved : FetchResult(FetchOutcome::Failed, "gone");
        return {FetchOutcome::Passing, "busy", url == "0" ? 300 : 100000000};
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.retryPauseMs = 10;
    settings.retryAfterCapMs = 500;
    const auto started = std::chrono::steady_clock::now();
    RunPool(MakeJob(2), settings, recorder, fake);

    ASSERT_EQ(tries["0"].size(), 2u);
    ASSERT_EQ(tries["1"].size(), 2u);
    EXPECT_GE(tries["0"][1] - tries["0"][0], 300ms);
    EXPECT_GE(tries["1"][1] - tries["1"][0], 500ms); // the cap, not the wish
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(recorder.failures, QStringList{"1: gone"});
}

// A host that refuses one picture for pace, over and over, while it serves
// the others: the refused row lets the next go first, so the others are
// saved and the host is not given up for one bad address.
TEST(DownloadPool, OnePictureRefusedForPaceDoesNotHoldUpItsHost)
{
    FakeFetch fake;
    fake.outcome = [](const URLRequest &request) -> FetchResult {
        if (request.url != "0")
            return FetchOutcome::Saved;
        FetchResult refused(FetchOutcome::Passing, "too many requests");
        refused.status = 429;
        refused.tooFast = true;
        return refused;
    };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.retryPauseMs = 10;
    RunPool(MakeJob(4), settings, recorder, fake);

    EXPECT_EQ(recorder.counts.saved, 3);
    EXPECT_EQ(recorder.counts.failed, 1);
    ASSERT_EQ(recorder.failures.size(), 1);
    EXPECT_TRUE(recorder.failures[0].startsWith("0: ")) << recorder.failures[0].toStdString();
}

// One picture's tries and pauses together end by a multiple of its time
// limit: each try gets what is left, and no pause runs past the end.
TEST(DownloadPool, APicturesWholeTimeIsBounded)
{
    FakeFetch fake;
    fake.outcome = [](const URLRequest &) { return FetchResult(FetchOutcome::Passing, "timed out"); };
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    settings.timeoutSec = 1; // a budget of kPictureTimeFactor seconds
    settings.retries = 3;
    settings.retryPauseMs = 2000; // pauses of 2, 4 and 8 s would follow
    const auto started = std::chrono::steady_clock::now();
    RunPool(MakeJob(1), settings, recorder, fake);
    const auto took = std::chrono::steady_clock::now() - started;

    ASSERT_EQ(fake.requests.size(), 2u); // the 4 s pause would end past the budget
    EXPECT_LE(fake.requests[0].tryLimitMs, kPictureTimeFactor * 1000u);
    EXPECT_GE(fake.requests[0].tryLimitMs, kPictureTimeFactor * 1000u - 500);
    EXPECT_LE(fake.requests[1].tryLimitMs, kPictureTimeFactor * 1000u - 2000);
    EXPECT_LT(took, std::chrono::seconds(kPictureTimeFactor));
    EXPECT_EQ(recorder.failures, QStringList{"0: timed out"});
}

// A folder on the way that is a symbolic link could lead anywhere: the row
// fails without a transfer, and nothing outside is touched.
TEST(DownloadPool, RowsBelowALinkedFolderAreNotFetched)
{
    QTemporaryDir outside;
    QTemporaryDir save;
    const QString root = save.path() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "real"));
    ASSERT_TRUE(QFile::link(outside.path(), root + "linked"));
    DownloadJob job;
    job.reset(root);
    job.urls = QStringList{"0", "1", "2"};
    job.paths = QStringList{"real/a.jpg", "linked/b.jpg", "linked/deeper/c.jpg"};
    job.referers = QStringList{"", "", ""};
    FakeFetch fake;
    Recorder recorder;
    PoolSettings settings;
    settings.threadCount = 1;
    RunPool(job, settings, recorder, fake);
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].url, "0");
    EXPECT_EQ(recorder.counts, (PictureCounts{1, 0, 2}));
    EXPECT_EQ(recorder.failures.size(), 2);
}

namespace {

DownloadJob AlbumJob(const QString &name, int rows)
{
    DownloadJob job = MakeJob(rows);
    for (int i = 0; i < rows; ++i)
        job.urls[i] = name + QString::number(i);
    return job;
}

// The albums' ends, as the pool told them.
struct AlbumEnds {
    FlowCallbacks callbacks()
    {
        FlowCallbacks flow;
        flow.albumEnded = [this](int album, DownloadJob &job, const PictureCounts &counts, int) {
            std::lock_guard lock(mutex);
            ends << QString("%1 %2 %3/%4").arg(album).arg(job.urls.value(0)).arg(counts.saved).arg(job.size());
        };
        flow.progress = [this](int ended, int total, int) {
            std::lock_guard lock(mutex);
            last = QString("%1/%2").arg(ended).arg(total);
        };
        return flow;
    }
    std::mutex mutex;
    QStringList ends;
    QString last;
};

} // namespace

TEST(DownloadPool, OnePoolTakesTheNextAlbumsRowsWhileTheOneBeforeRuns)
{
    FakeFetch fake;
    fake.gather = 4;
    AlbumEnds ends;
    PoolSettings settings;
    settings.threadCount = 4;
    ClearGlobalStop();
    {
        DownloadPool pool(settings, ends.callbacks(), fake.fetch(5ms));
        EXPECT_EQ(pool.Add(AlbumJob("a", 3)), 0);
        EXPECT_EQ(pool.Add(AlbumJob("b", 3)), 1);
        pool.Wait();
    }
    // Four at once: the first album has three rows, so the next album's
    // row ran beside them. Each album ends once, with its own job.
    EXPECT_EQ(fake.maxRunning, 4);
    EXPECT_EQ(fake.requests.size(), 6u);
    ends.ends.sort();
    EXPECT_EQ(ends.ends, QStringList({"0 a0 3/3", "1 b0 3/3"}));
    EXPECT_EQ(ends.last, "6/6");
    EXPECT_FALSE(PicturesDownloading());
}

TEST(DownloadPool, AStopEndsTheAlbumsLeftUndoneInTheirOrder)
{
    FakeFetch fake;
    fake.onStart = [](const URLRequest &request) {
        if (request.url == "a1")
            RequestGlobalStop();
    };
    AlbumEnds ends;
    PoolSettings settings;
    settings.threadCount = 1;
    ClearGlobalStop();
    {
        DownloadPool pool(settings, ends.callbacks(), fake.fetch());
        pool.Add(AlbumJob("a", 3));
        pool.Add(AlbumJob("b", 2));
        pool.Wait();
    }
    EXPECT_EQ(fake.events, (std::vector<std::string>{"start a0", "end a0", "start a1", "end a1"}));
    EXPECT_EQ(ends.ends, QStringList({"0 a0 2/3", "1 b0 0/2"}));
    ClearGlobalStop();
}
