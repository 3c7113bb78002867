#include "gui/kestrel_window.h"

#include "gui/about_box.h"
#include "app/album_rows.h"
#include "gui/clipboard_text.h"
#include "gui/combo_box2.h"
#include "app/control_ids.h"
#include "gui/dlg_find.h"
#include "gui/dlg_settings.h"
#include "gui/dlg_web_open.h"
#include "app/messages.h"
#include "app/status_texts.h"
#include "gui/my_grid_ctrl.h"
#include "gui/request_log_window.h"
#include "web/program_folder.h"
#include "gui/screen_fit.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "gui/splash_screen.h"
#include "web/url_source.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <type_traits>

static void InitArtwork()
{
    Q_INIT_RESOURCE(kestrel);
}

namespace kestrel {

namespace {

// A label holding one link. Tab and Shift+Tab leave it in one step (a
// plain label first walks its links, and going back stays on the link), and
// the keys of a button follow the link.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    // The focused label shows the usual focus mark around its text.
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = contentsRect();
        mark.backgroundColor = palette().color(backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
    }

    // Enter or Space on the focused label follows its link.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit linkActivated(QStringLiteral("#"));
            return;
        default:
            QLabel::keyPressEvent(event);
        }
    }
};

QLabel *Link(const QString &text, QWidget *parent)
{
    auto *label = new LinkLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

// ---------------------------------------------------------------- calls onto the window thread

template <class F>
void KestrelWindow::Post(F f)
{
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    if (closing_.load())
        return;
    Enqueue(std::move(f));
}

void KestrelWindow::Enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(queueMutex_);
        queued_.push_back(std::move(task));
    }
    // One wake-up per task, so the tasks keep their places among the
    // window's other events.
    QMetaObject::invokeMethod(this, "RunQueuedTask", Qt::QueuedConnection);
}

void KestrelWindow::RunQueuedTask()
{
    std::function<void()> task;
    {
        std::lock_guard lock(queueMutex_);
        if (queued_.empty())
            return;
        task = std::move(queued_.front());
        queued_.pop_front();
    }
    task();
}

template <class F>
auto KestrelWindow::Send(F f) -> decltype(f())
{
    using R = decltype(f());
    if (QThread::currentThread() == thread())
        return f();

    struct Call {
        bool running = false;
        bool done = false;
        bool abandoned = false;
        std::conditional_t<std::is_void_v<R>, char, R> result{};
    };
    auto call = std::make_shared<Call>();
    if (closing_.load())
        return R();
    Enqueue([this, call, &f] {
        {
            std::lock_guard lock(callMutex_);
            if (call->abandoned || closing_.load())
                return;
            call->running = true;
        }
        if constexpr (std::is_void_v<R>)
            f();
        else
            call->result = f();
        {
            std::lock_guard lock(callMutex_);
            call->running = false;
            call->done = true;
        }
        callDone_.notify_all();
    });

    std::unique_lock lock(callMutex_);
    callDone_.wait(lock, [&] { return call->done || (closing_.load() && !call->running); });
    if (!call->done) {
        call->abandoned = true;
        return R();
    }
    if constexpr (!std::is_void_v<R>)
        return call->result;
}

void KestrelWindow::BeginClosing()
{
    {
        std::lock_guard lock(callMutex_);
        closing_ = true;
    }
    callDone_.notify_all();
    covers_->Stop();
}

// ---------------------------------------------------------------- construction

KestrelWindow::KestrelWindow(QWidget *parent) : QMainWindow(parent)
{
    InitArtwork();
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Kestrel"));
    setWindowIcon(QIcon(QStringLiteral(":/kestrel/icon128.png")));
    // Lets the desktop match the window to the installed desktop entry and
    // its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.kestrel"));
    setAcceptDrops(true);
    covers_ = std::make_unique<CoverFetcher>([this](const CoverFetcher::Job &job,
                                                    const QImage &thumb) { CoverArrived(job, thumb); },
                                             [this] { return closing_.load(); });
    BuildControls();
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
    covers_.reset();
    delete login_.data();
}

CDlgWebOpen *KestrelWindow::LoginWindow() const
{
    return login_.data();
}

