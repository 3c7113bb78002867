#include "download/download_pool.h"

#include "web/request_log.h"
#include "web/retry_pause.h"
#include "web/url_source.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrel {

namespace {

std::atomic<bool> g_globalStop{false};
std::atomic<bool> g_picturesDownloading{false};

using Clock = std::chrono::steady_clock;

// A row between its tries: what it has spent so far.
struct RowTry {
    qsizetype row = 0;
    HostPace *pace = nullptr;
    URLRequest request;
    bool checked = false; // its target was found inside the save folder
    int attempt = 0;      // ordinary tries spent
    int paceRefusals = 0; // tries refused for pace
    // The picture's whole time: its tries and pauses together, from its
    // first start (waiting for a busy host's turn is not its own doing).
    std::optional<Clock::time_point> deadline;
    Clock::time_point notBefore{}; // a pause between tries ends
    bool givenUp = false; // taken without a start: its host was given up
    FetchResult result{FetchOutcome::Failed, QStringLiteral("下载出错")};
};

// One try of the row, its host's start granted in `epoch`. True when the
// row has ended (its final outcome in `state.result`: Saved, OutOfLimits or
// Failed, with its reason); false when it is to be tried again from
// `state.notBefore` on.
bool TryRow(RowTry &state, std::uint64_t epoch, const DownloadJob &job, const PoolSettings &settings,
            const RowFetch &fetch)
{
    HostPace &pace = *state.pace;
    const auto end = [&](FetchResult result) {
        state.result = std::move(result);
        return true;
    };
    if (!state.checked) {
        state.checked = true;
        const QString reason = !IsInsideFolder(state.request.savePath, job.saveRoot)
                                   ? QStringLiteral("保存位置在保存文件夹之外")
                               : WritesThroughLink(job, state.request.savePath)
                                   ? QStringLiteral("保存位置经过符号链接")
                                   : QString();
        if (!reason.isEmpty()) {
            pace.Release(epoch, PaceAnswer::Other);
            return end({FetchOutcome::Failed, reason});
        }
        // The file's folder, reached from the save root without a link; made
        // now when it went missing. Where that fails the file cannot be
        // written, and the system says why.
        if (job.rootFolder && !state.request.saveIn) {
            int error = 0;
            state.request.saveIn = FolderOf(job, state.request.savePath, true, &error);
            if (!state.request.saveIn) {
                pace.Release(epoch, PaceAnswer::Other);
                // A link has come on the way since the check, or something
                // else stands where a folder should.
                const bool link = error == ELOOP || WritesThroughLink(job, state.request.savePath);
                FetchResult result(FetchOutcome::Failed,
                                   link ? QStringLiteral("保存位置经过符号链接") : FaultText(TransferFault::File, 0));
                result.fileFault = FileFaultOf(error);
                return end(result);
            }
        }
    }
    const RetryPolicy policy{settings.retries, settings.retryPauseMs, settings.retryAfterCapMs};
    const qint64 budgetMs = qint64(std::max(settings.timeoutSec, 0)) * 1000 * kPictureTimeFactor;
    if (!state.deadline)
        state.deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    const auto leftMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(*state.deadline - Clock::now()).count();
    };
    URLRequest once = state.request;
    if (budgetMs > 0)
        once.tryLimitMs = std::uint32_t(std::clamp<qint64>(leftMs(), 1, UINT32_MAX));
    FetchResult result(FetchOutcome::Failed, QStringLiteral("下载出错"));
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
        return end(std::move(result));
    if (GlobalStopRequested())
        return end({FetchOutcome::Failed, result.reason});
    std::chrono::milliseconds pause{0};
    if (tooFast && state.paceRefusals < kPaceRetries) {
        // Refused for pace: the host's pace spaces the next try; a
        // "Retry-After" is kept for this picture.
        ++state.paceRefusals;
        if (pace.GaveUp()) {
            pace.CountGivenUp();
            return end({FetchOutcome::Failed, PaceGivenUpReason()});
        }
        if (result.retryAfterMs > 0)
            pause = std::chrono::milliseconds(std::min(result.retryAfterMs, std::max(settings.retryAfterCapMs, 0)));
    } else {
        if (!policy.MayTryAgain(state.attempt))
            return end({FetchOutcome::Failed, result.reason});
        pause = policy.PauseAfter(state.attempt, result.retryAfterMs);
        ++state.attempt;
    }
    if (budgetMs > 0 && pause.count() >= leftMs())
        return end({FetchOutcome::Failed, result.reason}); // no time left for another try
    if (tooFast && pause.count() > 0)
        RequestLog::Instance().AddNote(
            QCoreApplication::translate("RequestLog", "限速：等待%1毫秒后再试 %2").arg(pause.count()).arg(state.request.url));
    state.result = std::move(result);
    state.notBefore = Clock::now() + pause;
    return false;
}

// Which row a worker tries next. Rows wait in one queue per host, in row
// order, a row that is to be tried again among them; a worker takes the
// lowest row whose host may start a transfer now, so a host that makes its
// rows wait (its pace, a pause between tries) holds no worker while other
// hosts' rows are ready. New rows join the queues as the ready ones run out,
// at most kLookAhead of them queued at a time.
class RowQueue {
public:
    RowQueue(const DownloadJob &job, const PoolSettings &settings, HostPacer &pacer, qsizetype total)
        : job_(job), settings_(settings), pacer_(pacer), total_(total)
    {
    }

