// One download: for each chosen album, let the site's picture reader fill
// the job, then download it with the worker pool (or write a list file).
#include "app/control_ids.h"
#include "app/kestrel_dlg.h"
#include "app/status_texts.h"
#include "download/add_picture.h"
#include "download/album_info.h"
#include "download/download_pool.h"
#include "download/post_process.h"
#include "download/resume_record.h"
#include "download/saved_rows.h"
#include "download/shot_times.h"
#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/request_log.h"
#include "web/text_misc.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace kestrel {

void CKestrelDlg::NoteAlbum(int index, bool incomplete, const WhyEmpty &reason)
{
    const AlbumNote note{Album(index).name, incomplete, reason};
    RequestLog::Instance().AddNote(AlbumNoteText(note));
    Tally([&note](DownloadTally &tally) { tally.Note(note); });
}

QString CKestrelDlg::PrepareSaveRoot(QString *chosen)
{
    QString root = QDir::fromNativeSeparators(host_.ControlText(IDC_SAVE_PATH).trimmed());
    if (root.isEmpty()) {
        host_.ShowNotice(Notice::NoSaveFolder);
        return QString();
    }
    if (!root.endsWith(u'/'))
        root += u'/';
    *chosen = root;
    // Names from the site, each fitted to the file system's limit.
    root += FitPathParts(OwnerName() + SubFolderName());

    QString failed;
    if (!EnsureFolderPath(root, &failed)) {
        // A folder that is there but takes no writing is named as such.
        const QFileInfo parent(failed.left(failed.lastIndexOf(u'/')));
        if (parent.isDir() && !parent.isWritable()) {
            host_.ShowNotice(Notice::FolderReadOnly, QDir::toNativeSeparators(parent.filePath()));
            return QString();
        }
        host_.ShowNotice(Notice::FolderNotMade, QDir::toNativeSeparators(failed));
        host_.ShowNotice(Notice::BadSaveFolder);
        return QString();
    }
    return root;
}

void CKestrelDlg::DownAlbumFunc()
{
    DownloadRun run;
    run.root = PrepareSaveRoot(&run.chosenRoot);
    if (run.root.isEmpty()) {
        downStop_ = DOWN_IDLE;
        return;
    }

    DownloadStarts();
    lastTotal_ = 0;
    lastStopped_ = false;
    job_.reset(run.root, run.chosenRoot);
    const int kind = listKind_.load();
    run.pool = PoolSettingsFrom(downloadSettings_);
    run.pool.retryPauseMs = retryPauseMs_.load();
    // One pace per host for the whole download: what a host allows is
    // learned once, not again for each album.
    run.pool.pacer = std::make_shared<HostPacer>(PoolPaceRules(run.pool));

    run.chosen = ChosenAlbums();
    chosenCount_ = int(run.chosen.size());
    std::vector<int> picCounts;
    for (int index : run.chosen)
        picCounts.push_back(Album(index).picCount);
    Tally([&picCounts](DownloadTally &tally) { tally.Start(std::move(picCounts)); });
    if (run.chosen.isEmpty())
        host_.ShowNotice(Notice::NothingChosen);

    const bool known = kind >= 0 && kind < kSiteKindCount;
    run.pair = known ? readers_.Find(kind, subKind_.load()) : nullptr;
    const bool hasReader = run.pair && run.pair->pictures;
    if (!run.chosen.isEmpty() && !known)
        host_.ShowNotice(Notice::WrongListType);
    else if (!run.chosen.isEmpty() && !hasReader && !readers_.HasSite(kind))
        host_.ShowNotice(Notice::Unsupported);

    qint64 total = 0;
    const int albums = std::min<int>(int(run.chosen.size()), 65535);
    for (int n = 0; hasReader && n < albums && !DownloadStopAsked(); ++n)
        total += DownloadOneAlbum(run, n);

    lastTotal_ = total;
    DownloadEnds();
    if (total > 0 && (downloadNaming_.switches & SWITCH_OPEN_FOLDER))
        host_.OpenFolder(job_.saveFolder);
}