CSplashScreenEx *KestrelWindow::Splash() const
{
    return splash_.data();
}

QWidget *KestrelWindow::AddControl(int id, QWidget *widget)
{
    widget->setObjectName(QString::number(id));
    controls_.insert(id, widget);
    return widget;
}

void KestrelWindow::BuildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("controls"));
    setCentralWidget(central);

    site_ = new QComboBox(central);
    site_->setEditable(false);
    site_->setMinimumContentsLength(8);
    AddControl(IDC_SITE, site_);
    input_ = new CComboBox2(central);
    AddControl(IDC_INPUT, input_);
    auto *getList = new QPushButton(GetListCaption(false), central);
    AddControl(IDC_GET_LIST, getList);
    auto *download = new QPushButton(DownloadCaption(false), central);
    download->setEnabled(false);
    AddControl(IDC_DOWNLOAD, download);

    savePath_ = new CComboBox2(central);
    savePath_->SetFoldCase(false); // folder names keep their case where it matters
    AddControl(IDC_SAVE_PATH, savePath_);
    AddControl(IDC_BROWSE, new QPushButton(QStringLiteral("设置"), central));
    AddControl(IDC_OPEN, new QPushButton(QStringLiteral("打开"), central));

    auto *group = new QGroupBox(AlbumGroupCaption(), central);
    AddControl(IDC_ALBUM_GROUP, group);
    grid_ = new CMyGridCtrl(group);
    grid_->setMinimumHeight(150); // a few rows stay in view at the smallest window size
    AddControl(IDC_GRID, grid_);
    AddControl(IDC_SELECT_ALL, new QCheckBox(QStringLiteral("全选"), group));
    AddControl(IDC_PREVIEW, new QCheckBox(QStringLiteral("预览图"), group));
    AddControl(IDC_FIND, Link(QStringLiteral("查找"), group));

    auto *banner = new QLabel(QStringLiteral("Kestrel：输入QQ号、用户名或相册网址，一次下载整本相册"), central);
    banner->setStyleSheet(QStringLiteral("color: #1f6f8b;"));
    AddControl(IDC_BANNER, banner);
    AddControl(IDC_STATUS1, new QLabel(central));
    AddControl(IDC_STATUS2, new QLabel(central));
    auto *update = Link(QStringLiteral("程序有更新"), central);
    update->hide();
    AddControl(IDC_UPDATE, update);
    AddControl(IDC_NOTICE, new QLabel(QStringLiteral("选中相册后点“下载”，图片按相册存入保存路径"), central));
    AddControl(IDC_MAKER, Link(QStringLiteral("Kestrel 主页"), central));
    AddControl(IDC_SPONSOR, Link(QStringLiteral("支持 Kestrel"), central));

    for (auto *status : {Control(IDC_STATUS1), Control(IDC_STATUS2), Control(IDC_NOTICE)})
        static_cast<QLabel *>(status)->setMinimumWidth(1); // long texts must not widen the window

    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    top->addWidget(site_);
    top->addWidget(input_, 1);
    top->addWidget(getList);
    top->addWidget(download);
    layout->addLayout(top);
    auto *save = new QHBoxLayout;
    save->addWidget(new QLabel(QStringLiteral("保存路径:"), central));
    save->addWidget(savePath_, 1);
    save->addWidget(Control(IDC_BROWSE));
    save->addWidget(Control(IDC_OPEN));
    layout->addLayout(save);

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid_, 1);
    auto *gridBar = new QHBoxLayout;
    gridBar->addWidget(Control(IDC_SELECT_ALL));
    gridBar->addWidget(Control(IDC_PREVIEW));
    gridBar->addStretch();
    gridBar->addWidget(Control(IDC_FIND));
    groupLayout->addLayout(gridBar);
    layout->addWidget(group, 1);

    layout->addWidget(banner);
    progress_ = new QProgressBar(central);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setFormat(QStringLiteral("%v/%m"));
    progress_->setFixedWidth(220);
    progress_->hide();
    auto *statusRow = new QHBoxLayout;
    auto *statusLines = new QVBoxLayout;
    statusLines->addWidget(Control(IDC_STATUS1));
    statusLines->addWidget(Control(IDC_STATUS2));
    statusRow->addLayout(statusLines, 1);
    statusRow->addWidget(progress_, 0, Qt::AlignVCenter);
    layout->addLayout(statusRow);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Control(IDC_NOTICE), 1);
    bottom->addWidget(update);
    bottom->addWidget(Control(IDC_SPONSOR));
    bottom->addSpacing(12);
    bottom->addWidget(Control(IDC_MAKER));
    layout->addLayout(bottom);

    // Tab follows the controls as they are laid out.
    QWidget *previous = nullptr;
    for (int id : {IDC_SITE, IDC_INPUT, IDC_GET_LIST, IDC_DOWNLOAD, IDC_SAVE_PATH, IDC_BROWSE, IDC_OPEN, IDC_GRID,
                   IDC_SELECT_ALL, IDC_PREVIEW, IDC_FIND, IDC_UPDATE, IDC_SPONSOR, IDC_MAKER}) {
        if (previous)
            setTabOrder(previous, Control(id));
        previous = Control(id);
    }

    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (auto *label = qobject_cast<QLabel *>(it.value()))
            texts_.insert(it.key(), label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(it.value()))
            texts_.insert(it.key(), button->text());
        else if (auto *box = qobject_cast<QGroupBox *>(it.value()))
            texts_.insert(it.key(), box->title());
    }
}

