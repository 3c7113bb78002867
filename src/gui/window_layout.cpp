// The main window's controls and menu: what they are, where they sit, and
// which engine command each one runs.
#include "gui/kestrel_window.h"

#include "app/control_ids.h"
#include "app/language.h"
#include "app/status_texts.h"
#include "gui/combo_box2.h"
#include "gui/link_label.h"
#include "gui/my_grid_ctrl.h"
#include "gui/request_log_window.h"
#include "gui/status_line.h"
#include "sites/site_descriptor.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

// Makes every widget first and lays them out after, because the layout part fetches most of them
// back through Control(id), which needs AddControl to have run for that id. Widgets without an id
// (advice_, progress_, rate_ and the save path caption) are reached through members or not at all.
// The last loop reads the finished captions, so a new control has to be added above it. Connect()
// relies on the ids and widget types chosen here.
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
    AddControl(IDC_SAVE_PATH, savePath_);
    // Drops on the two boxes are the window's: a dropped address replaces
    // the owner text instead of going into it where it fell.
    for (CComboBox2 *box : {input_, savePath_}) {
        // Both have to refuse: the line edit inside the box is a widget of its own that accepts
        // drops by default. Once neither takes a drag, Qt offers it to the nearest parent that
        // accepts drops.
        box->setAcceptDrops(false);
        box->lineEdit()->setAcceptDrops(false);
    }
    // The third argument tells translators this "设置" apart from the one that titles the settings
    // menu in BuildMenu(), so the two can have different words in another language.
    AddControl(
        IDC_BROWSE,
        new QPushButton(QCoreApplication::translate("KestrelWindow", "设置", "chooses the save folder"), central));
    AddControl(IDC_OPEN, new QPushButton(QCoreApplication::translate("KestrelWindow", "打开"), central));

    // The group is made before the grid, the two check boxes and the find link because it is their
    // parent: they are laid out by groupLayout inside it, not by the window's own layout.
    auto *group = new QGroupBox(AlbumGroupCaption(), central);
    AddControl(IDC_ALBUM_GROUP, group);
    grid_ = new CMyGridCtrl(group);
    grid_->setMinimumHeight(150); // a few rows stay in view at the smallest window size
    AddControl(IDC_GRID, grid_);
    AddControl(IDC_SELECT_ALL, new QCheckBox(QCoreApplication::translate("KestrelWindow", "全选"), group));
    AddControl(IDC_PREVIEW, new QCheckBox(QCoreApplication::translate("KestrelWindow", "预览图"), group));
    AddControl(IDC_FIND, Link(QCoreApplication::translate("KestrelWindow", "查找"), group));

    auto *banner = new QLabel(
        QCoreApplication::translate("KestrelWindow", "Kestrel：输入QQ号、用户名或相册网址，一次下载整本相册"), central);
    banner->setStyleSheet(QStringLiteral("color: #1f6f8b;"));
    // The banner goes when the first fetch starts; its line stays, so that
    // the grid and its boxes do not move under the pointer.
    QSizePolicy keepPlace = banner->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    banner->setSizePolicy(keepPlace);
    AddControl(IDC_BANNER, banner);
    AddControl(IDC_STATUS1, new StatusLine(central));
    auto *status2 = new StatusLine(central);
    AddControl(IDC_STATUS2, status2);
    // Beside a reason why nothing came: what the user can do about it.
    advice_ = Link(QCoreApplication::translate("KestrelWindow", "怎么办？"), central);
    advice_->setObjectName(QStringLiteral("advice"));
    // Hidden to match a status line that starts without advice. AdviceChanged comes only when the
    // advice text changes, and carries false once it is empty, so the link and the line have to
    // start in agreement.
    advice_->hide();
    connect(status2, &StatusLine::AdviceChanged, advice_, &QWidget::setVisible);
    auto *update = Link(QCoreApplication::translate("KestrelWindow", "程序有更新"), central);
    update->hide();
    AddControl(IDC_UPDATE, update);
    AddControl(IDC_NOTICE,
               new QLabel(QCoreApplication::translate("KestrelWindow", "选中相册后点“下载”，图片按相册存入保存路径"),
                          central));
    AddControl(IDC_MAKER, Link(QCoreApplication::translate("KestrelWindow", "Kestrel 主页"), central));
    AddControl(IDC_SPONSOR, Link(QCoreApplication::translate("KestrelWindow", "支持 Kestrel"), central));

    // An explicit minimum width takes the place of the label's own hint in the layout. The notice
    // is a plain QLabel, whose hint would otherwise be as wide as its whole text.
    for (auto *status : {Control(IDC_STATUS1), Control(IDC_STATUS2), Control(IDC_NOTICE)})
        static_cast<QLabel *>(status)->setMinimumWidth(1); // long texts must not widen the window
    // The status lines are as high empty as with Chinese text in them (its
    // font may be taller than the Latin one), so that no text moves the grid.
    QLabel sample(QStringLiteral("相册 Kestrel"), central); // not shown: a measure
    for (auto *status : {Control(IDC_STATUS1), Control(IDC_STATUS2)})
        status->setFixedHeight(sample.sizeHint().height());

    auto *layout = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    top->addWidget(site_);
    top->addWidget(input_, 1);
    top->addWidget(getList);
    top->addWidget(download);
    layout->addLayout(top);
    auto *save = new QHBoxLayout;
    save->addWidget(new QLabel(QCoreApplication::translate("KestrelWindow", "保存路径:"), central));
    save->addWidget(savePath_, 1);
    save->addWidget(Control(IDC_BROWSE));
    save->addWidget(Control(IDC_OPEN));
    layout->addLayout(save);

    auto *groupLayout = new QVBoxLayout(group);
    // The grid has the stretch inside the group and the group has it in the window's layout. Extra
    // height therefore goes to the grid, while the rows around it keep theirs.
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
    // Shows value and maximum, so 3 of 12 reads "3/12" and not a percentage.
    progress_->setFormat(QStringLiteral("%v/%m"));
    progress_->setFixedWidth(220);
    progress_->hide();
    // Below the bar: the bytes received, the speed and the time left.
    rate_ = new QLabel(central);
    rate_->setObjectName(QStringLiteral("rate"));
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rate_->hide();
    auto *statusRow = new QHBoxLayout;
    auto *statusLines = new QVBoxLayout;
    statusLines->addWidget(Control(IDC_STATUS1));
    // While the link is hidden it takes no room and the second status line has the full width.
    // When it appears the line gets narrower, and StatusLine::resizeEvent then works out the
    // tooltip again, since the text may now be cut.
    auto *reasonLine = new QHBoxLayout;
    reasonLine->addWidget(status2, 1);
    reasonLine->addWidget(advice_);
    statusLines->addLayout(reasonLine);
    statusRow->addLayout(statusLines, 1);
    // The equal stretches above and below keep the bar and the rate centred beside the two status
    // lines, also when only one of them is shown.
    auto *barColumn = new QVBoxLayout;
    barColumn->addStretch(1);
    barColumn->addWidget(progress_, 0, Qt::AlignRight);
    barColumn->addWidget(rate_, 0, Qt::AlignRight);
    barColumn->addStretch(1);
    statusRow->addLayout(barColumn);
    layout->addLayout(statusRow);
    auto *bottom = new QHBoxLayout;
    // The notice takes the spare width, so the links stay at the right edge and the hidden update
    // link leaves no gap. When that link is shown, the notice gives up the room.
    bottom->addWidget(Control(IDC_NOTICE), 1);
    bottom->addWidget(update);
    bottom->addWidget(Control(IDC_SPONSOR));
    bottom->addSpacing(12);
    bottom->addWidget(Control(IDC_MAKER));
    layout->addLayout(bottom);

    // Tab follows the controls as they are laid out.
    QWidget *previous = nullptr;
    // Each step links one neighbouring pair, so the first id only sets `previous` and the 14 ids
    // make 13 links. A control added to the layout needs its place in this list too, or Tab
    // reaches it out of order.
    for (int id : {IDC_SITE, IDC_INPUT, IDC_GET_LIST, IDC_DOWNLOAD, IDC_SAVE_PATH, IDC_BROWSE, IDC_OPEN, IDC_GRID,
                   IDC_SELECT_ALL, IDC_PREVIEW, IDC_FIND, IDC_UPDATE, IDC_SPONSOR, IDC_MAKER}) {
        if (previous)
            setTabOrder(previous, Control(id));
        previous = Control(id);
    }
    // The advice link, when shown, comes after the grid's controls like the
    // status line it belongs to.
    setTabOrder(Control(IDC_FIND), advice_);
    // The second half of the insertion: the loop had linked find straight to update, and now the
    // order runs find, advice, update.
    setTabOrder(advice_, Control(IDC_UPDATE));
    // The input box gets the focus although the site box comes first in the Tab order, so typing
    // can start at once.
    input_->setFocus(Qt::OtherFocusReason);

    // Keeps the starting caption of each label, button, check box and group box under its id.
    // Combo boxes and the grid match none of the casts and get no entry. QAbstractButton covers
    // both push buttons and check boxes.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (auto *label = qobject_cast<QLabel *>(it.value()))
            texts_.insert(it.key(), label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(it.value()))
            texts_.insert(it.key(), button->text());
        else if (auto *box = qobject_cast<QGroupBox *>(it.value()))
            texts_.insert(it.key(), box->title());
    }
}

