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
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrel {

namespace {

std::atomic<bool> g_globalStop{false};
std::atomic<bool> g_picturesDownloading{false};

using Clock = PoolClock;

const RowFacts *FactsOf(const DownloadJob &job, qsizetype row)
{
    return row < job.facts.size() ? &job.facts.at(row) : nullptr;
}

// Why the site gave nothing to fetch for the row; "" when it did.
QString WithheldReason(const DownloadJob &job, qsizetype row)
{
    const RowFacts *facts = FactsOf(job, row);
    switch (facts ? facts->withheld : RowFacts::Withheld::None) {
    case RowFacts::Withheld::VideoNotReady:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "视频尚未就绪，网站还不能播放它"));
    case RowFacts::Withheld::NoVideoAddress:
        return QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "网站没有给出视频的地址"));
    case RowFacts::Withheld::None: break;
    }
    return QString();
}

// A try that failed for a passing reason, as the row's final outcome: what
// the answer was is kept.
FetchResult LostAfterTries(FetchResult result)
{
    result.outcome = FetchOutcome::Failed;
    return result;
}

// Why the row is not fetched at all, looked at before its first try (its
// folder made on the way, when it went missing); none when it may be.
std::optional<FetchResult> RefusedBeforeTries(RowTry &state, const DownloadJob &job)
{
    if (const QString withheld = WithheldReason(job, state.row); !withheld.isEmpty())
        return FetchResult(FetchOutcome::Failed, withheld);
    const QString reason = !IsInsideFolder(state.request.savePath, job.saveRoot)
                               ? QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "保存位置在保存文件夹之外"))
                           : WritesThroughLink(job, state.request.savePath)
                               ? QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "保存位置经过符号链接"))
                               : QString();
    if (!reason.isEmpty())
        return FetchResult(FetchOutcome::Failed, reason);
    // The file's folder, reached from the save root without a link; made now
    // when it went missing. Where that fails the file cannot be written, and
    // the system says why.
    if (job.rootFolder && !state.request.saveIn) {
        int error = 0;
        state.request.saveIn = FolderOf(job, state.request.savePath, true, &error);
        if (!state.request.saveIn) {
            // A link has come on the way since the check, or something else
            // stands where a folder should.
            const bool link = error == ELOOP || WritesThroughLink(job, state.request.savePath);
            FetchResult result(FetchOutcome::Failed,
                               link ? QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "保存位置经过符号链接"))
                                    : FaultText(TransferFault::File, 0));
            result.fileFault = FileFaultOf(error);
            return result;
        }
    }
    return std::nullopt;
}

// One transfer of the row, within the time its tries have left.
FetchResult FetchOnce(const RowTry &state, const RowFetch &fetch)
{
    URLRequest once = state.request;
    if (const qint64 left = state.tries.LeftMs(); left >= 0)
        once.tryLimitMs = std::uint32_t(std::clamp<qint64>(left, 1, UINT32_MAX));
    FetchResult result(FetchOutcome::Failed, QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "下载出错")));
    try {
        result = fetch(once);
    } catch (...) {
        // A transfer that throws has failed; the pool goes on.
    }
    return result;
}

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
        if (std::optional<FetchResult> refused = RefusedBeforeTries(state, job)) {
            pace.Release(epoch, PaceAnswer::Other);
            return end(std::move(*refused));
        }
    }
    const RetryPolicy policy = PictureRetryPolicy(settings);
    policy.Starting(state.tries);
    FetchResult result = FetchOnce(state, fetch);
    const bool refused = result.outcome == FetchOutcome::Passing && result.tooFast;
    const PaceBlame blame = pace.Release(
        epoch,
        refused                                                                                ? PaceAnswer::TooFast
        : result.outcome == FetchOutcome::Saved || result.outcome == FetchOutcome::OutOfLimits ? PaceAnswer::Ok
                                                                                               : PaceAnswer::Other,
        result.status, state.request.url);
    // An address its host keeps refusing while it serves the others is
    // slowed alone: its ordinary tries, with their growing pauses.
    const bool tooFast = refused && blame != PaceBlame::Address;
    if (result.outcome != FetchOutcome::Passing)
        return end(std::move(result));
    if (GlobalStopRequested())
        return end(LostAfterTries(std::move(result)));
    if (tooFast && state.tries.paceRefusals < policy.paceRetries && pace.GaveUp()) {
        pace.CountGivenUp();
        return end({FetchOutcome::Failed, PaceGivenUpReason()});
    }
    const std::optional<std::chrono::milliseconds> next = policy.Next(state.tries, tooFast, result.retryAfterMs);
    if (!next)
        return end(LostAfterTries(std::move(result))); // its tries are spent, or no time is left for another
    const std::chrono::milliseconds pause = *next;
    if (tooFast && pause.count() > 0)
        RequestLog::Instance().AddNote(QCoreApplication::translate("RequestLog", "限速：等待%1毫秒后再试 %2")
                                           .arg(pause.count())
                                           .arg(state.request.url));
    state.result = std::move(result);
    state.notBefore = Clock::now() + pause;
    return false;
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

