#include "app/album_flow.h"

#include "app/control_ids.h"
#include "app/status_texts.h"
#include "download/add_picture.h"
#include "download/post_process.h"
#include "download/saved_rows.h"
#include "web/request_log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace kestrel {

CKestrelDlg::AlbumFlow::AlbumFlow(CKestrelDlg &dlg, const DownloadRun &run)
        : dlg_(dlg), run_(run), albums_(int(run.chosen.size())), runs_(RunsOf(run.chosen)),
          listsAtOnce_(std::clamp(run.pool.threadCount, 1, kListsAtOnce)), pool_(run.pool, Callbacks())
{}

std::vector<std::unique_ptr<CKestrelDlg::AlbumRun>> CKestrelDlg::AlbumFlow::RunsOf(const QList<int> &chosen)
{
    std::vector<std::unique_ptr<AlbumRun>> runs;
    for (int n = 0; n < int(chosen.size()); ++n) {
        runs.push_back(std::make_unique<AlbumRun>());
        runs.back()->n = n;
        runs.back()->index = chosen[n];
    }
    return runs;
}

qint64 CKestrelDlg::AlbumFlow::Run()
{
    NameOldest(0);
    while (nextToTell_ < albums_) {
        ReadAhead();
        if (dlg_.DownloadStopAsked() && nextToTell_ >= nextToList_)
            break;
        WaitForNews();
        TellEnded();
        if (dlg_.DownloadStopAsked())
            break;
    }
    WindDown();
    return total_;
}

// --- What the pool tells ---

FlowCallbacks CKestrelDlg::AlbumFlow::Callbacks()
{
    FlowCallbacks callbacks;
    callbacks.progress = [this](int done, int total, int failed) { Progress(done, total, failed); };
    callbacks.counted = [this](int poolNumber, const PictureCounts &counts, int total) {
        Counted(poolNumber, counts, total);
    };
    callbacks.pictureLost = [this](int, int, const QString &url, const FetchResult &result) {
        PictureLost(url, result);
    };
    callbacks.fileNotWritten = [this](int, int, const QString &file, FileFault fault) { FileNotWritten(file, fault); };
    callbacks.albumEnded = [this](int poolNumber, DownloadJob &, const PictureCounts &counts, int elapsedSec) {
        PoolAlbumEnded(poolNumber, counts, elapsedSec);
    };
    return callbacks;
}

void CKestrelDlg::AlbumFlow::Progress(int done, int total, int failed)
{
    shownEnded_ = done;
    shownTotal_ = total;
    if (!GlobalStopRequested())
        failedBeforeStop_ = failed;
    dlg_.host_.StatusChanged(
        {EnginePhase::PicturesDone, done + keptSoFar_, total + keptSoFar_, std::min(failed, failedBeforeStop_.load())});
}

void CKestrelDlg::AlbumFlow::Counted(int poolNumber, const PictureCounts &counts, int total)
{
    const int n = AlbumOf(poolNumber);
    // Pictures that fail once a stop was asked for were cancelled, not
    // lost: the failures counted before it are kept apart.
    if (!GlobalStopRequested())
        runs_[std::size_t(n)]->failedBeforeStop = counts.failed;
    PictureCounts shown = counts;
    shown.failed = std::min(counts.failed, runs_[std::size_t(n)]->failedBeforeStop.load());
    dlg_.CountAlbum(n, shown, total);
}

void CKestrelDlg::AlbumFlow::PictureLost(const QString &url, const FetchResult &result)
{
    // Files that could not be written are told by their folder.
    if (result.fault == TransferFault::File || GlobalStopRequested())
        return;
    const WhyEmpty reason = PictureLossReason(url, result);
    dlg_.Tally([&reason](DownloadTally &tally) { tally.PictureLost(reason); });
}

void CKestrelDlg::AlbumFlow::FileNotWritten(const QString &file, FileFault fault)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    dlg_.Tally([fault, &folder](DownloadTally &tally) { tally.NotWritten(fault, folder); });
}

