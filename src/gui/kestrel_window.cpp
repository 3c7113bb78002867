#include "gui/kestrel_window.h"

#include "app/album_rows.h"
#include "app/control_ids.h"
#include "app/front_end_setup.h"
#include "app/messages.h"
#include "app/status_texts.h"
#include "gui/about_box.h"
#include "gui/clipboard_text.h"
#include "gui/combo_box2.h"
#include "gui/desktop_notice.h"
#include "gui/dlg_find.h"
#include "gui/dlg_settings.h"
#include "gui/dlg_web_open.h"
#include "gui/my_grid_ctrl.h"
#include "gui/request_log_window.h"
#include "gui/screen_fit.h"
#include "gui/splash_screen.h"
#include "gui/status_line.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/program_folder.h"
#include "web/url_source.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

static void InitArtwork() { Q_INIT_RESOURCE(kestrel); }

namespace kestrel {

namespace kestrel_window {

namespace {

QString NothingOpensText()
{
    return QCoreApplication::translate("KestrelWindow", "无法打开：这台电脑上没有可以打开它的程序。\n请手动打开：\n%1");
}

} // namespace

} // namespace kestrel_window

void KestrelWindow::BeginClosing()
{
    bridge_.Close();
    gridFeed_->Stop();
}

// ---------------------------------------------------------------- construction

KestrelWindow::KestrelWindow(QWidget *parent) : QMainWindow(parent), bridge_(this)
{
    InitArtwork();
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Kestrel"));
    setWindowIcon(QIcon(QStringLiteral(":/kestrel/icon128.png")));
    // Lets the desktop match the window to the installed desktop entry and
    // its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kestrel"));
    setAcceptDrops(true);
    openUrl_ = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    BuildControls();
    gridFeed_ = std::make_unique<GridFeed>(*grid_, bridge_);
    BuildMenu();
    engine_ = std::make_unique<CKestrelDlg>(*this);
    Connect();
    FitInsideScreen(this, QSize(900, 660));
}

KestrelWindow::~KestrelWindow()
{
    BeginClosing();
    if (startupThread_.joinable())
        startupThread_.join();
    engine_.reset(); // asks the running operations to stop and waits for them
    gridFeed_.reset();
    delete login_.data();
}

CDlgWebOpen *KestrelWindow::LoginWindow() const { return login_.data(); }

CSplashScreenEx *KestrelWindow::Splash() const { return splash_.data(); }

QWidget *KestrelWindow::AddControl(int id, QWidget *widget)
{
    widget->setObjectName(QString::number(id));
    controls_.insert(id, widget);
    return widget;
}

// ---------------------------------------------------------------- start-up and messages

void KestrelWindow::Start(const QString &address)
{
    engine_->Initialize(address);
    // The default save folder is there from the start, for "打开" and the
    // folder browser alike.
    if (savePath_->currentText() == engine_->DefaultSaveFolder())
        QDir().mkpath(QDir::fromNativeSeparators(engine_->DefaultSaveFolder()));

    splash_ = new CSplashScreenEx(this);
    splash_->SetBitmap(QStringLiteral(":/kestrel/splash137.png"));
    splash_->SetText(QCoreApplication::translate("KestrelWindow", "正在启动 Kestrel，请稍候……"));
    splash_->SetTextColour(Qt::white);
    splash_->SetFooter(QCoreApplication::translate("KestrelWindow", "相册整本下载工具  %1").arg(kAppVersion));
    splash_->Show();

    startupThread_ = std::thread([this] {
        engine_->StartupFunc();
        PostWindowMessage(WM_STARTUP_DONE);
    });
    hide();
}

int KestrelWindow::SendWindowMessage(int message, const QString &param)
{
    return bridge_.Send([this, message, param] { return OnWindowMessage(message, param); });
}

void KestrelWindow::PostWindowMessage(int message, const QString &param)
{
    if (bridge_.Closing())
        return;
    bridge_.Enqueue([this, message, param] { OnWindowMessage(message, param); });
}

int KestrelWindow::OnWindowMessage(int message, const QString &param)
{
    switch (message) {
    case WM_WORKER_END: return 1;
    case WM_LOGIN: {
        CDlgWebOpen login(param, ClipboardText(), this);
        return login.exec();
    }
    case WM_STARTUP_DONE: {
        // The window comes once the splash has shown its picture, also on
        // a machine too busy to draw it at once.
        const auto showWindow = [this] {
            if (splash_)
                splash_->Hide();
            show();
            raise();
            activateWindow();
            // The first key goes to the owner's input; a text already in
            // it (the clipboard's address) is replaced by what is typed.
            input_->setFocus(Qt::ActiveWindowFocusReason);
            input_->lineEdit()->selectAll();
            // The focused control shows its focus mark from the start, not
            // only once Tab has been pressed.
            setAttribute(Qt::WA_KeyboardFocusChange);
        };
        if (splash_)
            splash_->WhenShown(showWindow);
        else
            showWindow();
        return 0;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------- window events

void KestrelWindow::closeEvent(QCloseEvent *event)
{
    if (engine_->DownloadStopFlag() != DOWN_IDLE) {
        if (ShowMessage(msg::StopOnClose(), msg::HintTitle(), BOX_YESNO) != ANSWER_YES) {
            event->ignore();
            return;
        }
        if (engine_->DownloadStopFlag() != DOWN_IDLE && engine_->DownloadStopFlag() != DOWN_STOP)
            engine_->OnDownload(); // the stop request: the transfers in flight end now
    } else if (engine_->AlbumCount() > 0 && !bridge_.Closing()) {
        // A shown album list goes with the window: Escape and the title
        // bar's close button alike ask first.
        if (ShowMessage(msg::CloseWithList(), msg::HintTitle(), BOX_YESNO) != ANSWER_YES) {
            event->ignore();
            return;
        }
    }
    BeginClosing();
    if (login_)
        login_->close();
    if (find_)
        find_->hide();
    QMainWindow::closeEvent(event);
}

void KestrelWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Closing asks its questions (a list shown, a download running).
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused button takes Enter for itself; the owner's input (and
        // the site beside it) fetches. Elsewhere Enter does nothing, so it
        // cannot throw away a list and its selection by accident.
        QWidget *focus = focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            if (button->isEnabled())
                button->click();
            return;
        }
        const bool fetches = !focus || focus == site_ || focus == input_ || input_->isAncestorOf(focus);
        auto *getList = static_cast<QPushButton *>(Control(IDC_GET_LIST));
        if (fetches && getList->isEnabled())
            getList->click();
        return;
    }
    default: QMainWindow::keyPressEvent(event);
    }
}

