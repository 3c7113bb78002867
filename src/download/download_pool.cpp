#include "download/download_pool.h"

#include "web/retry_pause.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace kestrel {

namespace {

std::atomic<bool> g_globalStop{false};
std::atomic<bool> g_picturesDownloading{false};

// The row's final outcome: Saved, OutOfLimits or Failed, with its reason.
FetchResult FetchRow(const DownloadJob &job, qsizetype row, const PoolSettings &settings, const RowFetch &fetch)
{
    const URLRequest request = RowRequest(job, row, settings);
    if (!IsInsideFolder(request.savePath, job.saveRoot))
        return {FetchOutcome::Failed, QStringLiteral("保存位置在保存文件夹之外")};
    if (HasLinkOnTheWay(request.savePath, job.saveRoot))
        return {FetchOutcome::Failed, QStringLiteral("保存位置经过符号链接")};
    const RetryPolicy policy{settings.retries, settings.retryPauseMs, settings.retryAfterCapMs};
    // The picture's whole time: its tries and pauses together.
    using Clock = std::chrono::steady_clock;
    const qint64 budgetMs = qint64(std::max(settings.timeoutSec, 0)) * 1000 * kPictureTimeFactor;
    const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    const auto leftMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    };
    for (int attempt = 0;; ++attempt) {
        FetchResult result(FetchOutcome::Failed, QStringLiteral("下载出错"));
        URLRequest once = request;
        if (budgetMs > 0)
            once.tryLimitMs = std::uint32_t(std::clamp<qint64>(leftMs(), 1, UINT32_MAX));
        try {
            result = fetch(once);
        } catch (...) {
            // A transfer that throws has failed; the pool goes on.
        }
        if (result.outcome != FetchOutcome::Passing)
            return result;
        if (!policy.MayTryAgain(attempt) || GlobalStopRequested())
            return {FetchOutcome::Failed, result.reason};
        const std::chrono::milliseconds pause = policy.PauseAfter(attempt, result.retryAfterMs);
        if (budgetMs > 0 && pause.count() >= leftMs())
            return {FetchOutcome::Failed, result.reason}; // no time left for another try
        if (!PauseUnlessStopped(pause, GlobalStopRequested))
            return {FetchOutcome::Failed, result.reason};
    }
}

} // namespace

PoolSettings PoolSettingsFrom(const DownloadSettings &settings)
{
    return PoolSettings{settings.threadCount, settings.timeoutSec, settings.minSizeK, settings.maxSizeK};
}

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
            const FetchResult result = FetchRow(job, row, settings, rowFetch);
            const FetchOutcome outcome = result.outcome;
            {
                std::lock_guard lock(mutex);
                if (outcome != FetchOutcome::Saved && callbacks.pictureFailed)
                    callbacks.pictureFailed(int(row), result.reason);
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