void CKestrelDlg::AlbumFlow::PoolAlbumEnded(int poolNumber, const PictureCounts &counts, int elapsedSec)
{
    const int n = AlbumOf(poolNumber);
    {
        std::lock_guard lock(mutex_);
        poolEnds_.push_back({n, counts, elapsedSec});
    }
    changed_.notify_all();
}

int CKestrelDlg::AlbumFlow::AlbumOf(int poolNumber)
{
    std::lock_guard lock(mutex_);
    return poolAlbums_.at(std::size_t(poolNumber));
}

// --- The read-ahead ---

void CKestrelDlg::AlbumFlow::ReadAhead()
{
    // A few lists at once, a bounded number of albums ahead.
    while (!dlg_.DownloadStopAsked() && nextToList_ < albums_ && listing_ < listsAtOnce_
           && nextToList_ < nextToTell_ + kAlbumsAhead) {
        StartListing(*runs_[std::size_t(nextToList_++)]);
        ++listing_;
    }
}

void CKestrelDlg::AlbumFlow::StartListing(AlbumRun &album)
{
    const auto read = [this, &album] {
        dlg_.ReadAlbumPictures(run_, album);
        {
            std::lock_guard lock(mutex_);
            listed_.push_back(album.n);
        }
        changed_.notify_all();
    };
    try {
        album.listing = std::thread(read);
    } catch (const std::system_error &) {
        read(); // no thread to spare: this list is read here, before the next
    }
}

// --- An album listed ---

// The album's listing has ended: its rows go to the pool, or into its list
// file, or it ends at once.
void CKestrelDlg::AlbumFlow::Listed(AlbumRun &album)
{
    if (album.listing.joinable())
        album.listing.join();
    --listing_;
    album.folder = album.job.saveFolder;
    if (album.n == dlg_.oldestAlbum_.load()) {
        std::lock_guard lock(dlg_.fieldsMutex_);
        dlg_.downloadFolder_ = album.folder;
    }
    ReadRecord(album);
    const int rows = int(album.job.urls.size());
    if (rows == 0 || dlg_.DownloadStopAsked()) {
        EndUnfetched(album, rows);
        return;
    }
    total_ += rows;
    album.rows = rows;
    // The switches are read again for each album: the menu may change them.
    if (dlg_.downloadNaming_.switches & SWITCH_LIST_ONLY)
        WriteList(album);
    else
        HandOn(album);
}

// What the album folder holds from before: a listing that ended at the
// picture remembered did not reach those pictures, and the rows the record
// holds are not fetched again.
void CKestrelDlg::AlbumFlow::ReadRecord(AlbumRun &album)
{
    album.record = std::make_shared<ResumeRecord>(album.job.saveFolder, album.job.albumFolder);
    std::lock_guard lock(dlg_.countsMutex_);
    if (dlg_.tally_.AlbumEndedAtRemembered(album.n))
        dlg_.tally_.Kept(album.n, SavedBeyondListing(album.job, *album.record));
}

// Listed but stopped before a picture was fetched; or nothing at all after
// the reader asked for a password or a login.
void CKestrelDlg::AlbumFlow::EndUnfetched(AlbumRun &album, int rows)
{
    const bool stopped = dlg_.DownloadStopAsked();
    album.cancelled = stopped ? rows : 0;
    album.locked = !stopped && rows == 0 && album.asked.load();
    album.ended = true;
}

void CKestrelDlg::AlbumFlow::WriteList(AlbumRun &album)
{
    const QString listFile = AlbumFilePath(album.job, dlg_.Album(album.index).name, QStringLiteral(".lst"));
    const bool written = ExportThunderList(album.job, listFile);
    dlg_.Tally([&listFile, written](DownloadTally &tally) { tally.ListWritten(listFile, written); });
    album.rows = 0;
    album.ended = true;
}