// Fills the menu bar from left to right through two helpers: `popup` makes a menu that
// UpdateMenu() refreshes before it opens, and `item` makes an entry that runs its command number
// through RunMenuCommand(). Entries made without `item`, such as the request log and the
// languages, have no command number and carry their own handlers.
void KestrelWindow::BuildMenu()
{
    // The number serves as object name, data and key in actions_, so a command should appear in
    // the menus once only: a second entry would take the first one's place in actions_. For a
    // switch command, Qt has already flipped the tick when `triggered` arrives. Setting the tick
    // from code does not send `triggered`, so it runs no command.
    const auto item = [this](QMenu *menu, const QString &text, int command) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::number(command));
        action->setData(command);
        action->setCheckable(IsSwitchCommand(command));
        actions_.insert(command, action);
        connect(action, &QAction::triggered, this, [this, command] { RunMenuCommand(command); });
        return action;
    };
    // menus_ keeps the order of these calls: login, settings, transfer, tools, help. The language
    // submenu and the spacer are not in it, so UpdateMenu() is not called for them.
    const auto popup = [this](const QString &title) {
        QMenu *menu = menuBar()->addMenu(title);
        menus_.append(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        return menu;
    };
    menuBar()->setObjectName(QStringLiteral("129"));

    QMenu *login = popup(QCoreApplication::translate("KestrelWindow", "登录"));
    // Numbers are given by position in LoginMenu(): the first site gets ID_LOGIN_FIRST, the third
    // ID_LOGIN_FIRST + 2. A command minus ID_LOGIN_FIRST is thus the site's index, and changing
    // the list's order changes which site a number means.
    int loginCommand = ID_LOGIN_FIRST;
    for (const SiteLogin &site : LoginMenu()) {
        if (loginCommand > ID_LOGIN_LAST)
            break; // more site logins than numbers: the test of the menu says so
        item(login, SiteNameText(site.menuText), loginCommand++);
    }
    item(login, QCoreApplication::translate("KestrelWindow", "自定义登录"), ID_LOGIN_CUSTOM);

    QMenu *settings = popup(QCoreApplication::translate("KestrelWindow", "设置"));
    item(settings, QCoreApplication::translate("KestrelWindow", "下载参数设置"), ID_DOWNLOAD_SETTINGS);
    item(settings, QCoreApplication::translate("KestrelWindow", "文件名设置"), ID_NAME_SETTINGS);
    settings->addSeparator();
    item(settings, QCoreApplication::translate("KestrelWindow", "只生成迅雷下载列表"), ID_LIST_ONLY);
    item(settings, QCoreApplication::translate("KestrelWindow", "生成图片原始名文件"), ID_TITLE_FILE);
    settings->addSeparator();
    item(settings, QCoreApplication::translate("KestrelWindow", "修正图片顺序"), ID_FIX_ORDER);
    item(settings, QCoreApplication::translate("KestrelWindow", "修正图片格式"), ID_FIX_FORMATS);
    item(settings, QCoreApplication::translate("KestrelWindow", "不下载以前下载过的图片"), ID_SKIP_OLD);
    item(settings, QCoreApplication::translate("KestrelWindow", "下载完成后打开保存路径"), ID_OPEN_AFTER);
    settings->addSeparator();
    // What a download keeps besides the pictures.
    item(settings, QCoreApplication::translate("KestrelWindow", "已保存的图片也重新下载"), ID_REDOWNLOAD);
    item(settings, QCoreApplication::translate("KestrelWindow", "文件时间用拍摄时间（优先于“修正图片顺序”）"),
         ID_SHOT_TIMES);
    item(settings, QCoreApplication::translate("KestrelWindow", "生成相册信息文件（.json）"), ID_WRITE_INFO);
    item(settings, QCoreApplication::translate("KestrelWindow", "把标题和说明写入图片"), ID_EMBED_INFO);
    settings->addSeparator();
    item(settings, QCoreApplication::translate("KestrelWindow", "只下载淘宝宝贝主图"), ID_TAOBAO_MAIN);

    QMenu *transfer = popup(QCoreApplication::translate("KestrelWindow", "导入/导出"));
    item(transfer, QCoreApplication::translate("KestrelWindow", "导入下载文件并开始下载"), ID_IMPORT_FILE);
    transfer->addSeparator();
    item(transfer, QCoreApplication::translate("KestrelWindow", "导出下载文件"), ID_EXPORT_FILE);
    item(transfer, QCoreApplication::translate("KestrelWindow", "导出迅雷下载列表"), ID_EXPORT_THUNDER);
    // Greys the menu's title, so the popup cannot be opened; the entries inside keep their own
    // enabled state.
    transfer->menuAction()->setEnabled(false);

    QMenu *tools = popup(QCoreApplication::translate("KestrelWindow", "辅助功能"));
    item(tools, QCoreApplication::translate("KestrelWindow", "文件处理"), ID_FILE_TOOL)
        ->setEnabled(false); // no companion tool here
    tools->addAction(QCoreApplication::translate("KestrelWindow", "请求日志"), this, [this] { ShowRequestLog(this); });
    // The language: remembered in the program folder, taken at the next start.
    QMenu *languages = tools->addMenu(QCoreApplication::translate("KestrelWindow", "界面语言（重新启动后生效）"));
    languages->setObjectName(QStringLiteral("languageMenu"));
    auto *languageGroup = new QActionGroup(languages);
    // The tick goes to the remembered choice, which may differ from the language now running; that
    // one is ticked only when nothing is remembered.
    const Language shown = RememberedLanguage().value_or(CurrentLanguage());
    for (Language language : kLanguages) {
        // Each language by its own name, so that it is found in any of them.
        static const char *const names[] = {"简体中文", "繁體中文", "English"};
        // The names are indexed by the enum's value, not by the position in kLanguages. A new
        // language needs its name at the matching index, or this reads past the end of the array.
        QAction *choice = languages->addAction(QString::fromUtf8(names[int(language)]));
        choice->setCheckable(true);
        choice->setChecked(language == shown);
        choice->setData(LanguageCode(language));
        // An action group is exclusive by default, so ticking one language clears the others.
        languageGroup->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, language] {
            // The choice is stored first, and the message that it takes effect at the next start
            // comes only when that worked.
            if (!RememberLanguage(language)) {
                QMessageBox::warning(this, windowTitle(),
                                     QCoreApplication::translate("KestrelWindow", "无法保存界面语言的设置"));
                return;
            }
            QMessageBox::information(
                this, windowTitle(),
                QCoreApplication::translate("KestrelWindow", "界面语言将在重新启动 Kestrel 后生效"));
        });
    }

    // Thirteen blanks as a disabled entry: a gap before the help menu that cannot be chosen.
    QAction *spacer = menuBar()->addAction(QString(13, u' '));
    spacer->setEnabled(false);

    QMenu *help = popup(QCoreApplication::translate("KestrelWindow", "帮助"));
    item(help, QCoreApplication::translate("KestrelWindow", "使用说明"), ID_HELP);
    item(help, QCoreApplication::translate("KestrelWindow", "软件咨询"), ID_CONSULT);
    item(help, QCoreApplication::translate("KestrelWindow", "问题反馈"), ID_FEEDBACK);
    help->addSeparator();
    item(help, QCoreApplication::translate("KestrelWindow", "版本信息"), ID_VERSION);
}

