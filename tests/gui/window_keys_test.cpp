// The window as a person drives it: site recognition after each kind of
// edit, the list's own site for its download, Enter and Escape, and the
// end summary after a stop or a declined password question.
#include "gui_support.h"

#include "app/control_ids.h"
#include "app/messages.h"
#include "download/download_pool.h"
#include "gui/combo_box2.h"
#include "gui/my_grid_ctrl.h"
#include "gui/splash_screen.h"
#include "sites/site_kind.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace kestrel::test {
namespace {

// The selector lists the sites in the order of their kinds, so its index can be compared with a
// site kind directly.
int ShownSite(KestrelWindow &window) { return ControlOf<QComboBox>(window, IDC_SITE)->currentIndex(); }

// The steps form one session: each starts from the text and the site that the step before it left.
// "pasted at the end" needs the Moko address already in the box, and "cleared" can show that Yupoo
// stays only because it was picked just before. Moving a step changes what the later ones prove.
TEST_F(GuiTest, SiteFollowsTheBoxAfterEveryKindOfEdit)
{
    QLineEdit *edit = window->InputBox()->lineEdit();
    auto *site = ControlOf<QComboBox>(*window, IDC_SITE);
    edit->setFocus();
    edit->clear();
    const auto selectAll = [edit] { QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); };
    // Goes through the clipboard and the keyboard, so the line edit reports it as a user's edit,
    // which a setText would not be.
    const auto paste = [&](const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    };
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand after it.
    const auto pickByHand = [site](int kind) {
        site->setCurrentIndex(kind);
        emit site->activated(kind);
    };
    const struct {
        const char *step;
        std::function<void()> edit;
        int expected;
    } steps[] = {
        // The "/" typed last is the edit that names the site.
        {"typed", [&] { QTest::keyClicks(edit, QStringLiteral("http://shop55.taobao.com/")); }, Taobao},
        {"select all and paste",
         [&] {
             selectAll();
             paste(QStringLiteral("http://www.moko.cc/lily/"));
         },
         Moko},
        {"pasted at the end",
         [&] {
             edit->end(false);
             paste(QStringLiteral("?from=a"));
         },
         Moko},
        {"picked by hand", [&] { pickByHand(Yupoo); }, Yupoo},
        // Nothing to recognise: the hand-picked site stays.
        {"cleared",
         [&] {
             selectAll();
             QTest::keyClick(edit, Qt::Key_Backspace);
         },
         Yupoo},
        // A bare number is a QQ number where the site takes no bare owner.
        {"one number typed", [&] { QTest::keyClicks(edit, QStringLiteral("1")); }, QQ},
        {"pasted over the number",
         [&] {
             // The box holds "1" from the step before. Selecting it first makes the paste replace
             // the number instead of following it.
             selectAll();
             paste(QStringLiteral("http://photo.163.com/someone/"));
         },
         NetEase},
    };
    // No wait stands between an edit and its checks: the selector and the engine must both have
    // the new site by the time the edit returns.
    for (const auto &step : steps) {
        step.edit();
        EXPECT_EQ(ShownSite(*window), step.expected) << step.step << ": " << edit->text().toStdString();
        EXPECT_EQ(window->Engine().SiteKind(), step.expected) << step.step;
    }
}

TEST_F(GuiTest, DownloadUsesTheReadersOfTheListsSite)
{
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("12345"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    // The next fetch is meant for Yupoo; the list on show is still Qzone's.
    auto *site = ControlOf<QComboBox>(*window, IDC_SITE);
    // Chosen as a user would, so the engine hears of the new site while the album list stays as it
    // was.
    site->setCurrentIndex(Yupoo);
    emit site->activated(Yupoo);
    window->Grid()->selectRow(0);
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    // This wait relies on the click having taken the engine out of DOWN_IDLE before it returns;
    // otherwise it would end before the download began.
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    // Runs the calls still queued for the window, so that the labels read below show the end of
    // the download.
    QCoreApplication::processEvents();

    EXPECT_EQ(window->Engine().LastDownloadCounts().saved, 3);
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("下载完毕"));
    // Below the save folder come the owner, the album and the picture, in that order.
    EXPECT_TRUE(QFile::exists(saveDir.path() + QStringLiteral("/12345/旅行。2013/山顶.jpg")));
    // The download went by the list's site without changing the site chosen for the next fetch.
    EXPECT_EQ(ShownSite(*window), int(Yupoo));
}