// The rows not there from before go to the pool, to be finished as their
// files are written.
void CKestrelDlg::AlbumFlow::HandOn(AlbumRun &album)
{
    const std::uint16_t keep = dlg_.downloadKeep_;
    RowsToFetch toFetch = SplitSavedRows(album.job, *album.record, keep & KEEP_REDOWNLOAD);
    album.kept = toFetch.kept;
    album.poolRows = int(toFetch.job.urls.size());
    album.poolVideos = int(std::count_if(toFetch.job.facts.cbegin(), toFetch.job.facts.cend(),
                                         [](const RowFacts &facts) { return facts.video; }));
    keptSoFar_ += toFetch.kept;
    const int kept = toFetch.kept;
    dlg_.Tally([&album, kept](DownloadTally &tally) { tally.Kept(album.n, kept); });
    if (album.poolRows == 0) {
        // Every picture is there from before.
        dlg_.host_.StatusChanged({EnginePhase::PicturesDone, shownEnded_ + keptSoFar_, shownTotal_ + keptSoFar_, 0});
        Downloaded(album, {}, 0);
        return;
    }
    FinishSteps steps;
    steps.embedInfo = keep & KEEP_EMBED_INFO;
    steps.shotTime = keep & KEEP_SHOT_TIMES;
    steps.infoNotWritten = [this](const QString &reason) {
        dlg_.Tally([&reason](DownloadTally &tally) { tally.InfoNotWritten(reason); });
    };
    RowFetch fetch = KeepingFetch(toFetch, album.record, steps);
    AddToPool(album, std::move(toFetch.job), std::move(fetch));
}

void CKestrelDlg::AlbumFlow::AddToPool(AlbumRun &album, DownloadJob job, RowFetch fetch)
{
    {
        std::lock_guard lock(mutex_);
        poolAlbums_.push_back(album.n);
    }
    album.pooled = true;
    if (album.n == dlg_.oldestAlbum_.load())
        dlg_.host_.StatusChanged({EnginePhase::PicturesStarted});
    if (pool_.Add(std::move(job), std::move(fetch)) >= 0)
        return;
    {
        std::lock_guard lock(mutex_);
        poolAlbums_.pop_back();
    }
    dlg_.host_.ShowNotice(Notice::ThreadFailed, QStringLiteral("DownPicFunc"));
    album.pooled = false;
    album.counts.failed = album.poolRows; // none of them was fetched
    album.ended = true;
}

// --- An album downloaded ---

// Every row of the album has ended (or, with `pooled` false, none had to be
// fetched): its files are finished at once.
void CKestrelDlg::AlbumFlow::Downloaded(AlbumRun &album, PictureCounts counts, int elapsedSec)
{
    if (dlg_.DownloadStopAsked()) {
        counts.failed = std::min(counts.failed, album.failedBeforeStop.load());
        album.cancelled = std::max(0, album.poolRows - counts.Ended());
    }
    album.counts = counts;
    album.elapsedSec = elapsedSec;
    album.ended = true;
    dlg_.CountAlbum(album.n, counts, album.poolRows + album.kept);
    if (run_.pool.pacer)
        dlg_.Tally([this](DownloadTally &tally) { tally.HostsSlowed(run_.pool.pacer->Slowed()); });
    FinishFiles(album, counts);
}

// "pic.zel", the format and order fixes, the record and the album's
// information; then what the album held goes.
void CKestrelDlg::AlbumFlow::FinishFiles(AlbumRun &album, const PictureCounts &counts)
{
    DownloadJob &job = album.job;
    bool listingFailed;
    {
        std::lock_guard lock(dlg_.countsMutex_);
        listingFailed = dlg_.tally_.AlbumListingFailed(album.n);
    }
    // The memory of the newest picture marks an album fetched whole: an
    // album with a lost picture is read whole again next time.
    if (!dlg_.DownloadStopAsked() && counts.failed == 0 && !listingFailed && !album.incomplete)
        WriteLastFirstUrl(job.urls.first(), job);
    const std::uint16_t switches = dlg_.downloadNaming_.switches;
    const QStringList named = job.paths;
    if (switches & SWITCH_FIX_FORMATS)
        FixFormats(job);
    RecordRenamedRows(job, named, *album.record);
    if (switches & SWITCH_FIX_ORDER)
        FixOrder(job);
    dlg_.KeepAlbum(job, album.index, dlg_.downloadKeep_, *album.record);
    album.job = DownloadJob(); // what it held is no longer needed
    album.record.reset();
}

