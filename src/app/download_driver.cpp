// One download: the chosen albums' picture lists are read a few albums
// ahead, each into a job of its own, and their rows go to one worker pool
// (or into list files); each album is finished as soon as its last row
// ended, and told in album order.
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

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrel {

WhyEmpty PictureLossReason(const QString &url, const FetchResult &result)
{
    WhyEmpty reason;
    reason.address = url;
    reason.status = result.status;
    switch (result.fault) {
    case TransferFault::Network:
    case TransferFault::TimedOut:
    case TransferFault::Certificate:
        reason.kind = WhyEmpty::Unreachable;
        reason.detail = result.error.isEmpty() ? FaultWords(result.fault) : result.error;
        break;
    case TransferFault::Status:
        reason.kind = WhyEmpty::Refused;
        break;
    case TransferFault::None:
        // The pool's own reason: no transfer was made, or its host was given up.
        reason.kind = WhyEmpty::Failed;
        reason.detail = QCoreApplication::translate("PoolReasons", result.reason.toUtf8().constData());
        break;
    default:
        reason.kind = WhyEmpty::Failed;
        reason.detail = FaultWords(result.fault);
        break;
    }
    return reason;
}

QString CKestrelDlg::PrepareSaveRoot(QString *chosen, EngineStatus *refused)
{
    const auto refuse = [this, refused](Notice notice, const QString &detail = QString()) {
        host_.ShowNotice(notice, detail);
        *refused = {EnginePhase::DownloadRefused, int(notice), 0, 0, detail};
        return QString();
    };
    QString root = QDir::fromNativeSeparators(host_.ControlText(IDC_SAVE_PATH).trimmed());
    if (root.isEmpty())
        return refuse(Notice::NoSaveFolder);
    if (!root.endsWith(u'/'))
        root += u'/';
    *chosen = root;
    // Names from the site, each fitted to the file system's limit.
    root += FitPathParts(OwnerName() + SubFolderName());

    QString failed;
    if (!EnsureFolderPath(root, &failed)) {
        // A folder that is there but takes no writing is named as such.
        const QFileInfo parent(failed.left(failed.lastIndexOf(u'/')));
        if (parent.isDir() && !parent.isWritable())
            return refuse(Notice::FolderReadOnly, QDir::toNativeSeparators(parent.filePath()));
        host_.ShowNotice(Notice::FolderNotMade, QDir::toNativeSeparators(failed));
        return refuse(Notice::BadSaveFolder, QDir::toNativeSeparators(failed));
    }
    return root;
}

namespace {

// Picture lists read at once (never more than the download's threads), and
// how far ahead of the oldest album not done with a list may be read: the
// albums listed and waiting stay few, however many were chosen.
constexpr int kListsAtOnce = 4;
constexpr int kAlbumsAhead = 8;

} // namespace

struct CKestrelDlg::AlbumRun {
    int n = 0;                             // its place among the chosen albums
    int index = 0;                         // its list index
    DownloadJob job;                       // its rows while its list is read; then the pool's
    QString lastFirstUrl;                  // from its folder's "pic.zel"
    std::atomic<bool> listingEnded{false}; // the reader is to end this album's listing
    std::atomic<bool> asked{false};        // its reader asked a question or opened the login browser
    std::thread listing;

    // Written by its listing thread before it tells the end of the listing.
    bool incomplete = false; // a page of its list failed for good
    QList<AlbumNote> notes;  // why it came short, told in its turn
    QString folder;          // its folder, once known

    // The download thread's, after the listing.
    int rows = 0;       // listed and handed on
    int poolRows = 0;   // of them fetched: the others are there from before
    int poolVideos = 0; // of the fetched ones, how many are videos
    int kept = 0;
    std::shared_ptr<ResumeRecord> record; // what its folder holds from before
    bool pooled = false;                  // its rows went to the pool
    bool ended = false;                   // done with; to be told in its turn
    PictureCounts counts;                 // how its rows ended
    int cancelled = 0;
    bool locked = false;
    int elapsedSec = 0;
    std::atomic<int> failedBeforeStop{0}; // failures counted before a stop
};

// What a picture reader talks to while it lists one album of a download:
// the engine, with the album's own rows and its own end of listing.
class CKestrelDlg::AlbumHost : public ReaderHost {
public:
    AlbumHost(CKestrelDlg &dlg, AlbumRun &run) : dlg_(dlg), run_(run) {}

    void AddAlbum(const ST_PERLISTRECORD &album) override { dlg_.AddAlbum(album); }
    int AlbumCount() const override { return dlg_.AlbumCount(); }
    ST_PERLISTRECORD Album(int index) const override { return dlg_.Album(index); }
    void AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex) override
    {
        AddMedia(url, description, headers, albumIndex, {});
    }
    void AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                  const PictureFacts &facts) override
    {
        const AddPictureResult result =
            dlg_.AddRow(run_.job, run_.lastFirstUrl, albumIndex, url, description, headers, facts);
        // A picture that would have been written outside the save folder is
        // lost; the listing's end at a picture downloaded before is counted
        // with the album's record once the album is listed.
        const int n = run_.n;
        if (result == AddPictureResult::Rejected)
            dlg_.Tally([n](DownloadTally &tally) { tally.Listed(n, true); });
        if (result == AddPictureResult::ListingEnded)
            dlg_.Tally([n](DownloadTally &tally) { tally.EndedAtRemembered(n); });
        if (result == AddPictureResult::ListingEnded)
            run_.listingEnded = true;
        else if (result == AddPictureResult::Added && dlg_.oldestAlbum_.load() == run_.n)
            dlg_.host_.StatusChanged({EnginePhase::PicturesListed, int(run_.job.urls.size())});
    }
    int ListStopFlag() const override { return dlg_.ListStopFlag(); }
    int DownloadStopFlag() const override
    {
        const int flag = dlg_.DownloadStopFlag();
        return flag == DOWN_RUNNING && run_.listingEnded.load() ? int(DOWN_END_ALBUM) : flag;
    }
    QString OwnerName() const override { return dlg_.OwnerName(); }
    void SetOwnerName(const QString &text) override { dlg_.SetOwnerName(text); }
    QString SubFolderName() const override { return dlg_.SubFolderName(); }
    void SetSubFolderName(const QString &text) override { dlg_.SetSubFolderName(text); }
    QString OwnerId() const override { return dlg_.OwnerId(); }
    void SetOwnerId(const QString &text) override { dlg_.SetOwnerId(text); }
    QString CurrentAlbum() const override { return dlg_.CurrentAlbum(); }
    void SetCurrentAlbum(const QString &text) override { dlg_.SetCurrentAlbum(text); }
    QString InputText() const override { return dlg_.InputText(); }
    // Questions wait for one another; one whose turn comes after a stop
    // request is not asked any more.
    int ShowMessage(const QString &text, const QString &title, int buttons) override
    {
        if (buttons == BOX_YESNO)
            run_.asked = true; // a reader's question: a password, a login
        std::lock_guard lock(dlg_.questionMutex_);
        if (dlg_.DownloadStopAsked())
            return buttons == BOX_YESNO ? ANSWER_NO : ANSWER_OK;
        return dlg_.host_.ShowMessage(ReaderText(text), ReaderText(title), buttons);
    }
    int SendLogin(const QString &url) override
    {
        run_.asked = true;
        std::lock_guard lock(dlg_.questionMutex_);
        if (dlg_.DownloadStopAsked())
            return 0;
        return dlg_.host_.OpenLogin(url, true);
    }
    void RenameAlbum(int index, const QString &name) override { dlg_.RenameAlbum(index, name); }
    bool NamesFromDescriptions() const override { return dlg_.NamesFromDescriptions(); }
    void PageLoopEnded(const PageLoopResult &result) override { dlg_.PageLoopEnded(result); }