void KestrelWindow::BuildMenu()
{
    const auto item = [this](QMenu *menu, const QString &text, int command) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::number(command));
        action->setData(command);
        action->setCheckable(SwitchOfCommand(command) != 0);
        actions_.insert(command, action);
        connect(action, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
        return action;
    };
    const auto popup = [this](const QString &title) {
        QMenu *menu = menuBar()->addMenu(title);
        menus_.append(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        return menu;
    };
    menuBar()->setObjectName(QStringLiteral("129"));

    QMenu *login = popup(QStringLiteral("登录"));
    int loginCommand = ID_LOGIN_FIRST;
    for (const SiteLogin &site : LoginMenu()) {
        if (loginCommand > ID_LOGIN_LAST)
            break; // more site logins than numbers: the test of the menu says so
        item(login, site.menuText, loginCommand++);
    }
    item(login, QStringLiteral("自定义登录"), ID_LOGIN_CUSTOM);

    QMenu *settings = popup(QStringLiteral("设置"));
    item(settings, QStringLiteral("下载参数设置"), ID_DOWNLOAD_SETTINGS);
    item(settings, QStringLiteral("文件名设置"), ID_NAME_SETTINGS);
    settings->addSeparator();
    item(settings, QStringLiteral("只生成迅雷下载列表"), ID_LIST_ONLY);
    item(settings, QStringLiteral("生成图片原始名文件"), ID_TITLE_FILE);
    settings->addSeparator();
    item(settings, QStringLiteral("修正图片顺序"), ID_FIX_ORDER);
    item(settings, QStringLiteral("修正图片格式"), ID_FIX_FORMATS);
    item(settings, QStringLiteral("不下载以前下载过的图片"), ID_SKIP_OLD);
    item(settings, QStringLiteral("下载完成后打开保存路径"), ID_OPEN_AFTER);
    settings->addSeparator();
    item(settings, QStringLiteral("只下载淘宝宝贝主图"), ID_TAOBAO_MAIN);

    QMenu *transfer = popup(QStringLiteral("导入/导出"));
    item(transfer, QStringLiteral("导入下载文件并开始下载"), ID_IMPORT_FILE);
    transfer->addSeparator();
    item(transfer, QStringLiteral("导出下载文件"), ID_EXPORT_FILE);
    item(transfer, QStringLiteral("导出迅雷下载列表"), ID_EXPORT_THUNDER);
    transfer->menuAction()->setEnabled(false);

    QMenu *tools = popup(QStringLiteral("辅助功能"));
    item(tools, QStringLiteral("文件处理"), ID_FILE_TOOL)->setEnabled(false); // no companion tool here
    tools->addAction(QStringLiteral("请求日志"), this, [this] { ShowRequestLog(this); });

    QAction *spacer = menuBar()->addAction(QString(13, u' '));
    spacer->setEnabled(false);

    QMenu *help = popup(QStringLiteral("帮助"));
    item(help, QStringLiteral("使用说明"), ID_HELP);
    item(help, QStringLiteral("软件咨询"), ID_CONSULT);
    item(help, QStringLiteral("问题反馈"), ID_FEEDBACK);
    help->addSeparator();
    item(help, QStringLiteral("版本信息"), ID_VERSION);
}

