// The worker pool that downloads the rows of one album: at most threadCount
// transfers at once, rows taken in order, the next one started as soon as a
// transfer ends; a row whose host makes it wait (its pace, a pause between
// tries) gives way to the rows of other hosts.
#pragma once

#include "download/download_job.h"
#include "download/picture_fetch.h"
#include "download/settings.h"
#include "web/host_pace.h"
#include "web/retry_pause.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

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
    int retryPauseMs = kRetryPauseMs; // the first pause; each further one doubles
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

// The process-wide stop request the workers look at after each picture.
// The stop-download command sets it; StartDownPicFunc clears it.
void RequestGlobalStop();
void ClearGlobalStop();
bool GlobalStopRequested();

// True while a pool's transfers run.
bool PicturesDownloading();

// The transfer of row `row`: its address, its header lines, its target file
// (RowFilePath), the settings' read time limit and size limits; the other
// waits keep 20000 ms.
URLRequest RowRequest(const DownloadJob &job, qsizetype row, const PoolSettings &settings);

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
std::thread StartDownPicFunc(const DownloadJob &job, const PoolSettings &settings,
                             const PoolCallbacks &callbacks, RowFetch fetch = {});

} // namespace kestrel