namespace kestrel_window {

namespace {

// What a drop brings: a web address (the owner to fetch), else the local
// files and folders.
struct Dropped {
    QString address;
    QStringList paths;
};

Dropped WhatIsDropped(const QMimeData &data)
{
    Dropped dropped;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            dropped.paths.append(url.toLocalFile());
        else if (dropped.address.isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https"))
            dropped.address = url.toString();
    }
    if (dropped.address.isEmpty() && dropped.paths.isEmpty() && data.hasText()) {
        // Text dragged from a page or an editor: its first line.
        const QString text = data.text().trimmed().section(u'\n', 0, 0).trimmed();
        if (!text.isEmpty() && text.size() < 400)
            dropped.address = text;
    }
    return dropped;
}

} // namespace

} // namespace kestrel_window

void KestrelWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const kestrel_window::Dropped dropped = kestrel_window::WhatIsDropped(*event->mimeData());
    if (!dropped.address.isEmpty() || !dropped.paths.isEmpty())
        event->acceptProposedAction();
}

void KestrelWindow::dropEvent(QDropEvent *event)
{
    // Anywhere on the window, the input box included: an address becomes
    // the owner, in place of what was typed; a folder the save folder.
    const kestrel_window::Dropped dropped = kestrel_window::WhatIsDropped(*event->mimeData());
    if (!dropped.address.isEmpty()) {
        if (input_->isEnabled()) {
            SetTextNow(IDC_INPUT, dropped.address);
            engine_->OnInputEdited();
        }
    } else {
        engine_->OnFilesDropped(dropped.paths);
    }
    event->acceptProposedAction();
}

// ---------------------------------------------------------------- commands of the window

void KestrelWindow::OpenFind()
{
    if (!find_)
        find_ = new CDlgFind(*grid_, *this, this);
    find_->Open();
}

