// The worker pool that downloads the rows of a download's albums: at most
// threadCount transfers at once, rows taken in order, the next one started
// as soon as a transfer ends, the next album's rows as soon as the album
// before has none left to start; a row whose host makes it wait (its pace,
// a pause between tries) gives way to the rows of other hosts.
#pragma once

#include "download/download_job.h"
#include "download/picture_fetch.h"
#include "download/row_queue.h"
#include "download/settings.h"
#include "web/host_pace.h"
#include "web/retry_pause.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kestrel {

// A picture that fails for a passing reason is tried again this many times,
// after pauses of kRetryPauseMs, twice that, four times that...
constexpr int kPictureRetries = 3;
constexpr int kRetryPauseMs = 1000;
// A busy server's "Retry-After" is honoured up to this pause.
constexpr int kRetryAfterCapMs = 60000;
// One picture, all its tries and the pauses between them, takes at most
// this many times the time limit of its site's download settings: a body
// that trickles in just fast enough to keep each try alive still ends.
constexpr int kPictureTimeFactor = 6;
// A picture refused for asking too fast is tried again without using up its
// ordinary tries, up to this many times; its host's pace (HostPacer) ends
// the tries sooner when the host refuses everything.
constexpr int kPaceRetries = 12;

// The site's download settings, copied by the driver before the album loop.
struct PoolSettings {
    int threadCount = kDefaultThreads; // 1 to 15; values outside are clamped
    int timeoutSec = kDefaultTimeoutSec;
    int minSizeK = 0;
    int maxSizeK = 0;
    int retries = kPictureRetries;
    int retryPauseMs = kRetryPauseMs;       // the first pause; each further one doubles
    int retryAfterCapMs = kRetryAfterCapMs; // the longest pause a "Retry-After" may ask for
    // Told the bytes of the pictures' bodies as they arrive, from the
    // transfers' threads; none when empty.
    std::function<void(qint64 bytes)> received;
    // The hosts' paces, shared by the albums of one download so that what a
    // host allows is learned once; none: the pool keeps its own.
    std::shared_ptr<HostPacer> pacer;
};
PoolSettings PoolSettingsFrom(const DownloadSettings &settings);
// The tries of one picture: settings.retries ordinary ones with pauses from
// settings.retryPauseMs on, kPaceRetries refused for pace, all within
// kPictureTimeFactor times settings.timeoutSec.
RetryPolicy PictureRetryPolicy(const PoolSettings &settings);
// The pace rules of a pool: the thread count is the ceiling, the first
// pause the first gap.
PaceRules PoolPaceRules(const PoolSettings &settings);

// The reason of a picture whose host was given up for refusing everything.
QString PaceGivenUpReason();

// All are called on the pool's threads, never two at once.
struct PoolCallbacks {
    // Pictures ended of the pool's rows, and those of them lost, each time
    // more have ended; none after a stop request.
    std::function<void(int ended, int total, int failed)> progress;
    // A picture has ended: the counts of this pool so far, and its rows.
    std::function<void(const PictureCounts &counts, int total)> counted;
    // The pool has ended, with its final counts.
    std::function<void(int elapsedSec, int total, const PictureCounts &counts)> finished;
    // A picture was not saved (failed, or outside the size limits): its row
    // and why, a source text of the "PoolReasons" context or the HTTP
    // client's words.
    std::function<void(int row, const QString &reason)> pictureFailed;
    // A picture came but its file could not be written (after pictureFailed).
    std::function<void(int row, FileFault fault)> fileNotWritten;
    // A picture was lost (not one outside the size limits): its row and its
    // last try, with the fault and status (after pictureFailed and fileNotWritten).
    std::function<void(int row, const FetchResult &result)> pictureLost;
};

// What a pool of several albums tells, album by album. All but albumEnded
// are called on the pool's threads, never two at once; albumEnded may run
// beside them (it is where an album's files are finished).
struct FlowCallbacks {
    // A picture of `album` has ended: that album's counts so far, of its
    // `total` rows.
    std::function<void(int album, const PictureCounts &counts, int total)> counted;
    // Pictures ended over every album handed on, of the rows handed on so
    // far, and those of them lost; none after a stop request.
    std::function<void(int ended, int total, int failed)> progress;
    std::function<void(int album, int row, const QString &reason)> pictureFailed;
    // A picture came but its file (`file`) could not be written.
    std::function<void(int album, int row, const QString &file, FileFault fault)> fileNotWritten;
    // A picture of `album` (its row, its address) was lost (not one outside
    // the size limits): its last try, with the fault and status (after
    // pictureFailed and fileNotWritten).
    std::function<void(int album, int row, const QString &url, const FetchResult &result)> pictureLost;
    // Every row of `album` has ended, or a stop left the rest undone: its
    // job (the callback's to finish and change), its final counts and the
    // seconds from its first start. Once per album, as soon as its last
    // row ended: albums may end out of their order.
    std::function<void(int album, DownloadJob &job, const PictureCounts &counts, int elapsedSec)> albumEnded;
};

