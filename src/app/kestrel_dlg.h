// The engine behind the main window: it owns the album list, the settings,
// the stop flags and the download job, runs the commands, and drives list
// fetches and downloads on threads of their own. It reaches the window only
// through a DialogHost, so it runs the same under the Qt window, the console
// front end and the tests.
#pragma once

#include "app/album_list.h"
#include "app/dialog_host.h"
#include "app/download_tally.h"
#include "app/transfer_meter.h"
#include "download/add_picture.h"
#include "download/download_job.h"
#include "download/download_pool.h"
#include "download/keep_settings.h"
#include "download/saved_rows.h"
#include "download/settings.h"
#include "sites/reader_contract.h"
#include "sites/reader_table.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel {

// The state of the grid's rebuild for the other view (PreviewFunc).
enum PreviewState { PREVIEW_IDLE = 0, PREVIEW_RUNNING = 1, PREVIEW_STOP = 2 };

// The option switch a menu command toggles; 0 for a command that is none.
std::uint16_t SwitchOfCommand(int command);
// The keep switch (KeepSwitch) a menu command toggles; 0 for none.
std::uint16_t KeepSwitchOfCommand(int command);
// True for a menu command that toggles a switch of either kind.
bool IsSwitchCommand(int command);

// The site an owner text belongs to with site `selected` chosen: the one
// its address names; for a bare number, when the selected site takes no
// bare owner, the site that takes bare numbers; -1 when the text does not
// tell.
int SiteOfOwner(const QString &owner, int selected);

// Why a picture at `url` was lost, from its last try, as a list's reasons
// are told.
WhyEmpty PictureLossReason(const QString &url, const FetchResult &result);

class CKestrelDlg : public ReaderHost {
public:
    explicit CKestrelDlg(DialogHost &host);
    ~CKestrelDlg() override;
    CKestrelDlg(const CKestrelDlg &) = delete;
    CKestrelDlg &operator=(const CKestrelDlg &) = delete;

    // Start-up, without drawing: program and save folders, the input text,
    // settings and histories. The input text is `startText` (an address the
    // program was started with) or else the clipboard's. Then StartupFunc
    // fills the site selector, selects the site the input names and makes
    // the engine ready.
    void Initialize(const QString &startText = QString());
    void StartupFunc();
    bool IsReady() const { return ready_.load(); }

    // Commands of the window.
    void OnGetList();                               // "获取相册" / "终止获取"
    void OnDownload();                              // "下载" / "终止下载"
    void OnSaveFolderChosen(const QString &folder); // "设置" after the folder browser
    void OnOpenFolder();                            // "打开"
    void OnFilesDropped(const QStringList &paths);
    void OnSiteChanged(int kind);
    void OnInputEdited(); // site recognition
    void OnInputSelected(const QString &entry);
    void OnPreviewToggled(bool thumbnails); // "预览图"
    void OnSelectAll(bool select);          // "全选"
    void OnMenuCommand(int command);
    bool IsMenuItemChecked(int command) const;
    bool IsMenuItemEnabled(int command) const;
    QString LoginAddress(int command) const; // start page of a login menu item

    // The four state routines.
    void FetchStarts();
    void FetchEnds();
    void DownloadStarts();
    void DownloadEnds();

    // Thread bodies.
    void GetListFunc();
    void DownAlbumFunc();
    void PreviewFunc();

    // Waits until no list fetch, download or view rebuild runs.
    void WaitIdle();
    // Asks a running list fetch and download to stop, as their buttons do
    // while they run; starts nothing. Safe from any thread.
    void RequestStop();

    // Settings of a site kind, and the block they live in.
    DownloadSettings &Download(int kind) { return settings_.download[kind]; }
    NamingRules &Naming(int kind) { return settings_.naming[kind]; }
    SettingsBlock &Settings() { return settings_; }
    // The keep switches of a site kind (KeepSwitch bits), saved apart.
    std::uint16_t &Keep(int kind) { return keep_[std::size_t(kind)]; }
    void SaveKeepSettings();
    // Changes for the coming downloads only: they go into each download's
    // own copy of its site's settings and never into soft.dat.
    struct RunOverrides {
        int threads = 0;            // transfers at once, when above 0
        std::uint16_t switches = 0; // option switches turned on
        std::uint16_t keep = 0;     // keep switches turned on
    };
    void SetRunOverrides(const RunOverrides &overrides) { runOverrides_ = overrides; }
    void SaveSettings();
    bool PushInputHistory(const QString &text);
    bool PushSaveHistory(const QString &text);