void KestrelWindow::OpenHelpPage(const QString &page)
{
    // All pages go out together: they link to each other.
    const QDir folder(engine_->ProgramFolderPath() + QStringLiteral("help"));
    folder.mkpath(QStringLiteral("."));
    for (const QString &name : {pages::kHelp, pages::kFaq, pages::kFeedback}) {
        QFile packed(QStringLiteral(":/kestrel/help/") + name);
        if (!packed.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = packed.readAll();
        QFile copy(folder.filePath(name));
        if (copy.open(QIODevice::ReadOnly) && copy.readAll() == text)
            continue;
        copy.close();
        QSaveFile out(folder.filePath(name));
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            out.commit();
    }
    const QString path = folder.filePath(page.section(u'#', 0, 0));
    if (!QFileInfo::exists(path)) {
        ShowMessage(msg::NoHelpPage().arg(QDir::toNativeSeparators(path)), QString(), BOX_OK);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (const QString part = page.section(u'#', 1); !part.isEmpty())
        url.setFragment(part);
    OpenUrl(url.toString());
}

void KestrelWindow::ShowAdvice()
{
    const auto *line = static_cast<StatusLine *>(Control(IDC_STATUS2));
    if (line->Advice().isEmpty())
        return;
    // Not a message box: the reason holds addresses that do not break at
    // spaces, and a message box would grow past the screen to show them.
    // Here the reason wraps anywhere and can be selected and copied as it is.
    QDialog box(this);
    box.setObjectName(QStringLiteral("adviceBox"));
    box.setWindowTitle(windowTitle());
    auto *reason = new QTextEdit(&box);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setPlainText(line->text());
    reason->setReadOnly(true);
    reason->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reason->setFrameShape(QFrame::NoFrame);
    reason->viewport()->setAutoFillBackground(false);
    reason->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *advice = new QLabel(line->Advice(), &box);
    advice->setObjectName(QStringLiteral("advice"));
    advice->setTextFormat(Qt::PlainText);
    advice->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(reason);
    layout->addWidget(advice);
    layout->addWidget(buttons);

    // As wide as a message box, never wider than the screen; as high as
    // the reason needs, up to half the screen (it scrolls beyond).
    const QRect area = screen()->availableGeometry();
    const int width = std::min(520, area.width() - 40);
    const QMargins margins = layout->contentsMargins();
    QTextDocument measure;
    measure.setDefaultFont(reason->font());
    measure.setDefaultTextOption(reason->document()->defaultTextOption());
    measure.setDocumentMargin(reason->document()->documentMargin());
    measure.setPlainText(line->text());
    measure.setTextWidth(width - margins.left() - margins.right() - 2 * reason->frameWidth());
    const int textHeight = int(std::ceil(measure.size().height())) + 2 * reason->frameWidth();
    reason->setFixedHeight(std::min(textHeight, area.height() / 2));
    box.setFixedWidth(width);
    box.exec();
}

void KestrelWindow::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void KestrelWindow::UpdateMenu(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        const int command = action->data().toInt();
        if (command == 0)
            continue;
        if (action->isCheckable())
            action->setChecked(engine_->IsMenuItemChecked(command));
        action->setEnabled(engine_->IsMenuItemEnabled(command));
    }
}

void KestrelWindow::RunMenuCommand(int command)
{
    const int kind = engine_->SiteKind();
    switch (command) {
    case ID_DOWNLOAD_SETTINGS: {
        CDlgDownSet dialog(engine_->Download(kind), SiteNameText(SiteNames().value(kind)), this);
        if (dialog.exec() == QDialog::Accepted)
            engine_->SaveSettings();
        return;
    }
    case ID_NAME_SETTINGS: {
        CDlgSaveSet dialog(engine_->Naming(kind), SiteNameText(SiteNames().value(kind)), this);
        connect(&dialog, &CDlgSaveSet::HelpAsked, this, [this] { OpenHelpPage(pages::kNaming); });
        if (dialog.exec() == QDialog::Accepted)
            engine_->SaveSettings();
        return;
    }
    case ID_HELP: OpenHelpPage(pages::kHelp); return;
    case ID_CONSULT: OpenHelpPage(pages::kFaq); return;
    case ID_FEEDBACK: OpenHelpPage(pages::kFeedback); return;
    case ID_VERSION: ShowAbout(); return;
    case ID_FILE_TOOL: // no companion program: the item stays greyed
    case ID_IMPORT_FILE:
    case ID_EXPORT_FILE:
    case ID_EXPORT_THUNDER: return;
    default:
        engine_->OnMenuCommand(command); // switches and login pages
        // The check marks follow at once, also for a menu that stays open.
        if (QAction *action = MenuAction(command); action && action->isCheckable())
            action->setChecked(engine_->IsMenuItemChecked(command));
    }
}

// ---------------------------------------------------------------- DialogHost: controls

void KestrelWindow::Remember(int id, const QString &text)
{
    std::lock_guard lock(mirrorMutex_);
    texts_.insert(id, text);
}

void KestrelWindow::SetTextNow(int id, const QString &text)
{
    QWidget *widget = Control(id);
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable())
        combo->setEditText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *line = qobject_cast<StatusLine *>(widget))
        line->SetLine(text); // a new line: the advice of the old one goes with it
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(widget))
        box->setTitle(text);
    Remember(id, text);
}