TEST_F(GuiTest, EnterPressesTheFocusedButtonAndFetchesOnlyFromTheInput)
{
    FetchList(QStringLiteral("12345"));
    // Row 2 is the third album, which holds a single picture. That keeps the download short and
    // explains the saved count of 1 below.
    window->Grid()->selectRow(2);
    window->activateWindow();
    MessageBoxAnswerer answers; // none expected; a stray box would hold the test
    // A QSignalSpy cannot be copied, so the list holds pointers, which are deleted at the end of
    // the test.
    QList<QSignalSpy *> spies;
    // This order is also the order of the counts below: {0, 1, 0, 0} means one click on the
    // download button and none on the others.
    const QList<int> buttons = {IDC_GET_LIST, IDC_DOWNLOAD, IDC_BROWSE, IDC_OPEN};
    for (int id : buttons)
        spies.append(new QSignalSpy(ControlOf<QPushButton>(*window, id), &QPushButton::clicked));
    // Takes all four counts at once, so each check shows that the right button was pressed and
    // also that no other one was.
    const auto clicks = [&] {
        QList<int> counts;
        for (QSignalSpy *spy : spies)
            counts.append(int(spy->count()));
        return counts;
    };
    // Both flags may be idle while the window still has queued calls to run. The enabled button
    // shows that the controls have come back too, so that the next key finds them usable.
    const auto idle = [this] {
        return WaitUntil(
            [this] {
                return window->Engine().DownloadStopFlag() == DOWN_IDLE && window->Engine().ListStopFlag() == LIST_IDLE
                       && ControlOf(*window, IDC_GET_LIST)->isEnabled();
            },
            30000);
    };
    // The folder browser closes again as soon as it opens.
    QTimer closer;
    // The timer repeats because the moment at which the dialog appears is not known when it is
    // started.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    closer.start(20);
    QTemporaryDir saveDir;
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');

    // "下载" with a row chosen downloads it; the list and its selection stay.
    QWidget *download = window->Control(IDC_DOWNLOAD);
    download->setFocus();
    QTest::keyClick(download, Qt::Key_Return);
    ASSERT_TRUE(idle());
    EXPECT_EQ(clicks(), (QList<int>{0, 1, 0, 0}));
    EXPECT_EQ(window->Engine().AlbumCount(), 4);
    // Position 2 is still chosen after the download, so Enter on the button touched neither the
    // list nor the selection.
    EXPECT_EQ(window->Engine().ChosenAlbums(), QList<int>{2});
    EXPECT_EQ(window->Engine().LastDownloadCounts().saved, 1);

    QWidget *browse = window->Control(IDC_BROWSE);
    browse->setFocus();
    // Key_Enter is the key of the number pad and Key_Return the main one. Qt gives them different
    // codes, and the test uses both.
    QTest::keyClick(browse, Qt::Key_Enter);
    EXPECT_EQ(clicks(), (QList<int>{0, 1, 1, 0}));

    // Enter in the grid or on a check box fetches nothing.
    for (int id : {IDC_GRID, IDC_PREVIEW}) {
        window->Control(id)->setFocus();
        QTest::keyClick(window->Control(id), Qt::Key_Return);
        // The counts are those from before the loop: neither key press may add a click, whether
        // for a fetch or for a download.
        EXPECT_EQ(clicks(), (QList<int>{0, 1, 1, 0})) << id;
    }
    EXPECT_EQ(window->Engine().ChosenAlbums(), QList<int>{2});

    // In the input box and on "获取相册" Enter fetches.
    QLineEdit *edit = window->InputBox()->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(idle());
    // Enter in the input box shows up as a click of the fetch button, so the first count goes from
    // 0 to 1 and the others stay.
    EXPECT_EQ(clicks(), (QList<int>{1, 1, 1, 0}));
    QWidget *getList = window->Control(IDC_GET_LIST);
    getList->setFocus();
    QTest::keyClick(getList, Qt::Key_Return);
    ASSERT_TRUE(idle());
    EXPECT_EQ(clicks(), (QList<int>{2, 1, 1, 0}));
    EXPECT_TRUE(answers.Texts().isEmpty()) << answers.Texts().join(u'|').toStdString();
    qDeleteAll(spies);
}