    int SiteKind() const { return siteKind_.load(); }
    int SubKind() const { return subKind_.load(); }
    // The site kind of the album list: the site selector may show another
    // site for the next fetch, the list's download keeps its own readers.
    int ListKind() const { return listKind_.load(); }
    bool Thumbnails() const { return preview_.load(); }
    int PreviewState() const { return previewState_.load(); }
    int ChosenCount() const { return chosenCount_.load(); }
    // Pictures the last download handed to the workers or to list files.
    qint64 LastDownloadTotal() const { return lastTotal_.load(); }
    // How the pictures of the last (or the running) download ended, and
    // whether it ended on a stop request.
    PictureCounts LastDownloadCounts() const;
    // Where the last (or the running) download stands, with what the
    // counts leave out: pictures cancelled by a stop, albums held back by
    // a password or login question.
    DownloadProgress LastDownloadProgress() const;
    bool LastDownloadStopped() const { return lastStopped_.load(); }
    // How the last list fetch ended: its count, and why it found nothing
    // or maybe not all.
    ListOutcome LastListOutcome() const;
    // Albums of the last download whose picture list could not be read
    // whole, by name; and each album that ended incomplete or with
    // nothing, with the reason.
    QStringList IncompleteAlbums() const;
    QList<AlbumNote> AlbumNotes() const;
    // The first pause before a failed picture is tried again (each further
    // pause doubles); the stop request ends a pause at once.
    void SetRetryPause(int firstPauseMs) { retryPauseMs_ = firstPauseMs; }
    QString ProgramFolderPath() const { return programFolder_; }
    // "Kestrel" in the user's documents folder: the save folder until one
    // is chosen.
    QString DefaultSaveFolder() const { return defaultSaveFolder_; }
    DownloadJob &Job() { return job_; }
    ReaderTable &Readers() { return readers_; }
    DialogHost &Host() { return host_; }

    // The albums chosen in the grid, by list index.
    QList<int> ChosenAlbums();

    // ReaderHost
    void AddAlbum(const ST_PERLISTRECORD &album) override;
    int AlbumCount() const override;
    ST_PERLISTRECORD Album(int index) const override;
    void AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex) override;
    void AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                  const PictureFacts &facts) override;
    int ListStopFlag() const override { return listStop_.load(); }
    int DownloadStopFlag() const override { return downStop_.load(); }
    QString OwnerName() const override;
    void SetOwnerName(const QString &text) override;
    QString SubFolderName() const override;
    void SetSubFolderName(const QString &text) override;
    QString OwnerId() const override;
    void SetOwnerId(const QString &text) override;
    QString CurrentAlbum() const override;
    void SetCurrentAlbum(const QString &text) override;
    QString InputText() const override;
    int ShowMessage(const QString &text, const QString &title = QString(), int buttons = BOX_OK) override;
    int SendLogin(const QString &url) override;
    void RenameAlbum(int index, const QString &name) override;
    bool NamesFromDescriptions() const override
    {
        const int kind = listKind_.load();
        return kind < 0 || kind >= kSiteKindCount || settings_.naming[kind].nameSource == 0;
    }