private:
    CKestrelDlg &dlg_;
    AlbumRun &run_;
};

// What the listing threads and the pool tell the download thread.
struct CKestrelDlg::Flow {
    struct PoolEnd {
        int n = 0;
        PictureCounts counts;
        int elapsedSec = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> listed;       // albums whose listing has ended
    std::deque<PoolEnd> poolEnds; // albums whose rows have all ended
    std::vector<int> poolAlbums;  // the album of each pool number
};

void CKestrelDlg::DownAlbumFunc()
{
    DownloadRun run;
    EngineStatus refused;
    run.root = PrepareSaveRoot(&run.chosenRoot, &refused);
    if (run.root.isEmpty()) {
        // The lines of an earlier download go: they would read as this one's.
        host_.StatusChanged(refused);
        downStop_ = DOWN_IDLE;
        return;
    }

    DownloadStarts();
    // A stop asked for from here on reaches the workers too.
    ClearGlobalStop();
    if (DownloadStopAsked())
        RequestGlobalStop();
    lastTotal_ = 0;
    lastStopped_ = false;
    job_.reset(run.root, run.chosenRoot);
    {
        std::lock_guard lock(fieldsMutex_);
        downloadFolder_ = run.root;
    }
    const int kind = listKind_.load();
    run.pool = PoolSettingsFrom(downloadSettings_);
    run.pool.retryPauseMs = retryPauseMs_.load();
    // One pace per host for the whole download: what a host allows is
    // learned once, not again for each album.
    run.pool.pacer = std::make_shared<HostPacer>(PoolPaceRules(run.pool));
    meter_.Reset();
    run.pool.received = [this](qint64 bytes) { meter_.Add(bytes); };

    run.chosen = ChosenAlbums();
    // At most 65535 albums: the album counter is 16 bits wide.
    if (run.chosen.size() > 65535)
        run.chosen.resize(65535);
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
    if (hasReader && !DownloadStopAsked()) {
        // The bytes, the speed and the time left, about once a second.
        Ticker ticker([this] { ReportRate(); }, kRateTickMs);
        total = RunAlbums(run);
    }

    lastTotal_ = total;
    DownloadEnds();
    // Nothing was chosen: the end's "下载完毕" would claim a download.
    if (run.chosen.isEmpty())
        host_.StatusChanged({EnginePhase::DownloadRefused, int(Notice::NothingChosen)});
    QString lastFolder;
    {
        std::lock_guard lock(fieldsMutex_);
        lastFolder = downloadFolder_;
    }
    if (total > 0 && (downloadNaming_.switches & SWITCH_OPEN_FOLDER))
        host_.OpenFolder(lastFolder);
}

void CKestrelDlg::ReportRate()
{
    const qint64 bytes = meter_.Bytes();
    const qint64 perSecond = meter_.PerSecond(TransferMeter::Clock::now());
    const DownloadProgress progress =
        Tally([bytes, perSecond](DownloadTally &tally) { tally.Rate(bytes, perSecond); });
    if (progress.album > 0 && !progress.ended)
        host_.DownloadCounted(progress);
}

qint64 CKestrelDlg::RunAlbums(const DownloadRun &run)
{
    const int albums = int(run.chosen.size());
    std::vector<std::unique_ptr<AlbumRun>> runs;
    for (int n = 0; n < albums; ++n) {
        runs.push_back(std::make_unique<AlbumRun>());
        runs.back()->n = n;
        runs.back()->index = run.chosen[n];
    }
    Flow flow;
    const auto albumOf = [&flow](int poolNumber) {
        std::lock_guard lock(flow.mutex);
        return flow.poolAlbums.at(std::size_t(poolNumber));
    };

    FlowCallbacks callbacks;
    // The pictures there from before count among the download's.
    std::atomic<int> keptSoFar{0};
    std::atomic<int> shownEnded{0}, shownTotal{0};
    // Pictures that fail once a stop was asked for were cancelled, not lost:
    // neither the progress nor an album's line counts them as failed.
    std::atomic<int> failedBeforeStop{0};
    callbacks.progress = [this, &keptSoFar, &shownEnded, &shownTotal, &failedBeforeStop](int done, int total,
                                                                                          int failed) {
        shownEnded = done;
        shownTotal = total;
        if (!GlobalStopRequested())
            failedBeforeStop = failed;
        host_.StatusChanged({EnginePhase::PicturesDone, done + keptSoFar, total + keptSoFar,
                             std::min(failed, failedBeforeStop.load())});
    };
    callbacks.counted = [this, &runs, albumOf](int poolNumber, const PictureCounts &counts, int total) {
        const int n = albumOf(poolNumber);
        // Pictures that fail once a stop was asked for were cancelled, not
        // lost: the failures counted before it are kept apart.
        if (!GlobalStopRequested())
            runs[std::size_t(n)]->failedBeforeStop = counts.failed;
        PictureCounts shown = counts;
        shown.failed = std::min(counts.failed, runs[std::size_t(n)]->failedBeforeStop.load());
        CountAlbum(n, shown, total);
    };
    callbacks.pictureLost = [this](int, int, const QString &url, const FetchResult &result) {
        // Files that could not be written are told by their folder.
        if (result.fault == TransferFault::File || GlobalStopRequested())
            return;
        const WhyEmpty reason = PictureLossReason(url, result);
        Tally([&reason](DownloadTally &tally) { tally.PictureLost(reason); });
    };
    callbacks.fileNotWritten = [this](int, int, const QString &file, FileFault fault) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        Tally([fault, &folder](DownloadTally &tally) { tally.NotWritten(fault, folder); });
    };
    callbacks.albumEnded = [&flow, albumOf](int poolNumber, DownloadJob &, const PictureCounts &counts, int elapsed) {
        const int n = albumOf(poolNumber);
        {
            std::lock_guard lock(flow.mutex);
            flow.poolEnds.push_back({n, counts, elapsed});
        }
        flow.changed.notify_all();
    };
    DownloadPool pool(run.pool, callbacks);