// --- The albums told in their order ---

// The oldest album not done with is the one the status names.
void CKestrelDlg::AlbumFlow::NameOldest(int n)
{
    dlg_.oldestAlbum_ = n;
    if (n >= albums_ || dlg_.DownloadStopAsked())
        return;
    const int albums = albums_;
    dlg_.host_.StatusChanged({EnginePhase::AlbumStarted, n + 1, albums});
    dlg_.host_.DownloadCounted(dlg_.Tally([n, albums](DownloadTally &tally) { tally.AlbumStarted(n, albums); }));
    const AlbumRun &oldest = *runs_[std::size_t(n)];
    if (oldest.pooled)
        dlg_.host_.StatusChanged({EnginePhase::PicturesStarted});
    if (!oldest.folder.isEmpty()) {
        std::lock_guard lock(dlg_.fieldsMutex_);
        dlg_.downloadFolder_ = oldest.folder;
    }
}

// Why the album came short, its end.
void CKestrelDlg::AlbumFlow::Tell(AlbumRun &album)
{
    for (const AlbumNote &note : album.notes) {
        RequestLog::Instance().AddNote(AlbumNoteText(note));
        dlg_.Tally([&note](DownloadTally &tally) { tally.Note(note); });
    }
    if (album.pooled) {
        // The counts the host last heard are this album's.
        const int albums = albums_;
        dlg_.host_.DownloadCounted(
            dlg_.Tally([&album, albums](DownloadTally &tally) { tally.AlbumStarted(album.n, albums); }));
        dlg_.host_.WorkerPoolEnded(album.elapsedSec, album.poolRows, album.poolVideos);
    }
    dlg_.EndAlbum(album.n, album.counts, album.rows, album.cancelled, album.locked);
}

void CKestrelDlg::AlbumFlow::TellEnded()
{
    while (nextToTell_ < nextToList_ && runs_[std::size_t(nextToTell_)]->ended) {
        Tell(*runs_[std::size_t(nextToTell_)]);
        NameOldest(++nextToTell_);
    }
}

// --- The wait loop ---

bool CKestrelDlg::AlbumFlow::HandleNews(std::unique_lock<std::mutex> &lock)
{
    bool any = false;
    while (!listed_.empty() || !poolEnds_.empty()) {
        any = true;
        if (!listed_.empty()) {
            const int n = listed_.front();
            listed_.pop_front();
            lock.unlock();
            Listed(*runs_[std::size_t(n)]);
            lock.lock();
        } else {
            const PoolEnd end = poolEnds_.front();
            poolEnds_.pop_front();
            lock.unlock();
            Downloaded(*runs_[std::size_t(end.n)], end.counts, end.elapsedSec);
            lock.lock();
        }
    }
    return any;
}

void CKestrelDlg::AlbumFlow::WaitForNews()
{
    std::unique_lock lock(mutex_);
    if (HandleNews(lock))
        return;
    changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return !listed_.empty() || !poolEnds_.empty(); });
    HandleNews(lock);
}

// After a stop: the lists being read end at their reader's next look at the
// flag, the running transfers end, and the albums left undone end with what
// they have.
void CKestrelDlg::AlbumFlow::WindDown()
{
    while (listing_ > 0) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return !listed_.empty(); });
        HandleNews(lock);
    }
    pool_.Wait();
    {
        std::unique_lock lock(mutex_);
        HandleNews(lock);
    }
    TellEnded();
}

} // namespace kestrel