void KestrelWindow::Connect()
{
    connect(static_cast<QPushButton *>(Control(IDC_GET_LIST)), &QPushButton::clicked, this,
            [this] { engine_->OnGetList(); });
    connect(static_cast<QPushButton *>(Control(IDC_DOWNLOAD)), &QPushButton::clicked, this,
            [this] { engine_->OnDownload(); });
    connect(static_cast<QPushButton *>(Control(IDC_BROWSE)), &QPushButton::clicked, this, [this] {
        // The browser opens at the save folder, or at the nearest folder
        // above it that exists.
        QString start = QDir::fromNativeSeparators(savePath_->currentText().trimmed());
        while (!start.isEmpty() && !QFileInfo(start).isDir()) {
            const QString parent = QFileInfo(QDir::cleanPath(start)).path();
            start = parent == QDir::cleanPath(start) ? QString() : parent;
        }
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择文件保存目录："), start);
        engine_->OnSaveFolderChosen(folder);
    });
    connect(static_cast<QPushButton *>(Control(IDC_OPEN)), &QPushButton::clicked, this,
            [this] { engine_->OnOpenFolder(); });

    connect(site_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        {
            std::lock_guard lock(mirrorMutex_);
            currentSite_ = index;
        }
        engine_->OnSiteChanged(index);
    });
    for (CComboBox2 *box : {input_, savePath_}) {
        const int id = box == input_ ? IDC_INPUT : IDC_SAVE_PATH;
        // The box's own text, not the signal's: the box may lower the text
        // while the edit still reports what was typed.
        connect(box, &QComboBox::editTextChanged, this, [this, id, box] { Remember(id, box->currentText()); });
    }
    // The edit reports a change before the box's text signal follows: the
    // text recognition reads is taken here, as it stands after the edit.
    connect(input_, &CComboBox2::EditChanged, this, [this] {
        Remember(IDC_INPUT, input_->currentText());
        engine_->OnInputEdited();
    });
    connect(input_, &CComboBox2::EntrySelected, this,
            [this](const QString &entry) { engine_->OnInputSelected(entry); });

    auto *selectAll = static_cast<QCheckBox *>(Control(IDC_SELECT_ALL));
    connect(selectAll, &QCheckBox::toggled, this, [this](bool on) {
        std::lock_guard lock(mirrorMutex_);
        checked_[IDC_SELECT_ALL] = on;
    });
    connect(selectAll, &QCheckBox::clicked, this, [this](bool on) { engine_->OnSelectAll(on); });
    auto *preview = static_cast<QCheckBox *>(Control(IDC_PREVIEW));
    connect(preview, &QCheckBox::toggled, this, [this](bool on) {
        std::lock_guard lock(mirrorMutex_);
        checked_[IDC_PREVIEW] = on;
    });
    connect(preview, &QCheckBox::clicked, this, [this](bool on) { engine_->OnPreviewToggled(on); });

    connect(static_cast<QLabel *>(Control(IDC_FIND)), &QLabel::linkActivated, this, [this] { OpenFind(); });
    connect(static_cast<QLabel *>(Control(IDC_UPDATE)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kHelp); });
    connect(static_cast<QLabel *>(Control(IDC_MAKER)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kHelp); });
    connect(static_cast<QLabel *>(Control(IDC_SPONSOR)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kFeedback); });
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
    splash_->SetText(QStringLiteral("正在启动 Kestrel，请稍候……"));
    splash_->SetTextColour(Qt::white);
    splash_->Show();

    startupThread_ = std::thread([this] {
        engine_->StartupFunc();
        PostWindowMessage(WM_STARTUP_DONE);
    });
    hide();
}

int KestrelWindow::SendWindowMessage(int message, const QString &param)
{
    return Send([this, message, param] { return OnWindowMessage(message, param); });
}