QString KestrelWindow::ControlText(int id)
{
    std::lock_guard lock(mirrorMutex_);
    return texts_.value(id);
}

void KestrelWindow::SetControlText(int id, const QString &text)
{
    Remember(id, text);
    bridge_.Post([this, id, text] { SetTextNow(id, text); });
}

void KestrelWindow::EnableControl(int id, bool enabled)
{
    bridge_.Post([this, id, enabled] {
        if (QWidget *widget = Control(id))
            widget->setEnabled(enabled);
    });
}

void KestrelWindow::ShowControl(int id, bool visible)
{
    bridge_.Post([this, id, visible] {
        if (QWidget *widget = Control(id))
            widget->setVisible(visible);
    });
}

bool KestrelWindow::IsChecked(int id)
{
    std::lock_guard lock(mirrorMutex_);
    return checked_.value(id);
}

void KestrelWindow::SetChecked(int id, bool checked)
{
    {
        std::lock_guard lock(mirrorMutex_);
        checked_.insert(id, checked);
    }
    bridge_.Post([this, id, checked] {
        if (auto *box = qobject_cast<QAbstractButton *>(Control(id)))
            box->setChecked(checked);
    });
}

void KestrelWindow::SetSiteNames(const QStringList &names)
{
    {
        std::lock_guard lock(mirrorMutex_);
        currentSite_ = names.isEmpty() ? -1 : 0;
    }
    bridge_.Post([this, names] {
        site_->clear();
        for (const QString &name : names)
            site_->addItem(SiteNameText(name));
    });
}

int KestrelWindow::CurrentSite()
{
    std::lock_guard lock(mirrorMutex_);
    return currentSite_;
}

void KestrelWindow::SetCurrentSite(int kind)
{
    {
        std::lock_guard lock(mirrorMutex_);
        currentSite_ = kind;
    }
    bridge_.Post([this, kind] { site_->setCurrentIndex(kind); });
}

void KestrelWindow::ClearRemembered(int comboId)
{
    bridge_.Post([this, comboId] {
        if (auto *box = qobject_cast<CComboBox2 *>(Control(comboId)))
            box->ClearEntries();
    });
}

void KestrelWindow::AddRemembered(int comboId, const QString &entry)
{
    bridge_.Post([this, comboId, entry] {
        if (auto *box = qobject_cast<CComboBox2 *>(Control(comboId)))
            box->AddEntry(entry);
    });
}

int KestrelWindow::ShowMessage(const QString &text, const QString &title, int buttons)
{
    return bridge_.Send([this, text, title, buttons] {
        // A message belongs to the window of ours the user is in (the find
        // window, a settings dialog): it opens over that window, and the keys
        // go back there once it is answered, so that an Escape pressed next
        // reaches that window and not the main window.
        QWidget *owner = isVisible() ? this : nullptr;
        if (QWidget *active = QApplication::activeWindow(); owner && IsOurs(active))
            owner = active;
        const QPointer<QWidget> back(owner);
        QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? windowTitle() : title, text,
                        buttons == BOX_YESNO ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
        box.setIcon(buttons == BOX_YESNO ? QMessageBox::Question : QMessageBox::Information);
        const int answer = box.exec();
        if (back && back->isVisible())
            back->activateWindow();
        switch (answer) {
        case QMessageBox::Yes: return int(ANSWER_YES);
        case QMessageBox::No: return int(ANSWER_NO);
        default: return int(ANSWER_OK);
        }
    });
}

int KestrelWindow::ShowNotice(Notice notice, const QString &detail)
{
    const NoticeWords words = WordsOfNotice(notice, detail);
    return ShowMessage(words.text, words.title, words.buttons);
}

// ---------------------------------------------------------------- DialogHost: the grid

void KestrelWindow::ResetGrid(bool thumbnails) { gridFeed_->Reset(thumbnails); }

void KestrelWindow::AddGridAlbum(const ST_PERLISTRECORD &album, bool thumbnails) { gridFeed_->Add(album, thumbnails); }

void KestrelWindow::WaitForCovers() { gridFeed_->WaitForCovers(); }