    const int listsAtOnce = std::clamp(run.pool.threadCount, 1, kListsAtOnce);
    int nextToList = 0;
    int listing = 0;
    int nextToTell = 0;
    qint64 total = 0;

    // The oldest album not done with is the one the status names.
    const auto nameOldest = [&](int n) {
        oldestAlbum_ = n;
        if (n >= albums || DownloadStopAsked())
            return;
        host_.StatusChanged({EnginePhase::AlbumStarted, n + 1, albums});
        host_.DownloadCounted(Tally([n, albums](DownloadTally &tally) { tally.AlbumStarted(n, albums); }));
        const AlbumRun &oldest = *runs[std::size_t(n)];
        if (oldest.pooled)
            host_.StatusChanged({EnginePhase::PicturesStarted});
        if (!oldest.folder.isEmpty()) {
            std::lock_guard lock(fieldsMutex_);
            downloadFolder_ = oldest.folder;
        }
    };
    const auto startListing = [&](AlbumRun &album) {
        const auto read = [this, &run, &album, &flow] {
            ReadAlbumPictures(run, album);
            {
                std::lock_guard lock(flow.mutex);
                flow.listed.push_back(album.n);
            }
            flow.changed.notify_all();
        };
        try {
            album.listing = std::thread(read);
        } catch (const std::system_error &) {
            read(); // no thread to spare: this list is read here, before the next
        }
    };
    // Every row of the album has ended (or, with `pooled` false, none had to
    // be fetched): its files are finished at once.
    const auto downloaded = [&](AlbumRun &album, PictureCounts counts, int elapsedSec) {
        if (DownloadStopAsked()) {
            counts.failed = std::min(counts.failed, album.failedBeforeStop.load());
            album.cancelled = std::max(0, album.poolRows - counts.Ended());
        }
        album.counts = counts;
        album.elapsedSec = elapsedSec;
        album.ended = true;
        CountAlbum(album.n, counts, album.poolRows + album.kept);
        if (run.pool.pacer)
            Tally([&run](DownloadTally &tally) { tally.HostsSlowed(run.pool.pacer->Slowed()); });
        DownloadJob &job = album.job;
        bool listingFailed;
        {
            std::lock_guard lock(countsMutex_);
            listingFailed = tally_.AlbumListingFailed(album.n);
        }
        // The memory of the newest picture marks an album fetched whole: an
        // album with a lost picture is read whole again next time.
        if (!DownloadStopAsked() && counts.failed == 0 && !listingFailed && !album.incomplete
            && !WritesThroughLink(job, job.saveFolder + kLastFirstUrlFile))
            WriteLastFirstUrl(job.urls.first(), job);
        const std::uint16_t switches = downloadNaming_.switches;
        const QStringList named = job.paths;
        if (switches & SWITCH_FIX_FORMATS)
            FixFormats(job);
        RecordRenamedRows(job, named, *album.record);
        if (switches & SWITCH_FIX_ORDER)
            FixOrder(job);
        KeepAlbum(job, album.index, downloadKeep_, *album.record);
        album.job = DownloadJob(); // what it held is no longer needed
        album.record.reset();
    };
    // The album's listing has ended: its rows go to the pool, or into its
    // list file, or it ends at once.
    const auto listed = [&](AlbumRun &album) {
        if (album.listing.joinable())
            album.listing.join();
        --listing;
        album.folder = album.job.saveFolder;
        if (album.n == oldestAlbum_.load()) {
            std::lock_guard lock(fieldsMutex_);
            downloadFolder_ = album.folder;
        }
        // What the album folder holds from before: a listing that ended at
        // the picture remembered did not reach those pictures, and the rows
        // the record holds are not fetched again.
        album.record = std::make_shared<ResumeRecord>(album.job.saveFolder);
        album.record->WriteIn(album.job.albumFolder);
        {
            std::lock_guard lock(countsMutex_);
            if (tally_.AlbumEndedAtRemembered(album.n))
                tally_.Kept(album.n, SavedBeyondListing(album.job, *album.record));
        }
        const int rows = int(album.job.urls.size());
        if (rows == 0 || DownloadStopAsked()) {
            // Listed but stopped before a picture was fetched; or nothing at
            // all after the reader asked for a password or a login.
            const bool stopped = DownloadStopAsked();
            album.cancelled = stopped ? rows : 0;
            album.locked = !stopped && rows == 0 && album.asked.load();
            album.ended = true;
            return;
        }
        total += rows;
        album.rows = rows;
        // The switches are read again for each album: the menu may change them.
        if (downloadNaming_.switches & SWITCH_LIST_ONLY) {
            const QString listFile = AlbumFilePath(album.job, Album(album.index).name, QStringLiteral(".lst"));
            const bool written = ExportThunderList(album.job, listFile);
            Tally([&listFile, written](DownloadTally &tally) { tally.ListWritten(listFile, written); });
            album.rows = 0;
            album.ended = true;
            return;
        }
        const std::uint16_t keep = downloadKeep_;
        RowsToFetch toFetch = SplitSavedRows(album.job, *album.record, keep & KEEP_REDOWNLOAD);
        album.kept = toFetch.kept;
        album.poolRows = int(toFetch.job.urls.size());
        album.poolVideos = int(std::count_if(toFetch.job.facts.cbegin(), toFetch.job.facts.cend(),
                                             [](const RowFacts &facts) { return facts.video; }));
        keptSoFar += toFetch.kept;
        const int kept = toFetch.kept;
        Tally([&album, kept](DownloadTally &tally) { tally.Kept(album.n, kept); });
        if (album.poolRows == 0) {
            // Every picture is there from before.
            host_.StatusChanged({EnginePhase::PicturesDone, shownEnded + keptSoFar, shownTotal + keptSoFar, 0});
            downloaded(album, {}, 0);
            return;
        }
        FinishSteps steps;
        steps.embedInfo = keep & KEEP_EMBED_INFO;
        steps.shotTime = keep & KEEP_SHOT_TIMES;
        steps.infoNotWritten = [this](const QString &reason) {
            Tally([&reason](DownloadTally &tally) { tally.InfoNotWritten(reason); });
        };
        RowFetch fetch = KeepingFetch(toFetch, album.record, steps);
        {
            std::lock_guard lock(flow.mutex);
            flow.poolAlbums.push_back(album.n);
        }
        album.pooled = true;
        if (album.n == oldestAlbum_.load())
            host_.StatusChanged({EnginePhase::PicturesStarted});
        if (pool.Add(std::move(toFetch.job), std::move(fetch)) < 0) {
            {
                std::lock_guard lock(flow.mutex);
                flow.poolAlbums.pop_back();
            }
            host_.ShowNotice(Notice::ThreadFailed, QStringLiteral("DownPicFunc"));
            album.pooled = false;
            album.counts.failed = album.poolRows; // none of them was fetched
            album.ended = true;
        }
    };
    // Albums are told in their order: why they came short, their end.
    const auto tell = [&](AlbumRun &album) {
        for (const AlbumNote &note : album.notes) {
            RequestLog::Instance().AddNote(AlbumNoteText(note));
            Tally([&note](DownloadTally &tally) { tally.Note(note); });
        }
        if (album.pooled) {
            // The counts the host last heard are this album's.
            host_.DownloadCounted(Tally([&](DownloadTally &tally) { tally.AlbumStarted(album.n, albums); }));
            host_.WorkerPoolEnded(album.elapsedSec, album.poolRows, album.poolVideos);
        }
        EndAlbum(album.n, album.counts, album.rows, album.cancelled, album.locked);
    };
    // Handles what the listings and the pool told; false when nothing was.
    const auto handle = [&](std::unique_lock<std::mutex> &lock) {
        bool any = false;
        while (!flow.listed.empty() || !flow.poolEnds.empty()) {
            any = true;
            if (!flow.listed.empty()) {
                const int n = flow.listed.front();
                flow.listed.pop_front();
                lock.unlock();
                listed(*runs[std::size_t(n)]);
                lock.lock();
            } else {
                const Flow::PoolEnd end = flow.poolEnds.front();
                flow.poolEnds.pop_front();
                lock.unlock();
                downloaded(*runs[std::size_t(end.n)], end.counts, end.elapsedSec);
                lock.lock();
            }
        }
        return any;
    };
    const auto tellEnded = [&] {
        while (nextToTell < nextToList && runs[std::size_t(nextToTell)]->ended) {
            tell(*runs[std::size_t(nextToTell)]);
            nameOldest(++nextToTell);
        }
    };