int CKestrelDlg::DownloadOneAlbum(const DownloadRun &run, int n)
{
    // A stop of the previous album's listing does not carry over.
    int ended = DOWN_END_ALBUM;
    downStop_.compare_exchange_strong(ended, DOWN_RUNNING);
    job_.reset(run.root, run.chosenRoot);
    const int albums = int(run.chosen.size());
    host_.StatusChanged({EnginePhase::AlbumStarted, n + 1, albums});
    host_.DownloadCounted(Tally([n, albums](DownloadTally &tally) { tally.AlbumStarted(n, albums); }));

    const int index = run.chosen[n];
    const bool incomplete = ReadAlbumPictures(*run.pair, index);
    // What the album folder holds from before: a listing that ended at the
    // picture remembered did not reach those pictures, and the rows the
    // record holds are not fetched again.
    const auto record = std::make_shared<ResumeRecord>(job_.saveFolder);
    {
        std::lock_guard lock(countsMutex_);
        if (tally_.AlbumEndedAtRemembered())
            tally_.Kept(SavedBeyondListing(job_, *record));
    }
    if (job_.urls.isEmpty() || DownloadStopAsked()) {
        // Listed but stopped before a picture was fetched; or nothing at
        // all after the reader asked for a password or a login.
        const bool stopped = DownloadStopAsked();
        EndAlbum({}, 0, stopped ? int(job_.urls.size()) : 0, !stopped && albumAsked_.load());
        return 0;
    }
    const int listed = int(job_.urls.size());

    // The switches are read again for each album: the menu may change them.
    const std::uint16_t switches = downloadNaming_.switches;
    if (switches & SWITCH_LIST_ONLY) {
        const QString listFile = AlbumFilePath(job_, Album(index).name, QStringLiteral(".lst"));
        const bool written = ExportThunderList(job_, listFile);
        Tally([&listFile, written](DownloadTally &tally) { tally.ListWritten(listFile, written); });
        EndAlbum({}, 0, 0, false);
        return listed;
    }

    host_.StatusChanged({EnginePhase::PicturesStarted});
    bool listingFailed;
    {
        std::lock_guard lock(countsMutex_);
        listingFailed = tally_.AlbumListingFailed();
    }
    const std::uint16_t keep = downloadKeep_;
    const RowsToFetch rows = SplitSavedRows(job_, *record, keep & KEEP_REDOWNLOAD);
    Tally([&rows](DownloadTally &tally) { tally.Kept(rows.kept); });
    FinishSteps steps;
    steps.embedInfo = keep & KEEP_EMBED_INFO;
    steps.shotTime = keep & KEEP_SHOT_TIMES;
    steps.infoNotWritten = [this](const QString &reason) {
        Tally([&reason](DownloadTally &tally) { tally.InfoNotWritten(reason); });
    };
    PictureCounts poolCounts;
    int cancelled = 0;
    const bool ran = RunPool(run, rows, KeepingFetch(rows, record, steps), poolCounts, cancelled);
    EndAlbum(poolCounts, listed, cancelled, false);
    if (!ran)
        return listed;
    // The memory of the newest picture marks an album fetched whole: an
    // album with a lost picture is read whole again next time.
    if (!DownloadStopAsked() && poolCounts.failed == 0 && !listingFailed && !incomplete
        && !WritesThroughLink(job_, job_.saveFolder + kLastFirstUrlFile))
        WriteLastFirstUrl(job_.urls.first(), job_.saveFolder);
    const QStringList named = job_.paths;
    if (switches & SWITCH_FIX_FORMATS)
        FixFormats(job_);
    RecordRenamedRows(job_, named, *record);
    if (switches & SWITCH_FIX_ORDER)
        FixOrder(job_);
    KeepAlbum(index, keep, *record);
    return listed;
}

void CKestrelDlg::KeepAlbum(int index, std::uint16_t keep, ResumeRecord &record)
{
    // After the order fix: a picture's own time wins over its place.
    if (keep & KEEP_SHOT_TIMES)
        ApplyShotTimes(job_, record);
    if (keep & KEEP_WRITE_INFO) {
        const ST_PERLISTRECORD album = Album(index);
        const SiteDescriptor *site = FindSite(listKind_.load());
        AlbumFacts facts;
        facts.site = site ? site->key : QString();
        {
            std::lock_guard lock(fieldsMutex_);
            facts.owner = listOwner_;
        }
        facts.ownerName = OwnerName();
        while (facts.ownerName.endsWith(u'/'))
            facts.ownerName.chop(1);
        facts.name = album.name;
        facts.address = album.listUrl;
        facts.count = album.picCount;
        WriteAlbumInfo(facts, job_, record);
    }
}