TEST_F(GuiTest, EscapeWithoutAListClosesAtOnce)
{
    MessageBoxAnswerer answers;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(answers.Texts().isEmpty());
}

// Escape and the title bar's close button (a close event) ask alike.
TEST_F(GuiTest, EscapeAndTheCloseButtonAskBeforeThrowingAListAway)
{
    FetchList(QStringLiteral("12345"));
    // Both ways are held as functions so that they go through exactly the same checks.
    const std::function<void()> ways[] = {[this] { QTest::keyClick(window.get(), Qt::Key_Escape); },
                                          [this] { window->close(); }};
    for (const auto &closeIt : ways) {
        // A new answerer for each way keeps its list of texts to the one question of that way.
        MessageBoxAnswerer no({QMessageBox::No});
        closeIt();
        // Read straight after the call, because the question is asked and answered before
        // closeIt() returns.
        EXPECT_EQ(no.Texts(), QStringList{msg::CloseWithList()});
        EXPECT_TRUE(window->isVisible());
        // The answer "no" must leave the albums as well as the window.
        EXPECT_EQ(window->Engine().AlbumCount(), 4);
    }
    MessageBoxAnswerer yes({QMessageBox::Yes});
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GuiTest, StopCountsCancelledPicturesAndTheBarShowsTheWholeDownload)
{
    // The first album's pictures take a while; the third album's one picture
    // is counted from the start.
    server->Route(kQzonePictureHost, "/a1/*", [](const StandInRequest &, StandInReply &reply) {
        reply.body = JpegPicture(4096).toStdString();
        reply.contentType = "image/jpeg";
        // 64 bytes every 100 ms is 640 bytes a second, slow enough for the pictures to be still on
        // their way when the stop comes.
        reply.pieceSize = 64;
        reply.pieceDelayMs = 100;
    });
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("12345"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    window->Grid()->selectRow(0);
    // A second selectRow() would replace the first selection. The model's Select flag adds to it
    // instead, and Rows extends the new index to its whole row.
    window->Grid()->selectionModel()->select(window->Grid()->model()->index(2, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(window->Engine().ChosenAlbums(), (QList<int>{0, 2}));
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    QProgressBar *bar = window->ProgressBar();
    // Waits for running transfers and for the bar, since the total below can be read only once the
    // window shows it.
    ASSERT_TRUE(WaitUntil([&] { return PicturesDownloading() && bar->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 4); // 3 + 1 pictures, not the first album's 3

    // While a download runs the same button stops it, so this second click is the stop.
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click(); // "终止下载"
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 10000));
    QCoreApplication::processEvents();
    // Read after the engine is idle, so these are the final numbers and not those of a moment in
    // between.
    const DownloadProgress end = window->Engine().LastDownloadProgress();
    EXPECT_TRUE(end.stopped);
    // A transfer cut short by the stop counts as cancelled and must not turn up among the
    // failures.
    EXPECT_EQ(end.counts.failed, 0);
    // The third album's list is read while the first downloads: its
    // picture is saved, or cancelled when the stop came first.
    EXPECT_EQ(end.counts.saved + end.cancelled, 4);
    EXPECT_GE(end.cancelled, 1);
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("下载已终止"));
    // Each text gets its numbers before the two are joined. Joined first, both would contain %1
    // and the saved count would fill the two places at once.
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS2)->text(),
              QStringLiteral("已保存%1张，跳过%2张，失败%3张").arg(end.counts.saved).arg(0).arg(0)
                  + QStringLiteral("，取消%1张").arg(end.cancelled));
}