    // The next row to try, its host's start granted in `epoch`; none when
    // every row has ended or a stop was asked for. Waits while rows remain
    // but none may start yet.
    std::optional<RowTry> Take(std::uint64_t &epoch)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (GlobalStopRequested())
                return std::nullopt;
            if (std::optional<RowTry> ready = TakeReady(epoch)) {
                ++running_;
                return ready;
            }
            if (next_ < total_ && queued_ < kLookAhead) {
                Enqueue(NewRow(next_++));
                continue;
            }
            if (next_ >= total_ && queued_ == 0 && running_ == 0)
                return std::nullopt;
            // A host's start, a pause's end or a row put back: look again soon.
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    // The row taken last by this worker is to be tried again later. A row
    // its host refused for pace lets the next row of that host go first:
    // a host that refuses one picture only (one bad address) still serves
    // the others, and their answers tell the pace whether the host itself
    // is refusing.
    void PutBack(RowTry state)
    {
        {
            std::lock_guard lock(mutex_);
            --running_;
            const bool refusedForPace = state.result.outcome == FetchOutcome::Passing && state.result.tooFast;
            Enqueue(std::move(state), refusedForPace);
        }
        changed_.notify_all();
    }

    // The row taken last by this worker has ended.
    void Ended()
    {
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        changed_.notify_all();
    }

    // After a stop: the rows that were tried and wait for another try.
    std::vector<RowTry> Interrupted()
    {
        std::lock_guard lock(mutex_);
        std::vector<RowTry> tried;
        for (auto &[pace, rows] : queues_)
            for (RowTry &state : rows)
                if (state.deadline)
                    tried.push_back(std::move(state));
        queues_.clear();
        queued_ = 0;
        return tried;
    }

private:
    static constexpr qsizetype kLookAhead = 256;

    RowTry NewRow(qsizetype row) const
    {
        RowTry state;
        state.row = row;
        state.request = RowRequest(job_, row, settings_);
        state.pace = &pacer_.For(state.request.url);
        return state;
    }

    void Enqueue(RowTry state, bool behindNext = false)
    {
        std::deque<RowTry> &rows = queues_[state.pace];
        // In row order, but for rows that let their next go first.
        auto at = std::find_if(rows.begin(), rows.end(), [&](const RowTry &other) { return other.row > state.row; });
        if (behindNext && at != rows.end())
            ++at;
        rows.insert(at, std::move(state));
        ++queued_;
    }

    // The lowest row, over the hosts, that may start now.
    std::optional<RowTry> TakeReady(std::uint64_t &epoch)
    {
        const auto now = Clock::now();
        std::vector<std::pair<qsizetype, std::deque<RowTry>::iterator>> firsts;
        for (auto &[pace, rows] : queues_) {
            // A given-up host's rows end at once, whatever their pauses.
            const bool gaveUp = pace->GaveUp();
            const auto it = std::find_if(rows.begin(), rows.end(),
                                         [&](const RowTry &state) { return gaveUp || state.notBefore <= now; });
            if (it != rows.end())
                firsts.emplace_back(it->row, it);
        }
        std::sort(firsts.begin(), firsts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[row, it] : firsts) {
            HostPace *pace = it->pace;
            epoch = 0;
            const bool givenUp = pace->GaveUp();
            if (!givenUp && !pace->TryAcquire(epoch))
                continue;
            RowTry state = std::move(*it);
            state.givenUp = givenUp;
            std::deque<RowTry> &rows = queues_[pace];
            rows.erase(it);
            if (rows.empty())
                queues_.erase(pace);
            --queued_;
            return state;
        }
        return std::nullopt;
    }

    const DownloadJob &job_;
    const PoolSettings &settings_;
    HostPacer &pacer_;
    const qsizetype total_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<HostPace *, std::deque<RowTry>> queues_;
    qsizetype next_ = 0;    // the first row not queued yet
    qsizetype queued_ = 0;  // rows in the queues
    qsizetype running_ = 0; // rows taken and not yet ended or put back
};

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
    // The album's folder, shared by its rows; a row of a folder of its own
    // opens that when it is tried (rows read ahead hold no folder open).
    if (job.albumFolder && !job.paths.at(row).contains(u'/'))
        request.saveIn = job.albumFolder;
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
    RowQueue queue(job, settings, *pacer, total);

    const auto count = [&](qsizetype row, const FetchResult &result) {
        {
            std::lock_guard lock(mutex);
            if (result.outcome != FetchOutcome::Saved && callbacks.pictureFailed)
                callbacks.pictureFailed(int(row), result.reason);
            if (result.fileFault != FileFault::None && callbacks.fileNotWritten)
                callbacks.fileNotWritten(int(row), result.fileFault);
            ++done;
            if (result.outcome == FetchOutcome::Saved)
                ++counts.saved;
            else if (result.outcome == FetchOutcome::OutOfLimits)
                ++counts.skipped;
            else
                ++counts.failed;
            if (callbacks.counted)
                callbacks.counted(counts, int(total));
        }
        changed.notify_one();
    };
    // Each worker takes the next row as soon as its transfer ends, so rows
    // start in order and the pool stays full until the last ones; a row
    // waiting for its host or between its tries holds no worker.
    const auto work = [&] {
        std::uint64_t epoch = 0;
        while (std::optional<RowTry> state = queue.Take(epoch)) {
            if (state->givenUp) {
                state->pace->CountGivenUp();
                state->result = {FetchOutcome::Failed, PaceGivenUpReason()};
            } else if (!TryRow(*state, epoch, job, settings, rowFetch)) {
                queue.PutBack(std::move(*state));
                continue;
            }
            count(state->row, state->result);
            queue.Ended();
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
    // Rows stopped between their tries have failed, with their last reason.
    for (const RowTry &state : queue.Interrupted())
        count(state.row, state.result);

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