RetryPolicy PictureRetryPolicy(const PoolSettings &settings)
{
    RetryPolicy policy;
    policy.retries = settings.retries;
    policy.firstPauseMs = settings.retryPauseMs;
    policy.retryAfterCapMs = settings.retryAfterCapMs;
    policy.paceRetries = kPaceRetries;
    policy.budgetMs = qint64(std::max(settings.timeoutSec, 0)) * 1000 * kPictureTimeFactor;
    return policy;
}

PaceRules PoolPaceRules(const PoolSettings &settings)
{
    return PaceRulesFor(std::clamp(settings.threadCount, 1, kMaxThreads), settings.retryPauseMs,
                        std::max(settings.retryAfterCapMs, 1));
}

QString PaceGivenUpReason()
{
    return QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "服务器一再拒绝：请求过于频繁"));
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
    // The album's folder, shared by its rows; a row of a folder of its own
    // opens that when it is tried (rows read ahead hold no folder open).
    if (job.albumFolder && !job.paths.at(row).contains(u'/'))
        request.saveIn = job.albumFolder;
    request.readTimeoutMs = static_cast<std::uint32_t>(std::max(settings.timeoutSec, 0)) * 1000u;
    request.minSizeK = settings.minSizeK;
    request.maxSizeK = settings.maxSizeK;
    request.picture = true;
    request.bodyArrived = settings.received;
    const RowFacts *facts = FactsOf(job, row);
    request.video = facts && facts->video;
    if (request.video) {
        // The size limits are the pictures': a video is kept whatever its size.
        request.minSizeK = 0;
        request.maxSizeK = 0;
    }
    return request;
}

// ---------------------------------------------------------------- the pool

struct DownloadPool::Album {
    int number = 0;
    DownloadJob job;
    RowFetch fetch;       // how its rows are fetched
    qsizetype total = 0;  // its rows
    qsizetype queued = 0; // rows handed to the queue
    qsizetype ended = 0;
    PictureCounts counts;
    std::optional<Clock::time_point> started; // its first row's start
    bool ending = false;                      // its end is being told (or was)
};

DownloadPool::DownloadPool(const PoolSettings &settings, FlowCallbacks callbacks, RowFetch fetch)
        : settings_(settings), callbacks_(std::move(callbacks)),
          fetch_(fetch ? std::move(fetch) : RowFetch(FetchPicture)),
          pacer_(settings.pacer ? settings.pacer : std::make_shared<HostPacer>(PoolPaceRules(settings)))
{}

DownloadPool::~DownloadPool() { Wait(); }

int DownloadPool::Add(DownloadJob job, RowFetch fetch)
{
    auto album = std::make_unique<Album>();
    album->job = std::move(job);
    album->fetch = fetch ? std::move(fetch) : fetch_;
    album->total = std::min(album->job.urls.size(), album->job.paths.size());
    Album *added = album.get();
    qsizetype rows = 0;
    {
        std::lock_guard lock(mutex_);
        added->number = int(albums_.size());
        handedOn_ += added->total;
        rows = handedOn_;
        albums_.push_back(std::move(album));
    }
    if (added->total == 0) {
        EndAlbum(*added);
        return added->number;
    }
    g_picturesDownloading = true;
    if (!StartWorkers(rows)) {
        std::lock_guard lock(mutex_);
        handedOn_ -= added->total;
        albums_.pop_back();
        return -1;
    }
    changed_.notify_all();
    return added->number;
}