TEST_F(GuiTest, AnAlbumHeldBackByADeclinedPasswordIsNamedInTheSummary)
{
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("12345"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    window->Grid()->selectRow(0);
    // Adds the second album, the one that asks for a password, to the first, which does not.
    window->Grid()->selectionModel()->select(window->Grid()->model()->index(1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    MessageBoxAnswerer no({QMessageBox::No});
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    QCoreApplication::processEvents();

    // One question for two albums: the first goes through without asking, and a declined album is
    // not asked about again.
    ASSERT_EQ(no.Texts().size(), 1); // the password question, declined
    // An album held back has its own count, so the summary below can still say that no picture
    // failed.
    EXPECT_EQ(window->Engine().LastDownloadProgress().locked, 1);
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("下载结束，部分相册需要密码或登录"));
    // The counts, the albums held back, then the album named with its reason.
    const QString summary = ControlOf<QLabel>(*window, IDC_STATUS2)->text();
    // The 3 saved pictures are those of the first album. The start of the line is fixed, and what
    // follows is searched for the reason alone.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("已保存%1张，跳过%2张，失败%3张").arg(3).arg(0).arg(0)
                                   + QStringLiteral("；%1个相册需要密码或登录，未下载").arg(1)))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("，已拒绝"))) << summary.toStdString();
}

TEST_F(GuiTest, FirstStartShowsNoTemplateTextsAndMakesTheSaveFolder)
{
    Screenshot(QStringLiteral("first-start"));
    EXPECT_TRUE(ControlOf<QLabel>(*window, IDC_STATUS1)->text().isEmpty());
    EXPECT_TRUE(ControlOf<QLabel>(*window, IDC_STATUS2)->text().isEmpty());
    const QString folder = window->SaveBox()->currentText();
    // The box must show the engine's own default, which lies under the user's documents folder and
    // has been created by the time the window is up.
    EXPECT_EQ(folder, window->Engine().DefaultSaveFolder());
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(GuiTest, SaveFolderTypedByHandIsRememberedAndMissingFoldersAreNamed)
{
    QTemporaryDir root;
    // Three levels deep with just the first one made, so the nearest existing folder is "a" and
    // cannot be mistaken for the root or for the typed path.
    const QString missing = root.filePath(QStringLiteral("a/b/c"));
    QDir(root.path()).mkpath(QStringLiteral("a"));
    QLineEdit *saveEdit = window->SaveBox()->lineEdit();
    saveEdit->clear();
    QTest::keyClicks(saveEdit, missing);

    {
        // "打开" names the folder that is not there.
        MessageBoxAnswerer answers;
        ControlOf<QPushButton>(*window, IDC_OPEN)->click();
        EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("保存路径不存在：%1").arg(missing)});
    }
    // The folder browser opens at the nearest folder that exists.
    QString shownAt;
    QTimer closer;
    // The folder has to be read before reject() closes the dialog. It is kept outside the lambda
    // for the check after the click.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
                shownAt = dialog->directory().absolutePath();
                dialog->reject();
            }
        }
    });
    closer.start(20);
    // The click returns once the dialog has been closed, so shownAt is already filled when the
    // timer stops.
    ControlOf<QPushButton>(*window, IDC_BROWSE)->click();
    closer.stop();
    EXPECT_EQ(shownAt, root.filePath(QStringLiteral("a")));
    EXPECT_EQ(saveEdit->text(), missing); // nothing chosen: the text stays

    // A download started with it remembers it, with its separator.
    FetchList(QStringLiteral("12345"));
    window->Grid()->selectRow(2);
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    // The path was typed without a separator at the end and is remembered with one, the form in
    // which the history holds its folders.
    EXPECT_TRUE(window->SaveBox()->Entries().contains(missing + u'/'));
    EXPECT_EQ(window->Engine().LastDownloadCounts().saved, 1);
    // "b" and "c" did not exist before, so the download has made the whole path down to the album.
    EXPECT_TRUE(QFileInfo(missing + QStringLiteral("/12345/同学")).isDir());
}

