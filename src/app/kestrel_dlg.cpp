/*
 * Turns the window's commands into list fetches, downloads and grid rebuilds, each on a thread of
 * its own with an atomic state flag. A command moves the flag from idle to running, takes the
 * values the work needs and starts the thread; giving the fetch or download command again asks
 * that run to stop. Readers hand results back through AddAlbum and AddMedia. Text fields are
 * shared under fieldsMutex_ and counts under countsMutex_. Menu switches are saved at once but
 * reach a download only through the copies taken at its start. Initialize must run before
 * StartupFunc, which opens the gate for fetches.
 */
#include "app/kestrel_dlg.h"

#include "app/album_rows.h"
#include "app/control_ids.h"
#include "app/status_texts.h"
#include "download/add_picture.h"
#include "download/download_pool.h"
#include "sites/site_descriptor.h"
#include "sites/site_hosts.h"
#include "sites/site_kind.h"
#include "web/program_folder.h"
#include "web/request_log.h"
#include "web/text_misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace kestrel {

// Each site kind keeps its settings in its own slot of the settings file.
static_assert(kSiteKindCount <= kSiteSlots, "every site needs a slot in the settings file");
// A reader's withheld entries reach the rows as they are.
static_assert(int(Withheld::VideoNotReady) == int(RowFacts::Withheld::VideoNotReady)
              && int(Withheld::NoVideoAddress) == int(RowFacts::Withheld::NoVideoAddress));

// The host is kept by reference, so it must outlive the engine and its threads.
CKestrelDlg::CKestrelDlg(DialogHost &host) : host_(host), readers_(ReaderTable::Default()) {}

CKestrelDlg::~CKestrelDlg()
{
    // Ask every running operation to end, then wait for it: threads of this
    // engine never outlive it.
    if (listStop_.load() != LIST_IDLE)
        listStop_ = LIST_STOP;
    if (downStop_.load() != DOWN_IDLE) {
        downStop_ = DOWN_STOP;
        RequestGlobalStop();
    }
    if (previewState_.load() != PREVIEW_IDLE)
        previewState_ = PREVIEW_STOP;
    // All flags are raised before the first join, so the threads wind down side by side and not
    // one after the other.
    WaitIdle();
}

void CKestrelDlg::WaitIdle()
{
    // A thread cannot join itself: std::thread::join would throw. When one of the three calls
    // this, its own slot is therefore passed over.
    for (std::thread *t : {&listThread_, &downloadThread_, &previewThread_}) {
        if (t->joinable() && t->get_id() != std::this_thread::get_id())
            t->join();
    }
}

void CKestrelDlg::RequestStop()
{
    // The exchange succeeds only from LIST_RUNNING, so a fetch that is idle stays idle and no
    // stale stop request waits for the next one. The local is needed because a failed exchange
    // overwrites the expected value.
    int list = LIST_RUNNING;
    listStop_.compare_exchange_strong(list, LIST_STOP);
    int down = downStop_.load();
    // Every state but idle and stop is turned into stop, DOWN_END_ALBUM included. A failed
    // exchange reloads `down`, so the loop ends by itself if the download finishes meanwhile.
    // Afterwards `down` is idle only when there was nothing to stop.
    while (down != DOWN_IDLE && down != DOWN_STOP && !downStop_.compare_exchange_weak(down, DOWN_STOP)) {}
    if (down != DOWN_IDLE)
        RequestGlobalStop();
}

void CKestrelDlg::StartThread(std::thread &slot, void (CKestrelDlg::*body)())
{
    if (slot.joinable())
        slot.join(); // the previous run has ended its work; collect it
    // Assigning to a std::thread that is still joinable ends the process, hence the join first.
    // Creating the thread can throw std::system_error; the callers catch it and put their state
    // flag back to idle.
    slot = std::thread([this, body] { (this->*body)(); });
}

// ---------------------------------------------------------------- start-up