void KestrelWindow::SetCoversAtOnce(int covers) { gridFeed_->SetCoversAtOnce(covers); }

void KestrelWindow::RefreshGrid() { gridFeed_->Refresh(); }

QList<GridCell> KestrelWindow::SelectedCells() { return gridFeed_->SelectedCells(); }

void KestrelWindow::SelectAllCells(bool select) { gridFeed_->SelectAll(select); }

// ---------------------------------------------------------------- DialogHost: browser and shell

int KestrelWindow::OpenLogin(const QString &url, bool modal)
{
    if (modal)
        return SendWindowMessage(WM_LOGIN, url);
    bridge_.Post([this, url] {
        if (login_) {
            login_->close();
            delete login_.data();
        }
        login_ = new CDlgWebOpen(url, ClipboardText(), this);
        login_->setAttribute(Qt::WA_DeleteOnClose, false);
        login_->show();
    });
    return 0;
}

bool KestrelWindow::IsOurs(const QWidget *widget) const
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

void KestrelWindow::OpenOrSay(const QUrl &url, const QString &shown)
{
    if (!openUrl_(url))
        ShowMessage(kestrel_window::NothingOpensText().arg(shown), QString(), BOX_OK);
}

void KestrelWindow::OpenFolder(const QString &path)
{
    bridge_.Post([this, path] {
        OpenOrSay(QUrl::fromLocalFile(QDir::fromNativeSeparators(path)), QDir::toNativeSeparators(path));
    });
}

void KestrelWindow::OpenUrl(const QString &url)
{
    bridge_.Post([this, url] {
        const QUrl address(url);
        OpenOrSay(address, address.isLocalFile() ? QDir::toNativeSeparators(address.toLocalFile()) : url);
    });
}

QString KestrelWindow::ClipboardText()
{
    return bridge_.Send([] { return GetClipboardText(); });
}

void KestrelWindow::WorkerPoolEnded(int, int, int) { SendWindowMessage(WM_WORKER_END); }

void KestrelWindow::StatusChanged(const EngineStatus &status)
{
    for (const ControlWords &words : StatusWords(status))
        SetControlText(words.id, words.text);
}

void KestrelWindow::ListFetched(const ListOutcome &outcome)
{
    for (const ControlWords &words : ListFetchedWords(outcome))
        SetControlText(words.id, words.text);
    if (outcome.loss != ListOutcome::Whole)
        SetAdvice(AdviceText(outcome.reason));
}

void KestrelWindow::TellTheEnd(const DownloadProgress &progress)
{
    // Someone busy elsewhere learns that the download is over.
    if (isActiveWindow() || !isVisible())
        return;
    QApplication::alert(this);
    NotifyDesktop(DownloadOutcomeText(progress), DownloadSummaryText(progress));
}

void KestrelWindow::SetAdvice(const QString &advice)
{
    // After the line it belongs to, which the bridge sets first.
    bridge_.Post([this, advice] { static_cast<StatusLine *>(Control(IDC_STATUS2))->SetAdvice(advice); });
}

void KestrelWindow::DownloadCounted(const DownloadProgress &progress)
{
    for (const ControlWords &words : DownloadEndWords(progress))
        SetControlText(words.id, words.text);
    // The first album that came short says why, and what to do; else the
    // pictures lost most.
    if (progress.ended)
        if (const QString advice = DownloadAdviceText(progress); !advice.isEmpty())
            SetAdvice(advice);
    bridge_.Post([this, progress] {
        if (progress.ended || progress.album <= 0) {
            progress_->hide();
            rate_->hide();
            setWindowTitle(QStringLiteral("Kestrel"));
            if (progress.ended)
                TellTheEnd(progress);
            return;
        }
        setWindowTitle(DownloadTitleText(progress.album, progress.albums));
        // The whole download: its pictures when every chosen album's count
        // is known, else its albums.
        rate_->setText(TransferRateText(progress));
        rate_->setVisible(!rate_->text().isEmpty());
        if (progress.expected >= 0) {
            const int done = progress.counts.Ended();
            progress_->setFormat(QStringLiteral("%v/%m"));
            // 0 to 0 while nothing is known yet: a busy bar.
            progress_->setRange(0, std::max(progress.expected, done));
            progress_->setValue(done);
        } else {
            progress_->setFormat(AlbumsBarFormat());
            progress_->setRange(0, progress.albums);
            progress_->setValue(progress.albumsEnded);
        }
        progress_->show();
    });
}

} // namespace kestrel