// Needs BuildControls() to have run, since Control(id) must give the widgets and the static casts
// check no type: each cast has to match what was created under that id. The handlers read engine_
// when a signal arrives, not while connecting.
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
        // With "/home/a/x/y" typed and only "/home/a" there, the steps are "/home/a/x", then
        // "/home/a", where it stops. At a root the parent equals the path itself; the start is
        // then emptied, which ends the loop and leaves the dialog to pick its own place. A bare
        // relative name climbs to ".", the working folder.
        while (!start.isEmpty() && !QFileInfo(start).isDir()) {
            const QString parent = QFileInfo(QDir::cleanPath(start)).path();
            start = parent == QDir::cleanPath(start) ? QString() : parent;
        }
        const QString folder = QFileDialog::getExistingDirectory(
            this, QCoreApplication::translate("KestrelWindow", "请选择文件保存目录："), start);
        // Also called after a cancelled dialog, then with an empty string.
        engine_->OnSaveFolderChosen(folder);
    });
    connect(static_cast<QPushButton *>(Control(IDC_OPEN)), &QPushButton::clicked, this,
            [this] { engine_->OnOpenFolder(); });

    // `activated` is sent when the user picks an entry, even the current one again, and not when
    // code sets the index. So a site set from code neither reaches currentSite_ through here nor
    // calls the engine.
    connect(site_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        {
            // The inner block drops the lock before the engine is called: OnSiteChanged() finds
            // the new index in place, and the lock is not held for as long as it runs.
            std::lock_guard lock(mirrorMutex_);
            currentSite_ = index;
        }
        engine_->OnSiteChanged(index);
    });
    for (CComboBox2 *box : {input_, savePath_}) {
        const int id = box == input_ ? IDC_INPUT : IDC_SAVE_PATH;
        // This signal comes for typed text and for text set by code alike, so the remembered copy
        // follows both. `id` and `box` are captured by value because they change with each turn of
        // the loop.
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
    // `toggled` comes with every change of the box, from code too, and keeps checked_ in step;
    // `clicked` below comes only from the user and runs the command. Setting the box from code
    // therefore updates the copy without calling the engine. On a click `toggled` is sent first,
    // so checked_ is already right when OnSelectAll() runs.
    connect(selectAll, &QCheckBox::toggled, this, [this](bool on) {
        std::lock_guard lock(mirrorMutex_);
        checked_[IDC_SELECT_ALL] = on;
    });
    connect(selectAll, &QCheckBox::clicked, this, [this](bool on) { engine_->OnSelectAll(on); });
    auto *preview = static_cast<QCheckBox *>(Control(IDC_PREVIEW));
    // The same split as for the select-all box: the copy follows every change, the engine hears
    // only of clicks.
    connect(preview, &QCheckBox::toggled, this, [this](bool on) {
        std::lock_guard lock(mirrorMutex_);
        checked_[IDC_PREVIEW] = on;
    });
    connect(preview, &QCheckBox::clicked, this, [this](bool on) { engine_->OnPreviewToggled(on); });

    // The link's own target, which the signal carries, is ignored here and in the handlers below:
    // each label's action is fixed by its connection, not by its text.
    connect(static_cast<QLabel *>(Control(IDC_FIND)), &QLabel::linkActivated, this, [this] { OpenFind(); });
    connect(advice_, &QLabel::linkActivated, this, [this] { ShowAdvice(); });
    connect(static_cast<QLabel *>(Control(IDC_UPDATE)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kHelp); });
    connect(static_cast<QLabel *>(Control(IDC_MAKER)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kHelp); });
    connect(static_cast<QLabel *>(Control(IDC_SPONSOR)), &QLabel::linkActivated, this,
            [this] { OpenHelpPage(pages::kFeedback); });
}

} // namespace kestrel