void CKestrelDlg::Initialize(const QString &startText)
{
    QString input = startText.trimmed();
    if (input.isEmpty())
        input = host_.ClipboardText().trimmed();
    // Text of 200 characters or more, likely for a clipboard holding something else, is not put
    // into the input box; neither is empty text.
    if (input.size() >= 1 && input.size() <= 199)
        host_.SetControlText(IDC_INPUT, input);

    programFolder_ = ProgramFolder();
    // The request log of the last runs, beside the settings.
    RequestLog::Instance().SetFile(QDir(programFolder_).filePath(QStringLiteral("requests.log")));
    RequestLog::Instance().AddNote(QStringLiteral("---- ")
                                   + QCoreApplication::translate("RequestLog", "Kestrel 已启动"));

    // The program folder is a hidden data folder here, so pictures go to
    // the user's documents by default.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    // The trailing slash is added before the conversion, so it becomes native as well:
    // "/home/u/Documents" gives "/home/u/Documents/Kestrel/".
    defaultSaveFolder_ = QDir::toNativeSeparators(QDir(documents).filePath(QStringLiteral("Kestrel")) + u'/');
    host_.SetControlText(IDC_SAVE_PATH, defaultSaveFolder_);

    LoadSettings(settings_, programFolder_);
    keep_ = LoadKeepSwitches(programFolder_);
    // The remembered entries are emptied first, so that running this again does not list the
    // histories twice.
    host_.ClearRemembered(IDC_INPUT);
    host_.ClearRemembered(IDC_SAVE_PATH);
    for (const QString &entry : HistoryEntries(settings_.inputHistory))
        host_.AddRemembered(IDC_INPUT, entry);
    const QStringList saves = HistoryEntries(settings_.saveHistory);
    for (const QString &entry : saves)
        host_.AddRemembered(IDC_SAVE_PATH, entry);
    // Replaces the default folder set above when the history has a first entry; otherwise the
    // default stays in the box.
    if (!FixedText(settings_.saveHistory[0]).isEmpty())
        host_.SetControlText(IDC_SAVE_PATH, FixedText(settings_.saveHistory[0]));

    host_.SetChecked(IDC_PREVIEW, preview_.load());
    host_.ResetGrid(preview_.load());
}

void CKestrelDlg::StartupFunc()
{
    // The order matters. The names must be in the selector before a site is selected, and
    // OnInputEdited may then move the selection to the site named by the text that Initialize put
    // in the box. siteKind_ is read back after that, and ready_ comes last because OnGetList and
    // AddAlbum do nothing until it is set.
    host_.SetSiteNames(SiteNames());
    host_.SetCurrentSite(Sites().front()->kind); // the first site is selected at start-up
    OnInputEdited();
    siteKind_ = host_.CurrentSite();
    ready_ = true;
    host_.ShowControl(IDC_SPONSOR, true);
}

// ---------------------------------------------------------------- commands

namespace kestrel_dlg {

namespace {

// An empty folder stays empty: a separator added to it would turn "no folder" into the root. Both
// "/" and the native separator count as an ending, so none is doubled.
QString WithTrailingSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

} // namespace

} // namespace kestrel_dlg

// Starts a list fetch, or asks the running one to stop: the same button serves for both. Nothing
// happens before StartupFunc has finished.
void CKestrelDlg::OnGetList()
{
    if (!ready_.load())
        return;
    // Test and claim are one atomic step, so two calls cannot both start a fetch.
    int expected = LIST_IDLE;
    if (!listStop_.compare_exchange_strong(expected, LIST_RUNNING)) {
        listStop_ = LIST_STOP;
        return;
    }
    subKind_ = SUB_UNSET;
    siteKind_ = host_.CurrentSite();
    // Taken here, the thread that changes settings.
    const int kind = siteKind_.load();
    // A kind outside the settings array gets a budget of 0 instead of reading past its end.
    listPageBudgetMs_ = kind >= 0 && kind < kSiteKindCount ? PageBudgetMs(settings_.download[kind]) : 0;
    try {
        StartThread(listThread_, &CKestrelDlg::GetListFunc);
    } catch (const std::system_error &) {
        host_.ShowNotice(Notice::ThreadFailed, QStringLiteral("GetListFunc"));
        // No thread exists to reset the flag, so it is done here; otherwise the next press would
        // be taken for a stop request.
        listStop_ = LIST_IDLE;
    }
}

