// The main window: the controls of the album downloader, its menu, the
// splash and the dialogs. It is the engine's DialogHost: the engine's
// threads reach the controls through it, and it carries every such call
// onto the window's thread.
#pragma once

#include "app/dialog_host.h"
#include "app/kestrel_dlg.h"
#include "gui/my_grid_ctrl.h"
#include "gui/window_bridge.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QUrl;

namespace kestrel {

class CAboutDlg;
class CComboBox2;
class CDlgFind;
class CDlgWebOpen;
class CSplashScreenEx;

// The program's own help pages, carried inside it and opened as local
// files: the instructions (also the program's home page), the questions
// people ask, and how to report a problem.
namespace pages {
inline const QString kHelp = QStringLiteral("index.html");
inline const QString kFaq = QStringLiteral("faq.html");
inline const QString kFeedback = QStringLiteral("feedback.html");
// The part of the instructions that explains the file-name settings.
inline const QString kNaming = QStringLiteral("index.html#naming");
} // namespace pages

class KestrelWindow : public QMainWindow, public DialogHost {
    Q_OBJECT
public:
    explicit KestrelWindow(QWidget *parent = nullptr);
    ~KestrelWindow() override;

    // Start-up: the engine's initialisation, the splash, and the start-up
    // worker whose done message shows the window. `address`, when given,
    // goes into the input box instead of the clipboard's text.
    void Start(const QString &address = QString());

    CKestrelDlg &Engine() { return *engine_; }
    QWidget *Control(int id) const { return controls_.value(id); }
    CMyGridCtrl *Grid() const { return grid_; }
    CComboBox2 *InputBox() const { return input_; }
    CComboBox2 *SaveBox() const { return savePath_; }
    QAction *MenuAction(int command) const { return actions_.value(command); }
    QList<QMenu *> Menus() const { return menus_; }
    CDlgFind *FindWindow() const { return find_; }
    CDlgWebOpen *LoginWindow() const;
    CSplashScreenEx *Splash() const;

    // The window's private messages: 1437 worker end, 1438 login, 1439
    // start-up done. Send waits for the answer, Post does not.
    int SendWindowMessage(int message, const QString &param = QString());
    void PostWindowMessage(int message, const QString &param = QString());

    void OpenFind();
    void ShowAbout();
    // The whole reason of the second status line with what the user can do
    // about it (the "怎么办？" link beside the line).
    void ShowAdvice();
    QLabel *AdviceLink() const { return advice_; }
    // Opens one of the help pages (a part of one after "#") in the default
    // browser, from the copy in the program folder's "help" folder (written
    // when missing or stale).
    void OpenHelpPage(const QString &page);
    // How files, folders and addresses reach the desktop: QDesktopServices
    // unless another is put in. It returns false when nothing opened them;
    // the user is then told what could not be opened and where it is.
    void SetUrlOpener(std::function<bool(const QUrl &)> opener) { openUrl_ = std::move(opener); }
    void RunMenuCommand(int command);

    // DialogHost
    QString ControlText(int id) override;
    void SetControlText(int id, const QString &text) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool visible) override;
    bool IsChecked(int id) override;
    void SetChecked(int id, bool checked) override;
    void SetSiteNames(const QStringList &names) override;
    int CurrentSite() override;
    void SetCurrentSite(int kind) override;
    void ClearRemembered(int comboId) override;
    void AddRemembered(int comboId, const QString &entry) override;
    int ShowMessage(const QString &text, const QString &title, int buttons) override;
    int ShowNotice(Notice notice, const QString &detail) override;
    void ResetGrid(bool thumbnails) override;
    void AddGridAlbum(const ST_PERLISTRECORD &album, bool thumbnails) override;
    void RefreshGrid() override;
    void WaitForCovers() override;
    // How many covers the thumbnail view fetches at once.
    void SetCoversAtOnce(int covers);
    QList<GridCell> SelectedCells() override;
    void SelectAllCells(bool select) override;
    int OpenLogin(const QString &url, bool modal) override;
    void OpenFolder(const QString &path) override;
    void OpenUrl(const QString &url) override;
    QString ClipboardText() override;
    void WorkerPoolEnded(int elapsedSec, int total, int videos) override;
    void StatusChanged(const EngineStatus &status) override;
    void ListFetched(const ListOutcome &outcome) override;
    void DownloadCounted(const DownloadProgress &progress) override;

    // The bar beside the status lines: pictures done of the album's total.
    QProgressBar *ProgressBar() const { return progress_; }
    // Below it: the bytes received, the speed and the time left.
    QLabel *RateLine() const { return rate_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildControls();
    void BuildMenu();
    void Connect();
    QWidget *AddControl(int id, QWidget *widget);
    int OnWindowMessage(int message, const QString &param);
    void UpdateMenu(QMenu *menu);
    void SetTextNow(int id, const QString &text);
    void Remember(int id, const QString &text);
    void BeginClosing();
    // Hands `url` to the desktop; when nothing takes it, says so and shows
    // `shown` (a path or the address).
    void OpenOrSay(const QUrl &url, const QString &shown);
    // Puts what the user can do beside the reason the second status line shows.
    void SetAdvice(const QString &advice);
    // The end of a download, told to a user who is in another window: the
    // window asks for attention and the desktop shows a notification.
    void TellTheEnd(const DownloadProgress &progress);
    // True for this window and every window and control it owns.
    bool IsOurs(const QWidget *widget) const;

    // Carries the engine threads' calls onto the window's thread; kept
    // first so that it outlives everything that posts through it.
    WindowBridge bridge_;
    std::unique_ptr<CKestrelDlg> engine_;
    QHash<int, QWidget *> controls_;
    CComboBox2 *input_ = nullptr;
    CComboBox2 *savePath_ = nullptr;
    QComboBox *site_ = nullptr;
    CMyGridCtrl *grid_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QLabel *rate_ = nullptr;
    QLabel *advice_ = nullptr;
    QHash<int, QAction *> actions_;
    QList<QMenu *> menus_;
    CDlgFind *find_ = nullptr;
    QPointer<CDlgWebOpen> login_;
    QPointer<CSplashScreenEx> splash_;
    std::thread startupThread_;

    // What the engine reads from other threads, kept here so that reading
    // never waits for the window's thread.
    mutable std::mutex mirrorMutex_;
    QHash<int, QString> texts_;
    QHash<int, bool> checked_;
    int currentSite_ = 0;

    // The engine's calls on the grid, its covers among them.
    std::unique_ptr<GridFeed> gridFeed_;
    std::function<bool(const QUrl &)> openUrl_;
};

} // namespace kestrel