bool CKestrelDlg::ReadAlbumPictures(const ReaderPair &pair, int index)
{
    albumAsked_ = false;
    // Pages of the picture list get the pictures' retries; one that still
    // fails leaves the album incomplete.
    const auto stopAsked = [this] { return DownloadStopAsked(); };
    ReadWatch watch(retryPauseMs_.load(), stopAsked);
    pair.pictures(*this, index);
    WhyEmpty lost = watch.FailedPage();
    int fallbacks = watch.FallbacksTaken();
    QList<SlowedHost> slowed = watch.SlowedPages();
    if (job_.urls.isEmpty() && pair.picturesWhenNone && !DownloadStopAsked()) {
        // The site's second way to the same pictures: when it lists them
        // all, a page the first way lost is no loss.
        ReadWatch second(retryPauseMs_.load(), stopAsked);
        pair.picturesWhenNone(*this, index);
        if (!job_.urls.isEmpty() || lost.kind == WhyEmpty::Unknown)
            lost = second.FailedPage();
        fallbacks += second.FallbacksTaken();
        slowed += second.SlowedPages();
    }
    if (!slowed.isEmpty())
        Tally([&slowed](DownloadTally &tally) { tally.PagesSlowed(slowed); });
    if (DownloadStopAsked())
        return false;
    if (fallbacks > 0)
        Tally([fallbacks](DownloadTally &tally) { tally.FromFallback(fallbacks); });
    if (lost.kind != WhyEmpty::Unknown) {
        NoteAlbum(index, true, lost);
        return true;
    }
    if (job_.urls.isEmpty()) {
        // An album whose pictures were all downloaded before lists nothing
        // new: that is no loss.
        bool listedAny;
        {
            std::lock_guard lock(countsMutex_);
            listedAny = tally_.AlbumListedAny();
        }
        // The album list's count tells an empty album from a page that changed.
        const WhyEmpty reason = watch.Reason(Album(index).picCount);
        if (!listedAny && reason.kind != WhyEmpty::Unknown)
            NoteAlbum(index, false, reason);
    }
    return false;
}

bool CKestrelDlg::RunPool(const DownloadRun &run, const RowsToFetch &toFetch, RowFetch fetch, PictureCounts &poolCounts,
                          int &cancelled)
{
    const DownloadJob &job = toFetch.job;
    const int rows = int(job.urls.size());
    // The pictures there from before count among the album's.
    const int kept = toFetch.kept;
    // Pictures that fail once a stop was asked for were cancelled, not
    // lost: the failures counted before it are kept apart.
    std::atomic<int> failedBeforeStop{0};
    PoolCallbacks callbacks;
    callbacks.progress = [this, kept](int done, int total, int failed) {
        host_.StatusChanged({EnginePhase::PicturesDone, done + kept, total + kept, failed});
    };
    callbacks.counted = [this, &failedBeforeStop, kept](const PictureCounts &counts, int total) {
        if (!GlobalStopRequested())
            failedBeforeStop = counts.failed;
        CountAlbum(counts, total + kept);
    };
    callbacks.fileNotWritten = [this, &job](int row, FileFault fault) {
        // The pool works on a copy; the job stays as it is until it ends.
        const QString folder = QDir::toNativeSeparators(QFileInfo(RowFilePath(job, row)).absolutePath());
        Tally([fault, &folder](DownloadTally &tally) { tally.NotWritten(fault, folder); });
    };
    const int videos =
        int(std::count_if(job.facts.cbegin(), job.facts.cend(), [](const RowFacts &f) { return f.video; }));
    callbacks.finished = [this, &poolCounts, videos](int elapsed, int total, const PictureCounts &counts) {
        poolCounts = counts; // read after the pool's thread is joined
        host_.WorkerPoolEnded(elapsed, total, videos);
    };
    if (rows == 0) {
        // Every picture is there from before.
        host_.StatusChanged({EnginePhase::PicturesDone, kept, kept, 0});
        return true;
    }
    std::thread poolThread = StartDownPicFunc(job, run.pool, callbacks, std::move(fetch));
    if (!poolThread.joinable()) {
        host_.ShowNotice(Notice::ThreadFailed, QStringLiteral("DownPicFunc"));
        poolCounts.failed = rows; // none of them was fetched
        return false;
    }
    poolThread.join();
    if (run.pool.pacer)
        Tally([&run](DownloadTally &tally) { tally.HostsSlowed(run.pool.pacer->Slowed()); });
    if (DownloadStopAsked()) {
        poolCounts.failed = std::min(poolCounts.failed, failedBeforeStop.load());
        cancelled = std::max(0, rows - poolCounts.Ended());
    }
    return true;
}

} // namespace kestrel