void CKestrelDlg::OnDownload()
{
    // Like OnGetList, claims the flag in one step; any state other than idle makes this press a
    // stop request.
    int expected = DOWN_IDLE;
    if (!downStop_.compare_exchange_strong(expected, DOWN_RUNNING)) {
        downStop_ = DOWN_STOP;
        RequestGlobalStop();
        return;
    }
    // A folder typed by hand is remembered once a download starts with it
    // and it exists (or could be made) and takes files.
    const QString typed = host_.ControlText(IDC_SAVE_PATH).trimmed();
    // mkpath also succeeds for a folder that already exists. A failure here only keeps the folder
    // out of the history; the download is still started.
    if (!typed.isEmpty() && QDir().mkpath(QDir::fromNativeSeparators(typed))
        && QFileInfo(QDir::fromNativeSeparators(typed)).isWritable())
        PushSaveHistory(kestrel_dlg::WithTrailingSeparator(QDir::toNativeSeparators(typed)));

    // Taken on this thread, the one that changes settings, before the
    // download thread starts. The list's own site: its readers and its
    // settings, whatever the selector shows now.
    const int kind = listKind_.load();
    downloadSettings_ = settings_.download[kind];
    downloadNaming_ = settings_.naming[kind];
    // The overrides change only this download's copies. A thread count replaces the site's when
    // above 0, while switches are merged with OR and so can be turned on but not off: saved bits 1
    // with override 4 give 5.
    if (runOverrides_.threads > 0)
        downloadSettings_.threadCount = std::uint16_t(runOverrides_.threads);
    downloadNaming_.switches |= runOverrides_.switches;
    downloadKeep_ = keep_[std::size_t(kind)] | runOverrides_.keep;
    try {
        StartThread(downloadThread_, &CKestrelDlg::DownAlbumFunc);
    } catch (const std::system_error &) {
        host_.ShowNotice(Notice::ThreadFailed, QStringLiteral("DownAlbumFunc"));
        downStop_ = DOWN_IDLE;
    }
}

void CKestrelDlg::OnSaveFolderChosen(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString path = kestrel_dlg::WithTrailingSeparator(QDir::toNativeSeparators(folder));
    host_.SetControlText(IDC_SAVE_PATH, path);
    PushSaveHistory(path);
}

void CKestrelDlg::OnOpenFolder()
{
    // While pictures download, the button opens the folder of the album in progress and not the
    // save root. The path is copied under the lock and the host called after its release, so a
    // slow host call does not hold up the threads that need the fields.
    if (PicturesDownloading()) {
        QString folder;
        {
            std::lock_guard lock(fieldsMutex_);
            folder = downloadFolder_;
        }
        host_.OpenFolder(folder);
        return;
    }
    // Otherwise the folder in the box is opened, and an empty box or a path that is no directory
    // gets a notice.
    const QString folder = host_.ControlText(IDC_SAVE_PATH).trimmed();
    if (folder.isEmpty())
        host_.ShowNotice(Notice::NoSaveFolder);
    else if (!QFileInfo(QDir::fromNativeSeparators(folder)).isDir())
        host_.ShowNotice(Notice::NoSuchFolder, folder);
    else
        host_.OpenFolder(folder);
}

void CKestrelDlg::OnFilesDropped(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Just the first dropped path counts. The choice is made from the text alone: a dot after the
    // last separator means a file, whose folder is used. With "\" as separator, "C:\pics\a.jpg"
    // gives "C:\pics\" and "C:\pics\set" gives "C:\pics\set\".
    QString path = QDir::toNativeSeparators(paths.first());
    const qsizetype lastSep = path.lastIndexOf(QDir::separator());
    const qsizetype lastDot = path.lastIndexOf(u'.');
    if (lastSep >= 0 && lastSep < lastDot)
        path.truncate(lastSep);
    path = kestrel_dlg::WithTrailingSeparator(path);
    // A file directly under "/" is cut at position 0 and leaves nothing, so the current folder is
    // kept.
    if (path.isEmpty())
        return;
    host_.SetControlText(IDC_SAVE_PATH, path);
    PushSaveHistory(path);
}

void CKestrelDlg::OnSiteChanged(int kind)
{
    if (kind < 0 || kind >= kSiteKindCount)
        return;
    siteKind_ = kind;
    host_.ShowControl(IDC_SPONSOR, true);
}