    nameOldest(0);
    while (nextToTell < albums) {
        // Read ahead: a few lists at once, a bounded number of albums ahead.
        while (!DownloadStopAsked() && nextToList < albums && listing < listsAtOnce
               && nextToList < nextToTell + kAlbumsAhead) {
            startListing(*runs[std::size_t(nextToList++)]);
            ++listing;
        }
        if (DownloadStopAsked() && nextToTell >= nextToList)
            break;
        {
            std::unique_lock lock(flow.mutex);
            if (!handle(lock)) {
                // A stop request is looked at now and then.
                flow.changed.wait_for(lock, std::chrono::milliseconds(50),
                                      [&] { return !flow.listed.empty() || !flow.poolEnds.empty(); });
                handle(lock);
            }
        }
        tellEnded();
        if (DownloadStopAsked())
            break;
    }
    // After a stop: the lists being read end at their reader's next look
    // at the flag, the running transfers end, and the albums left undone
    // end with what they have.
    while (listing > 0) {
        std::unique_lock lock(flow.mutex);
        flow.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return !flow.listed.empty(); });
        handle(lock);
    }
    pool.Wait();
    {
        std::unique_lock lock(flow.mutex);
        handle(lock);
    }
    tellEnded();
    return total;
}

qint64 CKestrelDlg::PageBudgetMs(const DownloadSettings &settings)
{
    return PictureRetryPolicy(PoolSettingsFrom(settings)).budgetMs;
}