bool DownloadPool::StartWorkers(qsizetype rows)
{
    // One worker per row handed on, up to the thread count.
    const std::size_t wanted =
        std::size_t(std::min<qsizetype>(std::clamp(settings_.threadCount, 1, kMaxThreads), rows));
    while (workers_.size() < wanted) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error &) {
            break; // the workers that did start take the remaining rows
        }
    }
    return !workers_.empty();
}

std::optional<RowTry> DownloadPool::Take(std::unique_lock<std::mutex> &lock, std::uint64_t &epoch, Album *&album)
{
    for (;;) {
        if (GlobalStopRequested())
            return std::nullopt;
        if (std::optional<RowTry> ready = queue_.TakeReady(Clock::now(), epoch)) {
            ++running_;
            album = albums_[std::size_t(ready->album)].get();
            if (!album->started)
                album->started = Clock::now();
            return ready;
        }
        // New rows join as the ready ones run out, album after album.
        while (feeding_ < albums_.size() && albums_[feeding_]->queued >= albums_[feeding_]->total)
            ++feeding_;
        if (feeding_ < albums_.size() && queue_.HasRoom()) {
            Album &next = *albums_[feeding_];
            RowTry state;
            state.album = next.number;
            state.row = next.queued++;
            state.request = RowRequest(next.job, state.row, settings_);
            state.pace = &pacer_->For(state.request.url);
            queue_.Add(std::move(state));
            continue;
        }
        if (closed_ && feeding_ >= albums_.size() && queue_.Empty() && running_ == 0)
            return std::nullopt;
        // A host's start, a pause's end, a row put back or new rows: look again soon.
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

void DownloadPool::Work()
{
    std::uint64_t epoch = 0;
    for (;;) {
        Album *album = nullptr;
        std::optional<RowTry> state;
        {
            std::unique_lock lock(mutex_);
            state = Take(lock, epoch, album);
        }
        if (!state)
            break;
        // The album's job stays as it is while any of its rows runs.
        if (state->givenUp) {
            state->pace->CountGivenUp();
            state->result = {FetchOutcome::Failed, PaceGivenUpReason()};
        } else if (!TryRow(*state, epoch, album->job, settings_, album->fetch)) {
            {
                std::lock_guard lock(mutex_);
                --running_;
                const bool refusedForPace = state->result.outcome == FetchOutcome::Passing && state->result.tooFast;
                queue_.PutBack(std::move(*state), refusedForPace);
            }
            changed_.notify_all();
            continue;
        }
        Ended(*album, *state, true);
    }
    changed_.notify_all();
}

void DownloadPool::Ended(Album &album, const RowTry &state, bool wasRunning)
{
    const FetchResult &result = state.result;
    bool last = false;
    PictureCounts counts;
    int ended = 0, total = 0, failed = 0;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (wasRunning)
            --running_;
        if (result.outcome == FetchOutcome::Saved) {
            ++album.counts.saved;
            const RowFacts *facts = FactsOf(album.job, state.row);
            album.counts.videos += facts && facts->video ? 1 : 0;
        } else if (result.outcome == FetchOutcome::OutOfLimits)
            ++album.counts.skipped;
        else
            ++album.counts.failed;
        if (result.outcome != FetchOutcome::Saved && result.outcome != FetchOutcome::OutOfLimits)
            ++failed_;
        ++album.ended;
        ++ended_;
        last = album.ended == album.total && !album.ending;
        if (last)
            album.ending = true;
        counts = album.counts;
        ended = int(ended_);
        total = int(handedOn_);
        failed = failed_;
        ticket = nextTicket_++;
    }
    changed_.notify_all();
    {
        // The callbacks hear the counts in the order they changed, one at
        // a time, while the other workers go on taking rows.
        std::unique_lock report(report_);
        turn_.wait(report, [&] { return serving_ == ticket; });
        if (result.outcome != FetchOutcome::Saved && callbacks_.pictureFailed)
            callbacks_.pictureFailed(album.number, int(state.row), result.reason);
        if (result.fileFault != FileFault::None && callbacks_.fileNotWritten)
            callbacks_.fileNotWritten(album.number, int(state.row), state.request.savePath, result.fileFault);
        if (result.outcome == FetchOutcome::Failed && callbacks_.pictureLost)
            callbacks_.pictureLost(album.number, int(state.row), state.request.url, result);
        if (callbacks_.counted)
            callbacks_.counted(album.number, counts, int(album.total));
        // A stop request counts once a transfer has ended: no progress for it.
        if (callbacks_.progress && !GlobalStopRequested())
            callbacks_.progress(ended, total, failed);
        ++serving_;
    }
    turn_.notify_all();
    if (last)
        EndAlbum(album);
}

void DownloadPool::EndAlbum(Album &album)
{
    {
        std::lock_guard lock(mutex_);
        album.ending = true;
    }
    const int elapsed =
        album.started ? int(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *album.started).count())
                      : 0;
    // No row of it runs any more: its job is the callback's.
    if (callbacks_.albumEnded)
        callbacks_.albumEnded(album.number, album.job, album.counts, elapsed);
    album.job = DownloadJob(); // what it held is no longer needed
    album.fetch = {};
}