int SiteOfOwner(const QString &owner, int selected)
{
    // An address that names its site wins over the selection, whatever is selected.
    if (const int named = RecognizeSite(owner); named >= 0)
        return named;
    // A bare number goes to the site that takes bare owners, unless the
    // selected one takes them itself.
    const QString bare = owner.trimmed();
    const SiteDescriptor *site = FindSite(selected);
    const bool number = !bare.isEmpty() && std::all_of(bare.begin(), bare.end(), [](QChar c) { return c.isDigit(); });
    // -1 tells the caller to leave the selection alone: either the text is no plain number, or the
    // selected site can take it. For "12345" with a site selected that takes no bare owner, the
    // loop below returns the first site that does.
    if (!number || (site && site->takesBareOwner))
        return -1;
    for (const SiteDescriptor *other : Sites()) {
        if (other->takesBareOwner)
            return other->kind;
    }
    return -1;
}

void CKestrelDlg::OnInputEdited()
{
    // Runs for typed text, for a picked history entry and once at start-up. Text that names no
    // site leaves the selector as the user set it.
    const int kind = SiteOfOwner(host_.ControlText(IDC_INPUT), host_.CurrentSite());
    if (kind < 0)
        return;
    host_.SetCurrentSite(kind);
    siteKind_ = kind;
    host_.ShowControl(IDC_SPONSOR, true);
}

void CKestrelDlg::OnInputSelected(const QString &entry)
{
    host_.SetControlText(IDC_INPUT, entry);
    OnInputEdited();
}

void CKestrelDlg::OnPreviewToggled(bool thumbnails)
{
    // One rebuild runs at a time. During one, the user may agree to stop it, but the new view is
    // not started; the check box goes back to its former state because preview_ has not changed.
    if (previewState_.load() != PREVIEW_IDLE) {
        if (host_.ShowNotice(Notice::PreviewBusy) == ANSWER_YES)
            previewState_ = PREVIEW_STOP;
        host_.SetChecked(IDC_PREVIEW, !thumbnails);
        return;
    }
    // The state, the view and the emptied grid must be in place before the thread starts, since
    // PreviewFunc reads the first two and fills the third.
    previewState_ = PREVIEW_RUNNING;
    preview_ = thumbnails;
    host_.SetChecked(IDC_SELECT_ALL, false);
    host_.ResetGrid(thumbnails);
    try {
        StartThread(previewThread_, &CKestrelDlg::PreviewFunc);
    } catch (const std::system_error &) {
        previewState_ = PREVIEW_IDLE;
    }
}

void CKestrelDlg::PreviewFunc()
{
    // Read once, so that all albums of one rebuild are added in the same view.
    const bool thumbnails = preview_.load();
    for (int i = 0; previewState_.load() != PREVIEW_STOP; ++i) {
        ST_PERLISTRECORD album;
        // Get fails past the last album, which ends the loop without a count taken beforehand.
        if (!albums_.Get(i, album))
            break;
        host_.AddGridAlbum(album, thumbnails);
    }
    // The rebuild lasts until the covers on their way are in their cells.
    host_.WaitForCovers();
    host_.RefreshGrid();
    // Set last, also after a stop: idle lets the next toggle empty the grid and start another
    // rebuild.
    previewState_ = PREVIEW_IDLE;
}

void CKestrelDlg::OnSelectAll(bool select) { host_.SelectAllCells(select); }

QList<int> CKestrelDlg::ChosenAlbums()
{
    // What a selected cell stands for depends on the view, so the mode and the album count go
    // along with the cells.
    return ChosenAlbumsFromCells(host_.SelectedCells(), preview_.load(), AlbumCount());
}

// ---------------------------------------------------------------- menu

std::uint16_t SwitchOfCommand(int command)
{
    // These bits belong to NamingRules::switches and those of KeepSwitchOfCommand to keep_, two
    // separate words. Keep the functions apart, and add a new menu switch to the one whose word
    // stores it. 0 means "not mine", which OnMenuCommand relies on.
    switch (command) {
    case ID_FIX_FORMATS: return SWITCH_FIX_FORMATS;
    case ID_FIX_ORDER: return SWITCH_FIX_ORDER;
    case ID_TITLE_FILE: return SWITCH_TITLE_FILE;
    case ID_LIST_ONLY: return SWITCH_LIST_ONLY;
    case ID_OPEN_AFTER: return SWITCH_OPEN_FOLDER;
    case ID_TAOBAO_MAIN: return SWITCH_TAOBAO_MAIN;
    case ID_SKIP_OLD: return SWITCH_SKIP_OLD;
    default: return 0;
    }
}