void CKestrelDlg::KeepAlbum(const DownloadJob &job, int index, std::uint16_t keep, ResumeRecord &record)
{
    // After the order fix: a picture's own time wins over its place.
    if (keep & KEEP_SHOT_TIMES)
        ApplyShotTimes(job, record);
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
        WriteAlbumInfo(facts, job, record);
    }
}

void CKestrelDlg::ReadAlbumPictures(const DownloadRun &run, AlbumRun &album)
{
    const ReaderPair &pair = *run.pair;
    const int index = album.index;
    const int n = album.n;
    album.job.reset(run.root, run.chosenRoot);
    AlbumHost host(*this, album);
    const auto note = [&](bool incomplete, const WhyEmpty &reason) {
        album.notes.append({Album(index).name, incomplete, reason});
    };
    // Pages of the picture list get the pictures' retries; one that still
    // fails leaves the album incomplete.
    const auto stopAsked = [this] { return DownloadStopAsked(); };
    ReadWatch watch(host, PageRetryPolicy(run.pool.retryPauseMs, PictureRetryPolicy(run.pool).budgetMs), stopAsked);
    pair.pictures(host, index);
    WhyEmpty lost = watch.FailedPage();
    int fallbacks = watch.FallbacksTaken();
    QList<SlowedHost> slowed = watch.SlowedPages();
    if (album.job.urls.isEmpty() && pair.picturesWhenNone && !DownloadStopAsked()) {
        // The site's second way to the same pictures: when it lists them
        // all, a page the first way lost is no loss.
        ReadWatch second(host, PageRetryPolicy(run.pool.retryPauseMs, PictureRetryPolicy(run.pool).budgetMs), stopAsked);
        pair.picturesWhenNone(host, index);
        if (!album.job.urls.isEmpty() || lost.kind == WhyEmpty::Unknown)
            lost = second.FailedPage();
        fallbacks += second.FallbacksTaken();
        slowed += second.SlowedPages();
    }
    if (!slowed.isEmpty())
        Tally([&slowed](DownloadTally &tally) { tally.PagesSlowed(slowed); });
    // An album whose list was still being read when a stop came is not
    // known whole.
    if (DownloadStopAsked()) {
        album.incomplete = true;
        return;
    }
    if (fallbacks > 0)
        Tally([fallbacks](DownloadTally &tally) { tally.FromFallback(fallbacks); });
    if (lost.kind != WhyEmpty::Unknown) {
        note(true, lost);
        album.incomplete = true;
        return;
    }
    if (album.job.urls.isEmpty()) {
        // An album whose pictures were all downloaded before lists nothing
        // new: that is no loss.
        bool listedAny;
        {
            std::lock_guard lock(countsMutex_);
            listedAny = tally_.AlbumListedAny(n);
        }
        // The album list's count tells an empty album from a page that changed.
        const WhyEmpty reason = watch.Reason(Album(index).picCount);
        if (!listedAny && reason.kind != WhyEmpty::Unknown)
            note(false, reason);
    }
}

} // namespace kestrel
