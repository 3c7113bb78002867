// One download: its save root, its pool's settings and the albums chosen,
// the album flow (album_flow.cpp) run on them, and its end; the reading of
// one album's picture list, and the finishing of its files.
#include "app/album_flow.h"
#include "app/control_ids.h"
#include "app/kestrel_dlg.h"
#include "app/status_texts.h"
#include "download/add_picture.h"
#include "download/album_info.h"
#include "download/download_pool.h"
#include "download/post_process.h"
#include "download/resume_record.h"
#include "download/shot_times.h"
#include "sites/reader_kit.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/text_misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <mutex>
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
    case TransferFault::Status: reason.kind = WhyEmpty::Refused; break;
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
    run.pool = DownloadPoolSettings();
    ChooseAlbums(run);
    const bool hasReader = PickPictureReaders(run, kind);

    qint64 total = 0;
    if (hasReader && !DownloadStopAsked()) {
        // The bytes, the speed and the time left, about once a second.
        Ticker ticker([this] { ReportRate(); }, kRateTickMs);
        total = AlbumFlow(*this, run).Run();
    }
    // The folders held open for the download are let go: a save folder on a
    // removable disk can be unmounted once the download has ended.
    job_.albumFolder.reset();
    job_.rootFolder.reset();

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

PoolSettings CKestrelDlg::DownloadPoolSettings()
{
    PoolSettings pool = PoolSettingsFrom(downloadSettings_);
    pool.retryPauseMs = retryPauseMs_.load();
    // One pace per host for the whole download: what a host allows is
    // learned once, not again for each album.
    pool.pacer = std::make_shared<HostPacer>(PoolPaceRules(pool));
    meter_.Reset();
    pool.received = [this](qint64 bytes) { meter_.Add(bytes); };
    return pool;
}

void CKestrelDlg::ChooseAlbums(DownloadRun &run)
{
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
}

bool CKestrelDlg::PickPictureReaders(DownloadRun &run, int kind)
{
    const bool known = kind >= 0 && kind < kSiteKindCount;
    run.pair = known ? readers_.Find(kind, subKind_.load()) : nullptr;
    const bool hasReader = run.pair && run.pair->pictures;
    if (!run.chosen.isEmpty() && !known)
        host_.ShowNotice(Notice::WrongListType);
    else if (!run.chosen.isEmpty() && !hasReader && !readers_.HasSite(kind))
        host_.ShowNotice(Notice::Unsupported);
    return hasReader;
}

void CKestrelDlg::ReportRate()
{
    const qint64 bytes = meter_.Bytes();
    const qint64 perSecond = meter_.PerSecond(TransferMeter::Clock::now());
    const DownloadProgress progress = Tally([bytes, perSecond](DownloadTally &tally) { tally.Rate(bytes, perSecond); });
    if (progress.album > 0 && !progress.ended)
        host_.DownloadCounted(progress);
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
        ReadWatch second(host, PageRetryPolicy(run.pool.retryPauseMs, PictureRetryPolicy(run.pool).budgetMs),
                         stopAsked);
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