std::uint16_t KeepSwitchOfCommand(int command)
{
    switch (command) {
    case ID_REDOWNLOAD: return KEEP_REDOWNLOAD;
    case ID_SHOT_TIMES: return KEEP_SHOT_TIMES;
    case ID_WRITE_INFO: return KEEP_WRITE_INFO;
    case ID_EMBED_INFO: return KEEP_EMBED_INFO;
    default: return 0;
    }
}

bool IsSwitchCommand(int command) { return SwitchOfCommand(command) != 0 || KeepSwitchOfCommand(command) != 0; }

void CKestrelDlg::ToggleKeep(std::uint16_t bit)
{
    // XOR flips this bit alone: 5 with bit 4 becomes 1, and 5 again the next time. The change
    // applies to the site in the selector, which may differ from the site of the album list.
    keep_[std::size_t(siteKind_.load())] ^= bit;
    SaveKeepSettings();
}

void CKestrelDlg::SaveKeepSettings()
{
    // Until Initialize has run, programFolder_ is empty and the folder is asked for directly.
    SaveKeepSwitches(keep_, programFolder_.isEmpty() ? ProgramFolder() : programFolder_);
}

void CKestrelDlg::ToggleSwitch(std::uint16_t bit)
{
    // A download under way keeps the switches it started with, in downloadNaming_.
    settings_.naming[siteKind_.load()].switches ^= bit;
    SaveSettings();
}

void CKestrelDlg::OnMenuCommand(int command)
{
    if (const std::uint16_t bit = SwitchOfCommand(command)) {
        ToggleSwitch(bit);
        return;
    }
    if (const std::uint16_t bit = KeepSwitchOfCommand(command)) {
        ToggleKeep(bit);
        return;
    }
    // A command that is neither a switch nor a login item yields an empty address and is ignored.
    const QString login = LoginAddress(command);
    if (!login.isEmpty())
        host_.OpenLogin(login, false);
}

bool CKestrelDlg::IsMenuItemChecked(int command) const
{
    // Shows the state for the selected site, the same one the toggles change.
    if (const std::uint16_t keep = KeepSwitchOfCommand(command))
        return keep_[std::size_t(siteKind_.load())] & keep;
    const std::uint16_t bit = SwitchOfCommand(command);
    return bit && (settings_.naming[siteKind_.load()].switches & bit);
}

bool CKestrelDlg::IsMenuItemEnabled(int command) const
{
    if (command == ID_TAOBAO_MAIN) {
        const SiteDescriptor *site = FindSite(siteKind_.load());
        return site && site->offersMainPicturesOnly;
    }
    // No companion file tool comes with this program.
    if (command == ID_FILE_TOOL)
        return false;
    return true;
}

QString CKestrelDlg::LoginAddress(int command) const
{
    // The custom login is tested first because it has no entry in the menu list.
    if (command == ID_LOGIN_CUSTOM)
        return hosts::kLoginCustom;
    const std::vector<SiteLogin> menu = LoginMenu();
    const int index = command - ID_LOGIN_FIRST;
    // The index is checked against both the command range and the menu's real length. With three
    // entries, ID_LOGIN_FIRST + 2 is the last that gives an address and ID_LOGIN_FIRST + 3 gives
    // an empty string.
    if (command > ID_LOGIN_LAST || index < 0 || index >= int(menu.size()))
        return QString();
    return LoginAddressOf(menu[std::size_t(index)], host_.ControlText(IDC_INPUT));
}

// ---------------------------------------------------------------- states

void CKestrelDlg::FetchStarts()
{
    listStop_ = LIST_RUNNING;
    // IDC_GET_LIST is left out on purpose: while the fetch runs, it is the button that stops it.
    for (int id : {IDC_SITE, IDC_DOWNLOAD, IDC_INPUT, IDC_PREVIEW})
        host_.EnableControl(id, false);
    host_.SetChecked(IDC_SELECT_ALL, false);
    host_.StatusChanged({EnginePhase::FetchStarted});
    host_.ShowControl(IDC_BANNER, false);
}

void CKestrelDlg::FetchEnds()
{
    listStop_ = LIST_IDLE;
    host_.EnableControl(IDC_SITE, true);
    // Downloading becomes possible only if the list holds at least one album.
    host_.EnableControl(IDC_DOWNLOAD, AlbumCount() >= 1);
    host_.StatusChanged({EnginePhase::FetchEnded});
    host_.EnableControl(IDC_INPUT, true);
    host_.EnableControl(IDC_PREVIEW, true);
}