// The process-wide stop request the workers look at after each picture.
// The stop-download command sets it; a download clears it as it starts
// (and StartDownPicFunc does).
void RequestGlobalStop();
void ClearGlobalStop();
bool GlobalStopRequested();

// True while a pool's transfers run.
bool PicturesDownloading();

// The transfer of row `row`: its address, its header lines, its target file
// (RowFilePath), the settings' read time limit and size limits; the other
// waits keep 20000 ms.
URLRequest RowRequest(const DownloadJob &job, qsizetype row, const PoolSettings &settings);

// One pool for the albums of a whole download: albums are handed on as
// their picture lists are read, and the workers take their rows in album
// order, the next album's as soon as the one before has no row left to
// start, at most settings.threadCount transfers at once over all of them,
// each host kept to its pace. A row is fetched as DownPicFunc tells. After
// a stop request no further row starts; Wait ends the albums left undone.
class DownloadPool {
public:
    // An empty `fetch` means FetchPicture.
    DownloadPool(const PoolSettings &settings, FlowCallbacks callbacks, RowFetch fetch = {});
    ~DownloadPool(); // Wait()
    DownloadPool(const DownloadPool &) = delete;
    DownloadPool &operator=(const DownloadPool &) = delete;

    // Hands on an album's rows, fetched with `fetch` (the pool's own when
    // empty); its number (0, 1, ... in the order handed on), or -1 when no
    // worker could be started for it (the album is not taken). A job
    // without rows ends at once.
    int Add(DownloadJob job, RowFetch fetch = {});
    // No further album comes; returns when every album handed on has ended
    // (after a stop: once the running transfers ended, the undone albums
    // ended with what they have, in their order).
    void Wait();

private:
    struct Album;
    struct Report;
    bool StartWorkers(qsizetype rows);
    void Work();
    // The next row to try, under the lock; none when the pool is done or stopped.
    std::optional<RowTry> Take(std::unique_lock<std::mutex> &lock, std::uint64_t &epoch, Album *&album);
    void Ended(Album &album, const RowTry &state, bool wasRunning);
    void EndAlbum(Album &album);

    const PoolSettings settings_;
    const FlowCallbacks callbacks_;
    const RowFetch fetch_;
    std::shared_ptr<HostPacer> pacer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_; // rows came, ended or were put back; an album ended
    std::mutex report_;               // the callbacks, one at a time, in turn
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0; // the turns handed out (under mutex_)
    std::uint64_t serving_ = 0;    // the turn being told (under report_)
    std::deque<std::unique_ptr<Album>> albums_;
    RowQueue queue_;
    std::size_t feeding_ = 0; // the first album with rows not yet queued
    qsizetype running_ = 0;   // rows taken and not yet ended or put back
    qsizetype handedOn_ = 0;  // rows of every album handed on
    qsizetype ended_ = 0;     // of them ended
    int failed_ = 0;          // of them lost
    bool closed_ = false;
    std::vector<std::thread> workers_;
};

// Downloads every row of `job` on the calling thread and returns when the
// pool has ended. Rows whose target lies outside job.saveRoot, or below a
// symbolic link inside it, are not fetched (they count as failed). A row
// whose fetch fails for a passing reason is tried again up to
// settings.retries times (refusals for asking too fast aside, see
// kPaceRetries), transfers to one host kept to that host's pace, with growing pauses (or the longer one a busy
// server asked for, up to settings.retryAfterCapMs) that a stop request
// ends at once; the whole of it ends by kPictureTimeFactor times
// settings.timeoutSec. After a stop request no further row
// is started; the transfers already running are waited for, then
// `finished` is called. A job without rows does nothing at all. An empty
// `fetch` means FetchPicture.
void DownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                 const RowFetch &fetch = {});

// Clears the stop request and runs DownPicFunc on a new thread, on a copy of
// `job`, so the caller may reuse the job once the thread is joined. Returns
// a thread that is not joinable when none could be started.
std::thread StartDownPicFunc(const DownloadJob &job, const PoolSettings &settings, const PoolCallbacks &callbacks,
                             RowFetch fetch = {});

} // namespace kestrel