private:
    class ListStepsOf;
    // One chosen album of a download on its way, and the albums of one
    // download as they flow through their listings and the pool
    // (album_flow.h); what an album's picture reader talks to while it
    // lists it (download_driver.cpp).
    struct AlbumRun;
    class AlbumFlow;
    class AlbumHost;
    // What every album of one download shares.
    struct DownloadRun {
        QString root;                     // the save root
        QString chosenRoot;               // the save folder the user chose, above it
        QList<int> chosen;                // the chosen albums, by list index
        const ReaderPair *pair = nullptr; // the list's readers
        PoolSettings pool;
    };
    // Checks and makes the save root of a download; "" (after telling the
    // user why, with that notice and its detail in `refused`) when there is
    // none. `chosen` is the folder the user chose.
    QString PrepareSaveRoot(QString *chosen, EngineStatus *refused);
    // The pool's settings for a download: the site's, with one pace per host
    // and the bytes going to the meter (reset for it).
    PoolSettings DownloadPoolSettings();
    // The chosen albums (at most 65535) into `run`, and the tally started
    // on them.
    void ChooseAlbums(DownloadRun &run);
    // The picture readers of list kind `kind` into `run`; false when there
    // are none (with albums chosen, a list of no known site or of a site
    // without readers is told to the user).
    bool PickPictureReaders(DownloadRun &run, int kind);
    // Tells the hosts the bytes received, the speed and the time left.
    void ReportRate();
    // Lets the picture readers list the album of `album` into its own job
    // and keeps why it came short (on a thread of its own).
    void ReadAlbumPictures(const DownloadRun &run, AlbumRun &album);
    // Adds one row to `job` by the download's naming rules; the memory of
    // the album's newest picture in `lastFirst`.
    AddPictureResult AddRow(DownloadJob &job, QString &lastFirst, int albumIndex, const QString &url,
                            const QString &description, const QString &headers, const PictureFacts &facts);
    // After an album's pictures ended: the record follows the format fix,
    // the file times and the album's information file are written.
    void KeepAlbum(const DownloadJob &job, int index, std::uint16_t switches, ResumeRecord &record);
    // How long one page may take, its tries and pauses together: as long as
    // one picture of the site with these settings.
    static qint64 PageBudgetMs(const DownloadSettings &settings);
    bool DownloadStopAsked() const { return downStop_.load() == DOWN_STOP; }
    // Before a list fetch: the view rebuild stopped, the grid and the album
    // list emptied, the site of the owner typed chosen.
    void ClearForList();
    void RunListReaders(const QString &typed);
    // Keeps and tells how a list fetch ended, and ends it.
    void ListFetchEnded(const ListOutcome &outcome);
    // Calls the list reader of the current site and `subKind`; false (after
    // telling the user) when this build has none.
    bool CallListReader(int subKind, const QString &owner);
    void ClearAlbums();
    void StartThread(std::thread &slot, void (CKestrelDlg::*body)());
    void ToggleSwitch(std::uint16_t bit);
    void ToggleKeep(std::uint16_t bit);

    DialogHost &host_;
    ReaderTable readers_;
    SettingsBlock settings_{};
    KeepSwitches keep_{};
    QString programFolder_;
    QString defaultSaveFolder_;

    AlbumList albums_;

    mutable std::mutex fieldsMutex_;
    QString ownerName_, subFolderName_, ownerId_, currentAlbum_, lastFirstUrl_;
    QString downloadFolder_; // the folder of the album the download names
    QString listOwner_;      // the input text the album list was fetched for
    ListOutcome lastListOutcome_;

    std::atomic<bool> ready_{false};
    std::atomic<int> listStop_{LIST_IDLE};
    std::atomic<int> downStop_{DOWN_IDLE};
    std::atomic<bool> preview_{false};
    std::atomic<int> previewState_{PREVIEW_IDLE};
    std::atomic<int> siteKind_{0};
    std::atomic<int> subKind_{SUB_UNSET};
    std::atomic<int> listKind_{0};
    std::atomic<int> chosenCount_{0};
    std::atomic<qint64> lastTotal_{0};
    std::atomic<bool> lastStopped_{false};
    // The site's settings as they were when the download started: the menu
    // and the dialogs may change the live ones meanwhile.
    DownloadSettings downloadSettings_{};
    NamingRules downloadNaming_{};
    std::uint16_t downloadKeep_ = 0;
    RunOverrides runOverrides_{};
    std::atomic<int> retryPauseMs_{1000};
    std::atomic<qint64> listPageBudgetMs_{0}; // of the list read under way

    // Counts of the running download. The download thread and the pool's
    // threads write them; anyone may read them.
    mutable std::mutex countsMutex_;
    DownloadTally tally_;
    TransferMeter meter_; // the bytes of the download under way
    // The oldest album of the running download not yet done with: the one
    // the status names.
    std::atomic<int> oldestAlbum_{0};
    // One question of a reader at a time: lists are read side by side.
    std::mutex questionMutex_;
    // Changes the tally under its lock; returns where the download stands.
    template <class F>
    DownloadProgress Tally(F change);
    // The workers' counts of album `n` so far, told to the host.
    void CountAlbum(int n, const PictureCounts &poolCounts, int albumTotal);
    // Album `n` is done with (see DownloadTally::AlbumEnded).
    void EndAlbum(int n, const PictureCounts &poolCounts, int poolTotal, int cancelled, bool locked);

    DownloadJob job_;
    std::thread listThread_, downloadThread_, previewThread_;
};

template <class F>
DownloadProgress CKestrelDlg::Tally(F change)
{
    std::lock_guard lock(countsMutex_);
    change(tally_);
    return tally_.Progress();
}

} // namespace kestrel