void CKestrelDlg::DownloadStarts()
{
    downStop_ = DOWN_RUNNING;
    host_.StatusChanged({EnginePhase::DownloadStarted});
    // IDC_DOWNLOAD stays usable, since pressing it again is how the download is stopped.
    for (int id : {IDC_SITE, IDC_GET_LIST, IDC_BROWSE, IDC_INPUT, IDC_SAVE_PATH})
        host_.EnableControl(id, false);
}

void CKestrelDlg::DownloadEnds()
{
    // Reading the old state and going idle is a single step, so a stop request cannot slip in
    // between and be lost. DOWN_END_ALBUM does not count as stopped.
    const bool stopped = downStop_.exchange(DOWN_IDLE) == DOWN_STOP;
    lastStopped_ = stopped;
    host_.StatusChanged({EnginePhase::DownloadEnded});
    for (int id : {IDC_SITE, IDC_GET_LIST, IDC_BROWSE, IDC_INPUT, IDC_SAVE_PATH})
        host_.EnableControl(id, true);
    host_.DownloadCounted(Tally([stopped](DownloadTally &tally) { tally.Finish(stopped); }));
}

void CKestrelDlg::CountAlbum(int n, const PictureCounts &poolCounts, int albumTotal)
{
    // Tally returns a snapshot and has released countsMutex_ by the time the host is called, so
    // the host may ask for the counts itself without a deadlock.
    host_.DownloadCounted(Tally([&](DownloadTally &tally) { tally.PoolCounted(n, poolCounts, albumTotal); }));
}

void CKestrelDlg::EndAlbum(int n, const PictureCounts &poolCounts, int poolTotal, int cancelled, bool locked)
{
    // The pool's final counts go in before the album is closed. Only this first change is told to
    // the host here; the closing one shows in the next snapshot.
    CountAlbum(n, poolCounts, poolTotal);
    Tally([&](DownloadTally &tally) { tally.AlbumEnded(n, cancelled, locked); });
}

PictureCounts CKestrelDlg::LastDownloadCounts() const
{
    // The result is copied before the lock is released, so the caller gets a consistent set even
    // while a download goes on counting.
    std::lock_guard lock(countsMutex_);
    return tally_.Progress().counts;
}

ListOutcome CKestrelDlg::LastListOutcome() const
{
    // The list's outcome lies under fieldsMutex_, unlike the download's counts.
    std::lock_guard lock(fieldsMutex_);
    return lastListOutcome_;
}

QStringList CKestrelDlg::IncompleteAlbums() const
{
    std::lock_guard lock(countsMutex_);
    return tally_.IncompleteAlbums();
}

QList<AlbumNote> CKestrelDlg::AlbumNotes() const
{
    std::lock_guard lock(countsMutex_);
    return tally_.Progress().albumNotes;
}

DownloadProgress CKestrelDlg::LastDownloadProgress() const
{
    std::lock_guard lock(countsMutex_);
    return tally_.Progress();
}

// ---------------------------------------------------------------- settings

void CKestrelDlg::SaveSettings()
{
    // The namespace must be written out: inside the class, the plain name finds this member and
    // not the free function.
    kestrel::SaveSettings(settings_, programFolder_.isEmpty() ? ProgramFolder() : programFolder_);
}

bool CKestrelDlg::PushInputHistory(const QString &typed)
{
    // An address's passwords, tokens and session keys are not remembered.
    const QString text = WithoutSecrets(typed);
    // The box and the file get the stripped text, not `typed`. When PushHistory declines the
    // entry, neither is touched.
    if (!PushHistory(settings_.inputHistory, text))
        return false;
    host_.AddRemembered(IDC_INPUT, text);
    SaveSettings();
    return true;
}

bool CKestrelDlg::PushSaveHistory(const QString &text)
{
    if (!PushHistory(settings_.saveHistory, text))
        return false;
    host_.AddRemembered(IDC_SAVE_PATH, text);
    SaveSettings();
    return true;
}

// ---------------------------------------------------------------- albums

void CKestrelDlg::AddAlbum(const ST_PERLISTRECORD &found)
{
    if (!ready_.load())
        return;
    // The grid is given the record that Add returns, not the one the reader passed in.
    host_.AddGridAlbum(albums_.Add(found), preview_.load());
}