// Catches what the window hands to the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // setUrlHandler() finds the method by its name, which is why Open is marked Q_INVOKABLE.
    // Handlers belong to the whole process, not to this test.
    OpenedUrls()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // The handlers must go before the object does, or a later openUrl() would look for an object
    // that no longer exists.
    ~OpenedUrls() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
    Q_INVOKABLE void Open(const QUrl &url) { urls.append(url); }
};

TEST_F(GuiTest, HelpItemsAndLinksOpenPagesThatExist)
{
    OpenedUrls opened;
    // Gives an empty string if the file cannot be opened or lacks the pair of tags, so the
    // comparison with the expected title fails. The 7 is the length of "<title>": in
    // "<title>AB</title>" start is 0 and end is 9, so mid(7, 2) gives "AB".
    const auto titleOf = [](const QUrl &url) {
        QFile page(url.toLocalFile());
        if (!page.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(page.readAll());
        const qsizetype start = text.indexOf(QLatin1String("<title>"));
        const qsizetype end = text.indexOf(QLatin1String("</title>"));
        return start >= 0 && end > start ? text.mid(start + 7, end - start - 7) : QString();
    };
    const struct {
        std::function<void()> open;
        QString title;
    } cases[] = {
        {[this] { window->MenuAction(ID_HELP)->trigger(); }, QStringLiteral("Kestrel 使用说明")},
        {[this] { window->MenuAction(ID_CONSULT)->trigger(); }, QStringLiteral("Kestrel 常见问题")},
        {[this] { window->MenuAction(ID_FEEDBACK)->trigger(); }, QStringLiteral("Kestrel 问题反馈")},
        {[this] { emit ControlOf<QLabel>(*window, IDC_MAKER)->linkActivated(QStringLiteral("#")); },
         QStringLiteral("Kestrel 使用说明")},
        {[this] { emit ControlOf<QLabel>(*window, IDC_SPONSOR)->linkActivated(QStringLiteral("#")); },
         QStringLiteral("Kestrel 问题反馈")},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that the size of 1 proves one opening per action.
        opened.urls.clear();
        c.open();
        QCoreApplication::processEvents();
        ASSERT_EQ(opened.urls.size(), 1) << c.title.toStdString();
        const QUrl url = opened.urls.first();
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(titleOf(url), c.title) << url.toString().toStdString();
    }
    // "文件处理" has no tool behind it: greyed, also once its menu opens.
    QAction *fileTool = window->MenuAction(ID_FILE_TOOL);
    // The signal is emitted as if the menu were opening, because handlers tied to it may set the
    // state of its actions anew.
    for (QMenu *menu : window->Menus()) {
        if (menu->actions().contains(fileTool))
            emit menu->aboutToShow();
    }
    EXPECT_FALSE(fileTool->isEnabled());
}

TEST_F(GuiTest, TheWindowComesOnlyAfterTheSplashHasShownItsPicture)
{
    // The fixture's window has already started. It is destroyed first, and a new one is made whose
    // Start() is called below, once the filter is in place.
    window.reset();
    window = std::make_unique<KestrelWindow>();
    // Looks at the splash the moment the window is shown.
    struct AtShow : QObject {
        KestrelWindow *target = nullptr;
        int shows = 0;
        bool splashShown = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The counter is raised only for a Show event of the window itself, since && stops
            // earlier for anything else. A filter runs before the window handles the event, so the
            // splash is seen as it was at that moment, and later shows change nothing.
            if (watched == target && event->type() == QEvent::Show && shows++ == 0)
                splashShown = target->Splash() && target->Splash()->Shown() && target->Splash()->isVisible();
            return false;
        }
    } atShow;
    atShow.target = window.get();
    // Installed before Start(), or the first Show could pass unseen.
    window->installEventFilter(&atShow);
    window->Start();
    ASSERT_TRUE(WaitUntil([this] { return window->isVisible(); }));
    window->removeEventFilter(&atShow);
    EXPECT_TRUE(atShow.splashShown);
    // The splash has to outlast the first show of the window and then go by itself.
    EXPECT_TRUE(WaitUntil([this] { return window->Splash() == nullptr; }));
}

} // namespace
} // namespace kestrel::test

#include "window_keys_test.moc"