void KestrelWindow::PostWindowMessage(int message, const QString &param)
{
    if (closing_.load())
        return;
    Enqueue([this, message, param] { OnWindowMessage(message, param); });
}

int KestrelWindow::OnWindowMessage(int message, const QString &param)
{
    switch (message) {
    case WM_WORKER_END:
        return 1;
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
        };
        if (splash_)
            splash_->WhenShown(showWindow);
        else
            showWindow();
        return 0;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- window events

void KestrelWindow::closeEvent(QCloseEvent *event)
{
    if (engine_->DownloadStopFlag() != DOWN_IDLE) {
        if (ShowMessage(msg::kStopOnClose, msg::kHintTitle, BOX_YESNO) != ANSWER_YES) {
            event->ignore();
            return;
        }
        if (engine_->DownloadStopFlag() != DOWN_IDLE && engine_->DownloadStopFlag() != DOWN_STOP)
            engine_->OnDownload(); // the stop request: the transfers in flight end now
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
        // A shown album list goes with the window: a stray Escape asks
        // first. A running download asks its own question on closing.
        if (engine_->DownloadStopFlag() == DOWN_IDLE && engine_->AlbumCount() > 0 &&
            ShowMessage(msg::kCloseWithList, msg::kHintTitle, BOX_YESNO) != ANSWER_YES)
            return;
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
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void KestrelWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void KestrelWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    engine_->OnFilesDropped(paths);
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
    const QString path = folder.filePath(page);
    if (!QFileInfo::exists(path)) {
        ShowMessage(msg::kNoHelpPage.arg(QDir::toNativeSeparators(path)), QString(), BOX_OK);
        return;
    }
    OpenUrl(QUrl::fromLocalFile(path).toString());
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
        CDlgDownSet dialog(engine_->Download(kind), SiteNames().value(kind), this);
        if (dialog.exec() == QDialog::Accepted)
            engine_->SaveSettings();
        return;
    }
    case ID_NAME_SETTINGS: {
        CDlgSaveSet dialog(engine_->Naming(kind), SiteNames().value(kind), this);
        if (dialog.exec() == QDialog::Accepted)
            engine_->SaveSettings();
        return;
    }
    case ID_HELP:
        OpenHelpPage(pages::kHelp);
        return;
    case ID_CONSULT:
        OpenHelpPage(pages::kFaq);
        return;
    case ID_FEEDBACK:
        OpenHelpPage(pages::kFeedback);
        return;
    case ID_VERSION:
        ShowAbout();
        return;
    case ID_FILE_TOOL: // no companion program: the item stays greyed
    case ID_IMPORT_FILE:
    case ID_EXPORT_FILE:
    case ID_EXPORT_THUNDER:
        return;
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
    Post([this, id, text] { SetTextNow(id, text); });
}

void KestrelWindow::EnableControl(int id, bool enabled)
{
    Post([this, id, enabled] {
        if (QWidget *widget = Control(id))
            widget->setEnabled(enabled);
    });
}

void KestrelWindow::ShowControl(int id, bool visible)
{
    Post([this, id, visible] {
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
    Post([this, id, checked] {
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
    Post([this, names] {
        site_->clear();
        site_->addItems(names);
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
    Post([this, kind] { site_->setCurrentIndex(kind); });
}

void KestrelWindow::ClearRemembered(int comboId)
{
    Post([this, comboId] {
        if (auto *box = qobject_cast<CComboBox2 *>(Control(comboId)))
            box->ClearEntries();
    });
}

void KestrelWindow::AddRemembered(int comboId, const QString &entry)
{
    Post([this, comboId, entry] {
        if (auto *box = qobject_cast<CComboBox2 *>(Control(comboId)))
            box->AddEntry(entry);
    });
}

int KestrelWindow::ShowMessage(const QString &text, const QString &title, int buttons)
{
    return Send([this, text, title, buttons] {
        QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? windowTitle() : title, text,
                        buttons == BOX_YESNO ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        isVisible() ? this : nullptr);
        box.setIcon(buttons == BOX_YESNO ? QMessageBox::Question : QMessageBox::Information);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return int(ANSWER_YES);
        case QMessageBox::No:
            return int(ANSWER_NO);
        default:
            return int(ANSWER_OK);
        }
    });
}

int KestrelWindow::ShowNotice(Notice notice, const QString &detail)
{
    const NoticeWords words = WordsOfNotice(notice, detail);
    return ShowMessage(words.text, words.title, words.buttons);
}

// ---------------------------------------------------------------- DialogHost: the grid

void KestrelWindow::ResetGrid(bool thumbnails)
{
    const int generation = ++gridGeneration_;
    Post([this, thumbnails, generation] {
        if (generation != gridGeneration_.load())
            return; // a later reset is on its way
        grid_->Reset(thumbnails);
    });
}

QImage KestrelWindow::KnownThumbnail(const ST_PERLISTRECORD &album)
{
    std::lock_guard lock(thumbMutex_);
    const auto known = thumbs_.constFind(album.listIndex);
    return known != thumbs_.cend() && known->first == album.cover ? known->second : QImage();
}

void KestrelWindow::CoverArrived(const CoverFetcher::Job &job, const QImage &thumb)
{
    if (thumb.isNull())
        return; // the cell keeps its caption alone
    {
        std::lock_guard lock(thumbMutex_);
        thumbs_.insert(job.listIndex, {job.cover, thumb});
    }
    Post([this, job, thumb] {
        if (job.generation == gridGeneration_.load())
            grid_->SetThumbnail(job.listIndex, thumb);
    });
}

void KestrelWindow::AddGridAlbum(const ST_PERLISTRECORD &album, bool thumbnails)
{
    const int generation = gridGeneration_.load();
    const QImage thumb = thumbnails ? KnownThumbnail(album) : QImage();
    Post([this, album, thumb, generation] {
        if (generation != gridGeneration_.load())
            return; // the grid was reset since
        grid_->AddAlbum(album, thumb);
    });
    // The cell shows its caption at once and its cover once that arrives;
    // this waits only while the most covers at once are on their way.
    if (thumbnails && thumb.isNull() && !album.cover.isEmpty() && !closing_.load())
        covers_->Add({generation, album.listIndex, album.cover});
}

void KestrelWindow::WaitForCovers()
{
    covers_->Wait();
}

void KestrelWindow::SetCoversAtOnce(int covers)
{
    covers_->SetLimit(covers);
}

void KestrelWindow::RefreshGrid()
{
    Post([this] { grid_->viewport()->update(); });
}

QList<GridCell> KestrelWindow::SelectedCells()
{
    return Send([this] { return grid_->SelectedCells(); });
}

void KestrelWindow::SelectAllCells(bool select)
{
    Post([this, select] { grid_->SelectAll(select); });
}

// ---------------------------------------------------------------- DialogHost: browser and shell

int KestrelWindow::OpenLogin(const QString &url, bool modal)
{
    if (modal)
        return SendWindowMessage(WM_LOGIN, url);
    Post([this, url] {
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

void KestrelWindow::OpenFolder(const QString &path)
{
    Post([path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path))); });
}

void KestrelWindow::OpenUrl(const QString &url)
{
    Post([url] { QDesktopServices::openUrl(QUrl(url)); });
}

QString KestrelWindow::ClipboardText()
{
    return Send([] { return GetClipboardText(); });
}

void KestrelWindow::WorkerPoolEnded(int, int)
{
    SendWindowMessage(WM_WORKER_END);
}

void KestrelWindow::StatusChanged(const EngineStatus &status)
{
    for (const ControlWords &words : StatusWords(status))
        SetControlText(words.id, words.text);
}

void KestrelWindow::ListFetched(const ListOutcome &outcome)
{
    for (const ControlWords &words : ListFetchedWords(outcome))
        SetControlText(words.id, words.text);
}

void KestrelWindow::DownloadCounted(const DownloadProgress &progress)
{
    for (const ControlWords &words : DownloadEndWords(progress))
        SetControlText(words.id, words.text);
    Post([this, progress] {
        if (progress.ended || progress.album <= 0) {
            progress_->hide();
            setWindowTitle(QStringLiteral("Kestrel"));
            return;
        }
        setWindowTitle(DownloadTitleText(progress.album, progress.albums));
        // The whole download: its pictures when every chosen album's count
        // is known, else its albums.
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