void DownloadPool::Wait()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (std::thread &worker : workers_)
        if (worker.joinable())
            worker.join();
    // After a stop: rows stopped between their tries have failed, with
    // their last reason; then the albums left undone end with what they have.
    std::vector<RowTry> tried;
    {
        std::lock_guard lock(mutex_);
        tried = queue_.TakeTried();
    }
    for (const RowTry &state : tried)
        Ended(*albums_[std::size_t(state.album)], state, false);
    for (std::size_t i = 0;; ++i) {
        Album *album = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (i >= albums_.size())
                break;
            if (!albums_[i]->ending)
                album = albums_[i].get();
        }
        if (album)
            EndAlbum(*album);
    }
    g_picturesDownloading = false;
}

// ---------------------------------------------------------------- one album

void DownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                 const RowFetch &fetch)
{
    const qsizetype total = std::min(job.urls.size(), job.paths.size());
    if (total <= 0)
        return;
    const auto started = Clock::now();
    PictureCounts last;
    FlowCallbacks flow;
    if (callbacks.progress)
        flow.progress = callbacks.progress;
    flow.counted = [&](int, const PictureCounts &counts, int rows) {
        last = counts;
        if (callbacks.counted)
            callbacks.counted(counts, rows);
    };
    if (callbacks.pictureFailed)
        flow.pictureFailed = [&](int, int row, const QString &reason) { callbacks.pictureFailed(row, reason); };
    if (callbacks.fileNotWritten)
        flow.fileNotWritten = [&](int, int row, const QString &, FileFault fault) {
            callbacks.fileNotWritten(row, fault);
        };
    if (callbacks.pictureLost) {
        flow.pictureLost = [&](int, int row, const QString &, const FetchResult &result) {
            callbacks.pictureLost(row, result);
        };
    }
    flow.albumEnded = [&](int, DownloadJob &, const PictureCounts &counts, int) { last = counts; };
    {
        DownloadPool pool(settings, flow, fetch);
        if (pool.Add(job) < 0)
            last.failed = int(total); // no worker could start: none of them was fetched
        pool.Wait();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
    if (callbacks.finished)
        callbacks.finished(static_cast<int>(elapsed.count()), static_cast<int>(total), last);
}

std::thread StartDownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                             RowFetch fetch)
{
    ClearGlobalStop();
    try {
        return std::thread(
            [job, settings, callbacks, fetch = std::move(fetch)] { DownPicFunc(job, settings, callbacks, fetch); });
    } catch (const std::system_error &) {
        return std::thread();
    }
}

} // namespace kestrel