int CKestrelDlg::AlbumCount() const { return albums_.Count(); }

ST_PERLISTRECORD CKestrelDlg::Album(int index) const { return albums_.At(index); }

void CKestrelDlg::RenameAlbum(int index, const QString &name) { albums_.Rename(index, name); }

void CKestrelDlg::ClearAlbums() { albums_.Clear(); }

void CKestrelDlg::AddPicture(const QString &url, const QString &description, const QString &headers, int albumIndex)
{
    AddMedia(url, description, headers, albumIndex, {});
}

AddPictureResult CKestrelDlg::AddRow(DownloadJob &job, QString &lastFirst, int albumIndex, const QString &url,
                                     const QString &description, const QString &headers, const PictureFacts &facts)
{
    // Uses downloadNaming_, the copy taken at the start, so a menu change halfway does not name
    // one download's files by two sets of rules. `lastFirst` is read and updated for the caller,
    // who must pass the same string for all rows of one album.
    const ST_PERLISTRECORD album = Album(albumIndex);
    AlbumContext context;
    context.name = album.name;
    context.listIndex = album.listIndex;
    context.extra1 = album.extraNum1;
    context.extra2 = album.extraNum2;
    context.chosenCount = chosenCount_.load();
    context.albumCount = AlbumCount();
    context.ownerName = OwnerName();
    return AddPictureToJob(
        job, downloadNaming_, context, lastFirst, url, description, headers, DescriptionKind::Title,
        {facts.video, facts.takenSecs, QString(), facts.caption, static_cast<RowFacts::Withheld>(facts.withheld)});
}

void CKestrelDlg::AddMedia(const QString &url, const QString &description, const QString &headers, int albumIndex,
                           const PictureFacts &facts)
{
    // A reader called on the engine itself, outside a download's albums:
    // the rows go to the engine's own job.
    QString lastFirst;
    {
        // Copied out and written back under two short locks. Holding fieldsMutex_ across AddRow
        // would deadlock, because AddRow calls OwnerName, which locks the same non-recursive
        // mutex.
        std::lock_guard lock(fieldsMutex_);
        lastFirst = lastFirstUrl_;
    }
    const AddPictureResult result = AddRow(job_, lastFirst, albumIndex, url, description, headers, facts);
    {
        std::lock_guard lock(fieldsMutex_);
        lastFirstUrl_ = lastFirst;
    }
    if (result == AddPictureResult::ListingEnded) {
        // Only a running download moves to DOWN_END_ALBUM: a stop already asked for must not be
        // weakened, and an idle flag must not be raised.
        int running = DOWN_RUNNING;
        downStop_.compare_exchange_strong(running, DOWN_END_ALBUM);
        return;
    }
    if (result == AddPictureResult::Added)
        host_.StatusChanged({EnginePhase::PicturesListed, int(job_.urls.size())});
}

// ---------------------------------------------------------------- fields

#define KESTREL_FIELD(Getter, Setter, member)                                                                          \
    QString CKestrelDlg::Getter() const                                                                                \
    {                                                                                                                  \
        std::lock_guard lock(fieldsMutex_);                                                                            \
        return member;                                                                                                 \
    }                                                                                                                  \
    void CKestrelDlg::Setter(const QString &text)                                                                      \
    {                                                                                                                  \
        std::lock_guard lock(fieldsMutex_);                                                                            \
        member = text;                                                                                                 \
    }
// Getters return a copy and setters assign, each under fieldsMutex_. Code that already holds that
// mutex must use the members directly.
KESTREL_FIELD(OwnerName, SetOwnerName, ownerName_)
KESTREL_FIELD(SubFolderName, SetSubFolderName, subFolderName_)
KESTREL_FIELD(OwnerId, SetOwnerId, ownerId_)
KESTREL_FIELD(CurrentAlbum, SetCurrentAlbum, currentAlbum_)
#undef KESTREL_FIELD

QString CKestrelDlg::InputText() const { return host_.ControlText(IDC_INPUT); }

int CKestrelDlg::ShowMessage(const QString &text, const QString &title, int buttons)
{
    return host_.ShowMessage(ReaderText(text), ReaderText(title), buttons);
}

// Unlike a login chosen from the menu, this passes true and returns the host's answer to the
// reader.
int CKestrelDlg::SendLogin(const QString &url) { return host_.OpenLogin(url, true); }

} // namespace kestrel
