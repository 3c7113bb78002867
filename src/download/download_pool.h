// The worker pool that downloads the rows of one album: at most threadCount
// transfers at once, rows taken in order, the next one started as soon as a
// transfer ends.
#pragma once

#include "download_job.h"
#include "picture_fetch.h"
#include "settings.h"

#include <QString>

#include <functional>
#include <thread>

namespace kestrel {

// The site's download settings, copied by the driver before the album loop.
struct PoolSettings {
    int threadCount = kDefaultThreads; // 1 to 15; values outside are clamped
    int timeoutSec = kDefaultTimeoutSec;
    int minSizeK = 0;
    int maxSizeK = 0;
};
PoolSettings PoolSettingsFrom(const DownloadSettings &settings);

// Both are called on the pool's own thread.
struct PoolCallbacks {
    std::function<void(const QString &text)> status;         // progress "已下载%d/%d......"
    std::function<void(int elapsedSec, int total)> finished; // the pool has ended
    std::function<void(int done, int total)> progress;       // beside each progress text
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
// pool has ended. Rows whose target lies outside job.saveRoot are not
// fetched (they still count as done). After a stop request no further row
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
