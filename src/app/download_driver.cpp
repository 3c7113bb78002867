// One download: for each chosen album, let the site's picture reader fill
// the job, then download it with the worker pool (or write a list file).
#include "app/control_ids.h"
#include "download/download_pool.h"
#include "app/kestrel_dlg.h"
#include "app/messages.h"
#include "download/post_process.h"
#include "download/add_picture.h"
#include "sites/site_kind.h"
#include "sites/reader_kit.h"
#include "web/request_log.h"
#include "web/text_misc.h"

#include <QDir>

#include <atomic>

namespace kestrel {

void CKestrelDlg::NoteAlbum(int index, const QString &form, const WhyEmpty &reason, bool incomplete)
{
    const QString name = Album(index).name;
    const QString line = form.arg(name) + WhyEmptyText(reason);
    RequestLog::Instance().AddNote(line);
    std::lock_guard lock(countsMutex_);
    if (incomplete)
        incompleteAlbums_.append(name);
    albumNotes_.append(line);
}

void CKestrelDlg::DownAlbumFunc()
{
    QString root = QDir::fromNativeSeparators(host_.ControlText(IDC_SAVE_PATH).trimmed());
    if (root.isEmpty()) {
        host_.ShowMessage(msg::kNoSaveFolder, QString(), BOX_OK);
        downStop_ = DOWN_IDLE;
        return;
    }
    if (!root.endsWith(u'/'))
        root += u'/';
    // Names from the site, each fitted to the file system's limit.
    root += FitPathParts(OwnerName() + SubFolderName());

    QString failed;
    if (!EnsureFolderPath(root, &failed)) {
        host_.ShowMessage(QDir::toNativeSeparators(failed), QString(), BOX_OK);
        host_.ShowMessage(msg::kBadSaveFolder, QString(), BOX_OK);
        downStop_ = DOWN_IDLE;
        return;
    }

    DownloadStarts();
    lastTotal_ = 0;
    lastStopped_ = false;
    ResetCounts();
    job_.reset(root);
    const int kind = listKind_.load();
    PoolSettings pool = PoolSettingsFrom(downloadSettings_);
    pool.retryPauseMs = retryPauseMs_.load();

    const QList<int> chosen = ChosenAlbums();
    chosenCount_ = int(chosen.size());
    {
        std::lock_guard lock(countsMutex_);
        for (int index : chosen)
            chosenPicCounts_.push_back(Album(index).picCount);
    }
    if (chosen.isEmpty())
        host_.ShowMessage(msg::kNothingChosen, QString(), BOX_OK);

    const bool known = kind >= 0 && kind < kSiteKindCount;
    const ReaderPair *pair = known ? readers_.Find(kind, subKind_.load()) : nullptr;
    const PictureReader reader = pair ? pair->pictures : nullptr;
    if (!chosen.isEmpty() && !known)
        host_.ShowMessage(msg::kWrongListType, QString(), BOX_OK);
    else if (!chosen.isEmpty() && !reader && !readers_.HasSite(kind))
        host_.ShowMessage(msg::kUnsupported, QString(), BOX_OK);

    // Pictures that fail once a stop was asked for were cancelled, not
    // lost: the failures counted before it are kept apart.
    std::atomic<int> failedBeforeStop{0};
    PoolCallbacks callbacks;
    callbacks.status = [this](const QString &text) { host_.SetControlText(job_.statusControlId, text); };
    callbacks.counted = [this, &failedBeforeStop](const PictureCounts &counts, int total) {
        if (!GlobalStopRequested())
            failedBeforeStop = counts.failed;
        CountAlbum(counts, total);
    };
    callbacks.finished = [this](int elapsed, int total, const PictureCounts &) {
        host_.WorkerPoolEnded(elapsed, total);
    };
    // Ends the album under way: its counts join those of the download.
    PictureCounts poolCounts;
    int poolTotal = 0;
    int cancelled = 0; // of the album under way
    bool locked = false;
    const auto albumEnded = [&] {
        CountAlbum(poolCounts, poolTotal);
        std::lock_guard lock(countsMutex_);
        doneCounts_ += albumCounts_;
        albumCounts_ = listedCounts_ = PictureCounts{};
        progress_.cancelled += cancelled;
        progress_.locked += locked ? 1 : 0;
        ++progress_.albumsEnded;
        UpdateExpected();
    };

    qint64 total = 0;
    const int albums = std::min<int>(int(chosen.size()), 65535);
    for (int n = 0; reader && n < albums && downStop_.load() != DOWN_STOP; ++n) {
        int ended = DOWN_END_ALBUM;
        downStop_.compare_exchange_strong(ended, DOWN_RUNNING);
        job_.reset(root);
        host_.SetControlText(IDC_STATUS1, QStringLiteral("正在下载第%1/%2个图集").arg(n + 1).arg(chosen.size()));
        host_.SetControlText(IDC_STATUS2, QStringLiteral("......"));
        poolCounts = PictureCounts{};
        poolTotal = 0;
        cancelled = 0;
        locked = false;
        failedBeforeStop = 0;
        DownloadProgress albumStart;
        {
            std::lock_guard lock(countsMutex_);
            progress_.album = n + 1;
            progress_.albums = int(chosen.size());
            progress_.albumTotal = 0;
            progress_.albumCounts = PictureCounts{};
            UpdateExpected();
            albumStart = progress_;
        }
        host_.DownloadCounted(albumStart);

        const int index = chosen[n];
        albumAsked_ = false;
        // Pages of the picture list get the pictures' retries; one that
        // still fails leaves the album incomplete.
        ReadWatch watch(retryPauseMs_.load(), [this] { return downStop_.load() == DOWN_STOP; });
        reader(*this, index);
        if (job_.urls.isEmpty() && pair->picturesWhenNone && downStop_.load() != DOWN_STOP)
            pair->picturesWhenNone(*this, index);
        const WhyEmpty lost = watch.FailedPage();
        const bool incomplete = lost.kind != WhyEmpty::Unknown && downStop_.load() != DOWN_STOP;
        if (incomplete) {
            NoteAlbum(index, msg::kAlbumIncomplete, lost, true);
        } else if (job_.urls.isEmpty() && downStop_.load() != DOWN_STOP) {
            bool skipped;
            {
                std::lock_guard lock(countsMutex_);
                skipped = listedCounts_.Ended() > 0;
            }
            if (!skipped && watch.Reason().kind != WhyEmpty::Unknown)
                NoteAlbum(index, msg::kAlbumEmpty, watch.Reason(), false);
        }
        if (job_.urls.isEmpty() || downStop_.load() == DOWN_STOP) {
            // Listed but stopped before a picture was fetched; or nothing
            // at all after the reader asked for a password or a login.
            if (downStop_.load() == DOWN_STOP)
                cancelled = int(job_.urls.size());
            else
                locked = albumAsked_.load();
            albumEnded();
            continue;
        }
        total += job_.urls.size();

        const std::uint16_t switches = downloadNaming_.switches;
        if (switches & SWITCH_LIST_ONLY) {
            ExportThunderList(job_, AlbumFilePath(job_, Album(index).name, QStringLiteral(".lst")));
            albumEnded();
            continue;
        }
        host_.SetControlText(IDC_STATUS2, QStringLiteral("已开始下载图片"));
        poolTotal = int(job_.urls.size());
        PoolCallbacks albumCallbacks = callbacks;
        albumCallbacks.finished = [&](int elapsed, int rows, const PictureCounts &counts) {
            poolCounts = counts; // read after the pool's thread is joined
            callbacks.finished(elapsed, rows, counts);
        };
        std::thread poolThread = StartDownPicFunc(job_, pool, albumCallbacks);
        if (!poolThread.joinable()) {
            host_.ShowMessage(msg::kPoolThreadFailed, QString(), BOX_OK);
            poolCounts.failed = poolTotal; // none of them was fetched
            albumEnded();
            continue;
        }
        poolThread.join();
        if (downStop_.load() == DOWN_STOP) {
            poolCounts.failed = std::min(poolCounts.failed, failedBeforeStop.load());
            cancelled = std::max(0, poolTotal - poolCounts.Ended());
        }
        const bool albumFailed = poolCounts.failed > 0 || listedCounts_.failed > 0;
        albumEnded();
        // The memory of the newest picture marks an album fetched whole: an
        // album with a lost picture is read whole again next time.
        if (downStop_.load() != DOWN_STOP && !albumFailed && !incomplete)
            WriteLastFirstUrl(job_.urls.first(), job_.saveFolder);
        if (switches & SWITCH_FIX_FORMATS)
            FixFormats(job_);
        if (switches & SWITCH_FIX_ORDER)
            FixOrder(job_);
    }

    lastTotal_ = total;
    DownloadEnds();
    if (total > 0 && (downloadNaming_.switches & SWITCH_OPEN_FOLDER))
        host_.OpenFolder(job_.saveFolder);
}

} // namespace kestrel
