#include "download/download_pool.h"

#include "web/request_log.h"
#include "web/retry_pause.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrel {

namespace {

std::atomic<bool> g_globalStop{false};
std::atomic<bool> g_picturesDownloading{false};

// The row's final outcome: Saved, OutOfLimits or Failed, with its reason.
FetchResult FetchRow(const DownloadJob &job, qsizetype row, const PoolSettings &settings, const RowFetch &fetch,
                     HostPacer &pacer)
{
    const URLRequest request = RowRequest(job, row, settings);
    if (!IsInsideFolder(request.savePath, job.saveRoot))
        return {FetchOutcome::Failed, QStringLiteral("保存位置在保存文件夹之外")};
    if (HasLinkOnTheWay(request.savePath, job.saveRoot))
        return {FetchOutcome::Failed, QStringLiteral("保存位置经过符号链接")};
    HostPace &pace = pacer.For(request.url);
    const RetryPolicy policy{settings.retries, settings.retryPauseMs, settings.retryAfterCapMs};
    // The picture's whole time: its tries and pauses together, from its
    // first start (waiting for a busy host's turn is not its own doing).
    using Clock = std::chrono::steady_clock;
    const qint64 budgetMs = qint64(std::max(settings.timeoutSec, 0)) * 1000 * kPictureTimeFactor;
    std::optional<Clock::time_point> deadline;
    const auto leftMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    };
    const auto stopOrGivenUp = [&pace] { return GlobalStopRequested() || pace.GaveUp(); };
    FetchResult result(FetchOutcome::Failed, QStringLiteral("下载出错"));
    int paceRefusals = 0;
    for (int attempt = 0;;) {
        std::uint64_t epoch = 0;
        if (!pace.Acquire(GlobalStopRequested, epoch))
            return {FetchOutcome::Failed, pace.GaveUp() ? PaceGivenUpReason() : result.reason};
        if (!deadline)
            deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
        URLRequest once = request;
        if (budgetMs > 0)
            once.tryLimitMs = std::uint32_t(std::clamp<qint64>(leftMs(), 1, UINT32_MAX));
        result = FetchResult(FetchOutcome::Failed, QStringLiteral("下载出错"));
        try {
            result = fetch(once);
        } catch (...) {
            // A transfer that throws has failed; the pool goes on.
        }
        const bool tooFast = result.outcome == FetchOutcome::Passing && result.tooFast;
        pace.Release(epoch,
                     tooFast                                       ? PaceAnswer::TooFast
                     : result.outcome == FetchOutcome::Saved
                             || result.outcome == FetchOutcome::OutOfLimits ? PaceAnswer::Ok
                                                                            : PaceAnswer::Other,
                     result.status);
        if (result.outcome != FetchOutcome::Passing)
            return result;
        if (GlobalStopRequested())
            return {FetchOutcome::Failed, result.reason};
        std::chrono::milliseconds pause{0};
        if (tooFast && paceRefusals < kPaceRetries) {
            // Refused for pace: the host's pace spaces the next try; a
            // "Retry-After" is kept for this picture.
            ++paceRefusals;
            if (pace.GaveUp())
                return {FetchOutcome::Failed, PaceGivenUpReason()};
            if (result.retryAfterMs > 0)
                pause = std::chrono::milliseconds(std::min(result.retryAfterMs, std::max(settings.retryAfterCapMs, 0)));
        } else {
            if (!policy.MayTryAgain(attempt))
                return {FetchOutcome::Failed, result.reason};
            pause = policy.PauseAfter(attempt, result.retryAfterMs);
            ++attempt;
        }
        if (budgetMs > 0 && pause.count() >= leftMs())
            return {FetchOutcome::Failed, result.reason}; // no time left for another try
        if (pause.count() > 0) {
            if (tooFast)
                RequestLog::Instance().AddNote(
                    QStringLiteral("pace: waiting %1 ms before trying %2 again").arg(pause.count()).arg(request.url));
            if (!PauseUnlessStopped(pause, stopOrGivenUp))
                return {FetchOutcome::Failed, pace.GaveUp() ? PaceGivenUpReason() : result.reason};
        }
    }
}

} // namespace

PoolSettings PoolSettingsFrom(const DownloadSettings &settings)
{
    PoolSettings pool;
    pool.threadCount = settings.threadCount;
    pool.timeoutSec = settings.timeoutSec;
    pool.minSizeK = settings.minSizeK;
    pool.maxSizeK = settings.maxSizeK;
    return pool;
}

PaceRules PoolPaceRules(const PoolSettings &settings)
{
    PaceRules rules;
    rules.ceiling = std::clamp(settings.threadCount, 1, kMaxThreads);
    rules.firstGapMs = std::max(settings.retryPauseMs, 1);
    rules.maxGapMs = std::clamp(settings.retryAfterCapMs, 1, 8 * std::max(settings.retryPauseMs, 1));
    return rules;
}

QString PaceGivenUpReason() { return QStringLiteral("服务器一再拒绝：请求过于频繁"); }

void RequestGlobalStop() { g_globalStop = true; }
void ClearGlobalStop() { g_globalStop = false; }
bool GlobalStopRequested() { return g_globalStop; }
bool PicturesDownloading() { return g_picturesDownloading; }

URLRequest RowRequest(const DownloadJob &job, qsizetype row, const PoolSettings &settings)
{
    URLRequest request(QString(), QString(), 20000);
    request.url = job.urls.at(row);
    if (row < job.referers.size())
        request.headers = job.referers.at(row);
    request.savePath = RowFilePath(job, row);
    request.readTimeoutMs = static_cast<std::uint32_t>(std::max(settings.timeoutSec, 0)) * 1000u;
    request.minSizeK = settings.minSizeK;
    request.maxSizeK = settings.maxSizeK;
    request.picture = true;
    return request;
}

void DownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                 const RowFetch &fetch)
{
    const qsizetype total = std::min(job.urls.size(), job.paths.size());
    const qsizetype slotCount = std::min<qsizetype>(std::clamp(settings.threadCount, 1, kMaxThreads), total);
    if (slotCount <= 0)
        return;
    const RowFetch rowFetch = fetch ? fetch : RowFetch(FetchPicture);
    const std::shared_ptr<HostPacer> pacer =
        settings.pacer ? settings.pacer : std::make_shared<HostPacer>(PoolPaceRules(settings));

    g_picturesDownloading = true;
    const auto started = std::chrono::steady_clock::now();

    std::mutex mutex;
    std::condition_variable changed; // a row was done or a worker left
    qsizetype done = 0;
    PictureCounts counts;
    qsizetype active = 0; // workers that have not left yet
    std::atomic<qsizetype> next{0};

    // Each worker takes the next row as soon as its transfer ends, so rows
    // start in order and the pool stays full until the last ones.
    const auto work = [&] {
        while (!GlobalStopRequested()) {
            const qsizetype row = next++;
            if (row >= total)
                break;
            const FetchResult result = FetchRow(job, row, settings, rowFetch, *pacer);
            const FetchOutcome outcome = result.outcome;
            {
                std::lock_guard lock(mutex);
                if (outcome != FetchOutcome::Saved && callbacks.pictureFailed)
                    callbacks.pictureFailed(int(row), result.reason);
                if (result.fileFault != FileFault::None && callbacks.fileNotWritten)
                    callbacks.fileNotWritten(int(row), result.fileFault);
                ++done;
                if (outcome == FetchOutcome::Saved)
                    ++counts.saved;
                else if (outcome == FetchOutcome::OutOfLimits)
                    ++counts.skipped;
                else
                    ++counts.failed;
                if (callbacks.counted)
                    callbacks.counted(counts, int(total));
            }
            changed.notify_one();
        }
    };
    const auto worker = [&] {
        work();
        {
            std::lock_guard lock(mutex);
            --active;
        }
        changed.notify_one();
    };

    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(slotCount));
    for (qsizetype i = 0; i < slotCount; ++i) {
        {
            std::lock_guard lock(mutex);
            ++active;
        }
        try {
            workers.emplace_back(worker);
        } catch (const std::system_error &) {
            std::lock_guard lock(mutex);
            --active;
            break; // the workers that did start take the remaining rows
        }
    }
    if (workers.empty())
        work();

    qsizetype shown = 0;
    {
        std::unique_lock lock(mutex);
        while (shown < total) {
            changed.wait(lock, [&] { return done != shown || active == 0; });
            // A stop request counts once a transfer has ended: no progress
            // text for it and no further row.
            if (GlobalStopRequested() || done == shown)
                break;
            shown = done;
            const int failed = counts.failed;
            lock.unlock();
            if (callbacks.progress)
                callbacks.progress(int(shown), int(total), failed);
            lock.lock();
        }
    }
    // After a stop the transfers already running still end here: the rows
    // they read belong to this pool's copy of the job.
    for (std::thread &worker : workers)
        worker.join();

    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    if (callbacks.finished)
        callbacks.finished(static_cast<int>(elapsed.count()), static_cast<int>(total), counts);
    g_picturesDownloading = false;
}

std::thread StartDownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                             RowFetch fetch)
{
    ClearGlobalStop();
    try {
        return std::thread([job, settings, callbacks, fetch = std::move(fetch)] {
            DownPicFunc(job, settings, callbacks, fetch);
        });
    } catch (const std::system_error &) {
        return std::thread();
    }
}

} // namespace kestrel
