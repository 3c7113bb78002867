// The main window on the Qzone stand-in: start-up, the handlers' effects on
// the controls, the remembering combo box, the grid's two views with their
// selection, the find window, the menu and shutdown with a waiting worker.
#include "gui_support.h"

#include "web/connect_to.h"

#include "app/album_rows.h"
#include "app/control_ids.h"
#include "download/download_pool.h"
#include "gui/combo_box2.h"
#include "gui/command_line.h"
#include "gui/cover_fetcher.h"
#include "gui/dlg_find.h"
#include "gui/my_grid_ctrl.h"
#include "gui/splash_screen.h"
#include "gui/window_bridge.h"
#include "sites/site_kind.h"
#include "web/cookie_jar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkCookie>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <thread>

namespace kestrel::test {
namespace {

// Reads the four columns that the list view shows; columns 4 and 5 are hidden. In the list view
// CellText counts the heading as row 0, so album 0 is grid row 1.
QStringList RowTexts(CMyGridCtrl *grid, int gridRow)
{
    QStringList texts;
    for (int c = 0; c < 4; ++c)
        texts.append(grid->CellText(gridRow, c));
    return texts;
}

// Selects single cells, not whole rows, after dropping the old selection, to show that one cell is
// enough to choose its album. The rows are those of the model, without the heading: album 2 is row
// 2 here, while CellText finds it at row 3 of the list view.
void SelectCells(CMyGridCtrl *grid, const QList<QPair<int, int>> &cells)
{
    grid->clearSelection();
    for (const auto &[row, column] : cells)
        grid->selectionModel()->select(grid->model()->index(row, column), QItemSelectionModel::Select);
}

TEST_F(GuiTest, StartUpEndsTheSplashAndFillsTheSiteSelector)
{
    // SetUp waited for the start-up-done message; the splash fades out.
    ASSERT_TRUE(WaitUntil([this] { return window->Splash() == nullptr; }));
    auto *site = ControlOf<QComboBox>(*window, IDC_SITE);
    // The count is asserted first, because the loop below reads one item for each kind.
    ASSERT_EQ(site->count(), kSiteKindCount);
    for (int i = 0; i < kSiteKindCount; ++i)
        EXPECT_EQ(site->itemText(i), SiteNames()[i]);
    // The index of the selector is the site kind itself, as the loop above has shown by comparing
    // the names in order.
    EXPECT_EQ(site->currentIndex(), window->Engine().SiteKind());
    EXPECT_TRUE(ControlOf(*window, IDC_GET_LIST)->isEnabled());
    // Nothing is listed yet, so there is nothing to download, while a fetch is possible from the
    // start.
    EXPECT_FALSE(ControlOf(*window, IDC_DOWNLOAD)->isEnabled());
    EXPECT_TRUE(ControlOf(*window, IDC_SPONSOR)->isVisible());
    EXPECT_FALSE(ControlOf(*window, IDC_UPDATE)->isVisible());
    // The settings file must be in the profile folder once the start-up is done, even though
    // nothing has been changed yet.
    EXPECT_TRUE(QFile::exists(QDir(profileDir.path()).filePath(QStringLiteral("soft.dat"))));
}

class StartWithAddressInClipboard : public GuiTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the window; later would be too late for the
        // start-up to see it. The blanks at both ends are there to be trimmed.
        clipboardAtStart = QStringLiteral("  http://www.yupoo.com/photos/someone/albums/  ");
        GuiTest::SetUp();
    }
};

TEST_F(StartWithAddressInClipboard, TheAddressSelectsItsSite)
{
    EXPECT_EQ(window->InputBox()->currentText(), QStringLiteral("http://www.yupoo.com/photos/someone/albums/"));
    EXPECT_EQ(ControlOf<QComboBox>(*window, IDC_SITE)->currentIndex(), int(Yupoo));
    // The engine must know the site as well as the selector, since the two hold it separately.
    EXPECT_EQ(window->Engine().SiteKind(), int(Yupoo));
}

// An address on the command line wins over the clipboard and selects its site.
class StartWithAddressArgument : public GuiTest {
protected:
    void SetUp() override
    {
        clipboardAtStart = QStringLiteral("http://www.yupoo.com/photos/someone/albums/");
        // The clipboard holds an address of another site, so the result shows which of the two was
        // taken. The blanks around this one must be trimmed too.
        startAddress = QStringLiteral(" http://photo.163.com/someone/ ");
        GuiTest::SetUp();
    }
};

TEST_F(StartWithAddressArgument, TheAddressSelectsItsSite)
{
    EXPECT_EQ(window->InputBox()->currentText(), QStringLiteral("http://photo.163.com/someone/"));
    EXPECT_EQ(ControlOf<QComboBox>(*window, IDC_SITE)->currentIndex(), int(NetEase));
    EXPECT_EQ(window->Engine().SiteKind(), int(NetEase));
}

TEST_F(GuiTest, FetchFillsTheListViewAndSetsTheControls)
{
    FetchList(QStringLiteral("12345"));

    CMyGridCtrl *grid = window->Grid();
    // Four albums and the heading make five rows.
    ASSERT_EQ(grid->GridRows(), 5);
    EXPECT_EQ(RowTexts(grid, 0), ListHeaderTexts().mid(0, 4));
    EXPECT_EQ(grid->columnWidth(0), 50);
    // The name takes the width the other columns leave.
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3),
              grid->viewport()->width());
    EXPECT_TRUE(grid->isColumnHidden(4));
    EXPECT_TRUE(grid->isColumnHidden(5));
    // The number is filled with zeros to four digits and the picture count with blanks to four
    // characters. The last column is empty for an album without restrictions.
    EXPECT_EQ(RowTexts(grid, 1), (QStringList{"0001", "旅行。2013", "   3", ""}));
    EXPECT_EQ(RowTexts(grid, 2).mid(0, 2), (QStringList{"0002", "家人"}));
    EXPECT_EQ(grid->CellText(2, 3), QStringLiteral("加密相册"));
    EXPECT_EQ(grid->CellText(3, 3), QStringLiteral("私密相册"));
    // The fourth album has the same name as the first. The added " (1)" keeps the two apart, also
    // as folders on disk.
    EXPECT_EQ(grid->CellText(4, 1), QStringLiteral("旅行。2013 (1)"));
    // Grid row 4 belongs to album 3, because the heading takes row 0.
    EXPECT_EQ(grid->CellAlbum(4, 0), 3);

    EXPECT_EQ(ControlOf<QGroupBox>(*window, IDC_ALBUM_GROUP)->title(), QStringLiteral("相册列表(共4个)"));
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("获取相册列表完成，共4个"));
    // FetchStarts switches these controls off, so here they show that the end of the fetch has
    // switched them on again, and the download button with them.
    EXPECT_TRUE(ControlOf(*window, IDC_DOWNLOAD)->isEnabled());
    EXPECT_TRUE(ControlOf(*window, IDC_INPUT)->isEnabled());
    EXPECT_TRUE(ControlOf(*window, IDC_PREVIEW)->isEnabled());
    EXPECT_FALSE(ControlOf(*window, IDC_BANNER)->isVisible());
    // The input went into the history and the combo's remembered entries.
    EXPECT_EQ(window->InputBox()->Entries(), QStringList{QStringLiteral("12345")});
    Screenshot(QStringLiteral("list-view"));
}

TEST_F(GuiTest, DownloadTakesTheSelectedRows)
{
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("12345"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    // One cell in the name column and one in the number column: either must choose its whole
    // album.
    SelectCells(window->Grid(), {{0, 1}, {2, 0}}); // albums 0 and 2
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    QCoreApplication::processEvents();

    EXPECT_EQ(window->Engine().ChosenCount(), 2);
    // Three pictures of the first album and one of the third.
    EXPECT_EQ(window->Engine().LastDownloadTotal(), 4);
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("下载完毕"));
    // The button offers to stop while a download runs, so its old text shows that the window has
    // left that state.
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->text(), QStringLiteral("下载"));
    EXPECT_TRUE(ControlOf(*window, IDC_GET_LIST)->isEnabled());
    const QDir owner(saveDir.path() + QStringLiteral("/12345"));
    const auto pictures = [&](const QString &album) {
        // Hidden files are listed as well, so a remnant under a hidden name would raise the count
        // and be noticed.
        QStringList files = QDir(owner.filePath(album)).entryList(QDir::Files | QDir::Hidden);
        // The pictures, not the album's memory of its newest one nor its record.
        files.removeIf([](const QString &name) {
            return name.contains(QStringLiteral("pic.zel")) || name == QStringLiteral(".kestrel.saved");
        });
        return files.size();
    };
    EXPECT_EQ(pictures(QStringLiteral("旅行。2013")), 3);
    EXPECT_EQ(pictures(QStringLiteral("同学")), 1);
}

// The window takes --ca-certs as kestrel-cli does: a file that cannot be
// read stops the start with a message.
TEST(WindowOptions, CaCertsAreReadBeforeTheWindowStarts)
{
    // A path that does not exist, so the reading fails without any file having to be prepared. No
    // window is needed here, hence TEST and not TEST_F.
    const QString missing = QDir::tempPath() + QStringLiteral("/kestrel-no-such-ca.pem");
    WindowOptions options;
    QString error;
    ASSERT_TRUE(
        ParseWindowOptions({QStringLiteral("kestrel"), QStringLiteral("--ca-certs"), missing}, &options, &error));
    EXPECT_EQ(options.caCerts, QStringList{missing});
    // Parsing has accepted the path without looking at it. The file is read at this second step,
    // which is where the error text comes from.
    EXPECT_FALSE(ApplyWindowOptions(options, &error));
    EXPECT_EQ(error, QStringLiteral("无法从 %1 读取证书").arg(missing));
    EXPECT_TRUE(WindowHelpText().contains(QStringLiteral("--ca-certs")));
}

// Owner 30001 is listed only by today's services, after a login that set
// today's key; its albums hold a video ready and one not.
TEST_F(GuiTest, TodaysQzoneAlbumsWithVideosAreCountedApart)
{
    QNetworkCookie key("p_skey", "demo-key");
    key.setDomain(QStringLiteral(".qzone.qq.com"));
    key.setPath(QStringLiteral("/"));
    // The jar is shared, so the cookie must be in it before the fetch starts. The leading dot of
    // the domain makes it valid for the hosts below qzone.qq.com.
    CookieJar::Instance().InsertCookie(key);
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("30001"));
    // Asserted before the rows are selected, since the selection below needs both albums.
    ASSERT_EQ(window->Engine().AlbumCount(), 2);
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    SelectCells(window->Grid(), {{0, 1}, {1, 1}});
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 30000));
    QCoreApplication::processEvents();

    // Videos get their own number beside the pictures, while the one item that could not be had
    // goes into the common count of failures.
    EXPECT_TRUE(ControlOf<QLabel>(*window, IDC_STATUS2)
                    ->text()
                    .startsWith(QStringLiteral("已保存3张图片、1个视频，跳过0张，失败1张")))
        << ControlOf<QLabel>(*window, IDC_STATUS2)->text().toStdString();
    EXPECT_TRUE(QFile::exists(saveDir.path() + QStringLiteral("/30001/夏天/浪花.mp4")));
    Screenshot(QStringLiteral("todays-qzone-videos"));
}

TEST_F(GuiTest, ProgressBarFollowsTheDownload)
{
    server->Route(kQzonePictureHost, "/m1/*", [](const StandInRequest &, StandInReply &reply) {
        reply.body = JpegPicture(1024).toStdString();
        reply.contentType = "image/jpeg";
        // 256 bytes every 80 ms slow each picture down, so the polling below catches the download
        // at several stages.
        reply.pieceSize = 256;
        reply.pieceDelayMs = 80;
    });
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("20001"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    ControlOf<QCheckBox>(*window, IDC_SELECT_ALL)->click();
    QProgressBar *bar = window->ProgressBar();
    // Hidden before the start, so being visible later is an effect of the download.
    EXPECT_FALSE(bar->isVisible());
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();

    // Seen while it runs: the album's total, a count that only grows, the
    // album number in the title, the bytes received, the speed and the time
    // left below the bar.
    QList<int> values;
    QStringList rates;
    bool titled = false;
    // The condition also serves as the sampler: each poll notes what the window shows and then
    // tells whether the download is over. The checks run on the collected samples afterwards.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // A text is added only when it differs from the last one, so two entries mean that the
            // line has really changed.
            if (const QString rate = window->RateLine()->text();
                window->RateLine()->isVisible() && !rate.isEmpty() && (rates.isEmpty() || rates.last() != rate))
                rates.append(rate);
            // Values are taken only under the album's total of 40, so that a bar with another
            // range cannot put a stray number into the series.
            if (bar->isVisible() && bar->maximum() == 40 && (values.isEmpty() || values.last() != bar->value())) {
                values.append(bar->value());
                if (values.size() == 4)
                    Screenshot(QStringLiteral("progress"));
            }
            // Once seen, the title stays noted, because it goes back to the plain name before the
            // loop ends.
            titled = titled || window->windowTitle() == QStringLiteral("第1/1个图集 - Kestrel");
            return window->Engine().DownloadStopFlag() == DOWN_IDLE;
        },
        30000));
    // The order check below would also accept an empty list, so a minimum of samples is asserted
    // first.
    ASSERT_GE(values.size(), 3);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(titled);
    ASSERT_GE(rates.size(), 2) << rates.join(u'|').toStdString();
    EXPECT_TRUE(rates.first().startsWith(QStringLiteral("已接收 "))) << rates.first().toStdString();
    // One text with a speed and a time left is enough, since the first ones may come before a
    // speed can be worked out.
    EXPECT_TRUE(std::any_of(rates.begin(), rates.end(), [](const QString &rate) {
        return rate.contains(QStringLiteral("/秒，还需约 ")) && rate.endsWith(u'秒');
    })) << rates.join(u'|').toStdString();
    // The end of the download may still be queued for the window; the bar, the line and the title
    // are read after it has run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(window->RateLine()->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrel"));
}

// Calls the engine's state routines directly, without a worker or a transfer, so a wrong control
// here points at the routine itself. The order matters: each end is checked against the start
// before it.
TEST_F(GuiTest, StateRoutinesSetTheControls)
{
    CKestrelDlg &dlg = window->Engine();
    const auto enabled = [this](int id) { return ControlOf(*window, id)->isEnabled(); };
    const auto text = [this](int id) { return window->ControlText(id); };

    dlg.FetchStarts();
    EXPECT_EQ(dlg.ListStopFlag(), LIST_RUNNING);
    for (int id : {IDC_SITE, IDC_DOWNLOAD, IDC_INPUT, IDC_PREVIEW})
        EXPECT_FALSE(enabled(id)) << id;
    // The button that starts a fetch turns into the one that stops it, which is why it is not
    // among the disabled controls above.
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_GET_LIST)->text(), QStringLiteral("终止获取"));
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("正在获取相册列表，请稍等..."));
    // FetchStarts also has to empty the second line, so that nothing of an earlier run stands
    // beside the new message.
    EXPECT_EQ(text(IDC_STATUS2), QString());
    EXPECT_FALSE(ControlOf(*window, IDC_BANNER)->isVisible());
    dlg.FetchEnds();
    EXPECT_EQ(dlg.ListStopFlag(), LIST_IDLE);
    for (int id : {IDC_SITE, IDC_INPUT, IDC_PREVIEW})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(IDC_DOWNLOAD)); // no album yet
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_GET_LIST)->text(), QStringLiteral("获取相册"));

    dlg.DownloadStarts();
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->text(), QStringLiteral("终止下载"));
    // The site, the input and the save folder are locked while pictures come in. The group after
    // this one stays usable, so the user can still look through the list, search it and open the
    // folder.
    for (int id : {IDC_SITE, IDC_GET_LIST, IDC_BROWSE, IDC_INPUT, IDC_SAVE_PATH})
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : {IDC_GRID, IDC_SELECT_ALL, IDC_PREVIEW, IDC_OPEN, IDC_FIND})
        EXPECT_TRUE(enabled(id)) << id;
    dlg.DownloadEnds();
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->text(), QStringLiteral("下载"));
    for (int id : {IDC_SITE, IDC_GET_LIST, IDC_BROWSE, IDC_INPUT, IDC_SAVE_PATH})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(text(IDC_STATUS1), QStringLiteral("下载完毕"));
}

TEST_F(GuiTest, EmptyInputIsRefusedAndAnOwnerWithoutAlbumsKeepsDownloadOff)
{
    MessageBoxAnswerer answers;
    // An empty text, so the fetch must end with a message and without leaving its idle state for
    // long.
    FetchList(QString());
    ASSERT_TRUE(WaitUntil([&] { return !answers.Texts().isEmpty(); }));
    EXPECT_EQ(answers.Texts().first(), QStringLiteral("请输入QQ号、用户名或相册所在页面的网址"));
    EXPECT_EQ(window->Engine().ListStopFlag(), LIST_IDLE);

    FetchList(QStringLiteral("666")); // the list service refuses
    EXPECT_FALSE(ControlOf(*window, IDC_DOWNLOAD)->isEnabled());
    // The label shows that the failed fetch has given its button back, as a successful one would.
    EXPECT_EQ(ControlOf<QPushButton>(*window, IDC_GET_LIST)->text(), QStringLiteral("获取相册"));
}

TEST_F(GuiTest, DroppedPathsSetTheSaveFolder)
{
    QTemporaryDir root;
    // Only this folder is made. "notes.txt" is not on disk, so its case rests on the path alone.
    QDir(root.path()).mkpath(QStringLiteral("photos.old"));
    const QString sep = QDir::separator();
    const QString base = QDir::toNativeSeparators(root.path());
    // A last part with a dot is cut off and the rest becomes the save folder; a path without one
    // is taken whole. All three cases therefore end at the same folder, closed by one separator.
    const struct {
        QString dropped;
        QString expected;
    } cases[] = {
        {root.path() + QStringLiteral("/notes.txt"), base + sep},
        {root.path(), base + sep},
        {root.path() + QStringLiteral("/photos.old"), base + sep}, // a dotted folder counts as a file
    };
    for (const auto &c : cases) {
        // The drag and drop events do not take the data over, so one object serves both and is
        // deleted after the second.
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(c.dropped)});
        // A drop reaches the window that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        // Asserted, because a window that refused the entry would get no drop in real use.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
        delete mime;
        EXPECT_EQ(window->SaveBox()->currentText(), c.expected) << c.dropped.toStdString();
    }
    // Three drops of the same folder leave one entry, so a repeated folder is not remembered
    // twice.
    EXPECT_EQ(window->SaveBox()->Entries().count(base + sep), 1);
}

// An address dropped on the input box, on the grid or elsewhere replaces
// the owner text and selects its site; as a link or as text alike.
TEST_F(GuiTest, ADroppedAddressReplacesTheOwnerWhereverItFalls)
{
    const QString address = QStringLiteral("http://photo.zol.com.cn/xiaoming/");
    // The save box is among the targets because it takes text itself. Even there an address has to
    // go to the owner and not into the folder.
    const struct {
        const char *where;
        QWidget *target;
        bool asText;
    } cases[] = {
        {"input box", window->InputBox()->lineEdit(), false},
        {"input box, text", window->InputBox()->lineEdit(), true},
        {"grid", window->Grid()->viewport(), false},
        {"save box", window->SaveBox()->lineEdit(), true},
        {"window", window.get(), false},
    };
    for (const auto &c : cases) {
        // Each case starts from another address and another site, so both have to change for the
        // case to pass.
        window->SetControlText(IDC_INPUT, QStringLiteral("http://www.moko.cc/lily/"));
        window->SetCurrentSite(Moko);
        // sendEvent() returns after the event has been handled, so data on the stack lives long
        // enough for both events.
        QMimeData mime;
        if (c.asText)
            mime.setText(address);
        else
            mime.setUrls({QUrl(address)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, &enter);
        EXPECT_TRUE(enter.isAccepted()) << c.where;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, &drop);
        EXPECT_EQ(window->InputBox()->currentText(), address) << c.where;
        EXPECT_EQ(window->ControlText(IDC_INPUT), address) << c.where;
        // Compared with what RecognizeSite gives for the same address, so a drop and the general
        // recognition cannot drift apart.
        EXPECT_EQ(window->CurrentSite(), RecognizeSite(address)) << c.where;
    }
}

// A bare number typed, or there when the fetch starts, with a site
// selected that takes no bare owner (Weibo's): a QQ number, fetched as one.
TEST_F(GuiTest, ABareNumberWithAnotherSiteSelectedIsAQqNumber)
{
    for (bool typed : {true, false}) {
        // Set again for each pass, since the first one ends with QQ selected and would make the
        // second pass without effort.
        window->SetCurrentSite(Sina);
        MessageBoxAnswerer answers;
        if (typed) {
            FetchList(QStringLiteral("12345"));
        } else {
            // Set by code and not typed, so no edit has switched the site before the click. The
            // start of the fetch has to do it.
            window->SetControlText(IDC_INPUT, QStringLiteral("12345"));
            ControlOf<QPushButton>(*window, IDC_GET_LIST)->click();
            ASSERT_TRUE(WaitUntil([this] {
                // The enabled button is waited for as well, since the window gets the end of the
                // fetch later than the flag shows it.
                return window->Engine().ListStopFlag() == LIST_IDLE
                       && ControlOf<QPushButton>(*window, IDC_GET_LIST)->isEnabled();
            }));
        }
        EXPECT_TRUE(answers.Texts().isEmpty()) << answers.Texts().join(u'|').toStdString();
        EXPECT_EQ(window->CurrentSite(), QQ) << typed;
        EXPECT_EQ(window->Engine().AlbumCount(), 4) << typed;
    }
    // A bare name there is turned down, and the status lines say so.
    window->SetCurrentSite(Sina);
    window->SetControlText(IDC_INPUT, QStringLiteral("lily"));
    MessageBoxAnswerer ok;
    ControlOf<QPushButton>(*window, IDC_GET_LIST)->click();
    // Waits for the status line and not for the flag, which is idle before the click as well and
    // would end the wait at once.
    ASSERT_TRUE(WaitUntil(
        [this] { return ControlOf<QLabel>(*window, IDC_STATUS1)->text() == QStringLiteral("未获取相册列表"); }));
    EXPECT_EQ(ok.Texts(), QStringList{QStringLiteral("该站点请输入以http://开头的网址(主页、相册或博客地址)")});
    // value(0) gives an empty string when there was no message, so a failure above does not lead
    // to reading past the end of the list.
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS2)->text(), ok.Texts().value(0));
    EXPECT_EQ(window->CurrentSite(), Sina);
}

// A download refused at its start says so in the status lines, in place
// of the last download's, and its folder is not remembered.
TEST_F(GuiTest, ARefusedFolderReplacesTheLastLinesAndIsNotRemembered)
{
    FetchList(QStringLiteral("12345"));
    ControlOf<QCheckBox>(*window, IDC_SELECT_ALL)->click();
    // The lines of an earlier download are written by hand, so that their replacement can be seen
    // without running one.
    window->SetControlText(IDC_STATUS1, QStringLiteral("下载完毕"));
    window->SetControlText(IDC_STATUS2, QStringLiteral("已保存6张，跳过0张，失败0张"));
    QTemporaryDir root;
    // A plain file stands where the path needs a folder, so "a-file/photos" cannot be created and
    // the download is refused.
    QFile file(root.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Ends with a separator, the form in which folders are remembered, so the last check would
    // find the entry if it had been added.
    const QString refused =
        QDir::toNativeSeparators(root.filePath(QStringLiteral("a-file/photos"))) + QDir::separator();
    window->SetControlText(IDC_SAVE_PATH, refused);
    MessageBoxAnswerer answers;
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    // The old line is waited out first. The flag alone might still be idle from before the click.
    ASSERT_TRUE(
        WaitUntil([this] { return ControlOf<QLabel>(*window, IDC_STATUS1)->text() != QStringLiteral("下载完毕"); }));
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }));
    EXPECT_FALSE(answers.Texts().isEmpty());
    EXPECT_EQ(ControlOf<QLabel>(*window, IDC_STATUS1)->text(), QStringLiteral("未开始下载"));
    EXPECT_TRUE(ControlOf<QLabel>(*window, IDC_STATUS2)->text().contains(QStringLiteral("a-file")))
        << ControlOf<QLabel>(*window, IDC_STATUS2)->text().toStdString();
    // The refused folder must not come back as a suggestion, unlike one with which a download has
    // really started.
    EXPECT_FALSE(window->SaveBox()->Entries().contains(refused));
}

// Pictures lost by their host say where, why and how many, with what to do;
// a download that lost them all says so.
TEST_F(GuiTest, LostPicturesNameTheirHostAndTheirReason)
{
    const struct {
        const char *label;
        bool dead; // the picture host's connections go to a closed port
        const char *says;
    } cases[] = {
        {"closed port", true, "无法连接 b.photo.qq.com"},
        {"404", false, "HTTP 404"},
    };
    for (const auto &c : cases) {
        // The present rules are kept, because the rule for the closed port goes in front of them
        // and has to be taken out again.
        QStringList rules = ConnectToRules();
        if (c.dead)
            SetConnectTo(QStringList{QStringLiteral("%1:80:127.0.0.1:1").arg(kQzonePictureHost)} + rules);
        else
            server->Route(kQzonePictureHost, "/*",
                          [](const StandInRequest &, StandInReply &reply) { reply.status = 404; });
        QTemporaryDir saveDir;
        FetchList(QStringLiteral("20001"));
        window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
        ControlOf<QCheckBox>(*window, IDC_SELECT_ALL)->click();
        MessageBoxAnswerer no;
        ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
        // Two waits, for the start and for the end. With the second alone, the idle state before
        // the start could pass for the end of the download.
        ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() != DOWN_IDLE; }));
        ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 20000));
        // Put back before the window is checked, since the 404 case that follows has to reach the
        // server again.
        SetConnectTo(rules);
        // The advice link may come after the engine is idle. Once it is visible, the two lines
        // have their final text.
        ASSERT_TRUE(WaitUntil([this] { return window->AdviceLink()->isVisible(); })) << c.label;
        const QString first = ControlOf<QLabel>(*window, IDC_STATUS1)->text();
        const QString second = ControlOf<QLabel>(*window, IDC_STATUS2)->text();
        EXPECT_EQ(first, QStringLiteral("下载结束，图片全部下载失败")) << c.label;
        // The host is looked for together with the word after it, and the reason apart from it, so
        // the wording between them is left open.
        EXPECT_TRUE(second.contains(QStringLiteral("b.photo.qq.com 的")) && second.contains(QString::fromUtf8(c.says)))
            << c.label << ": " << second.toStdString();
        EXPECT_TRUE(second.contains(QStringLiteral("张图片未能下载"))) << second.toStdString();
    }
}

TEST_F(GuiTest, InputBoxOffersMatchingEntriesAsRemembered)
{
    CComboBox2 *box = window->InputBox();
    box->ClearEntries();
    box->AddEntry(QStringLiteral("http://Photo.Example/Alice"));
    // The marker divides an entry into a part that is shown and a part that is merely stored.
    box->AddEntry(QStringLiteral("Bob") + CComboBox2::kMarker + QStringLiteral("hidden"));
    box->AddEntry(QStringLiteral("carol"));

    QLineEdit *edit = box->lineEdit();
    edit->clear();
    // "AL" matches "Alice" and leaves out "carol", where the two letters do not stand side by
    // side.
    QTest::keyClicks(edit, QStringLiteral("AL"));
    EXPECT_EQ(edit->text(), QStringLiteral("AL"));
    EXPECT_EQ(window->ControlText(IDC_INPUT), QStringLiteral("AL")); // what the engine reads
    // The cursor is still behind the two typed letters, so the offer has added nothing to the
    // text, neither visibly nor as a selection.
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(box->Offered(), QStringList{QStringLiteral("http://Photo.Example/Alice")});
    EXPECT_TRUE(box->OfferShown());

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("o"));
    // The shown part of an entry ends before the marker.
    EXPECT_EQ(box->Offered(), (QStringList{"http://Photo.Example/Alice", "Bob", "carol"}));
    // With "oZz" nothing matches. The list has to close then, and not stay open without entries.
    QTest::keyClicks(edit, QStringLiteral("Zz"));
    EXPECT_EQ(edit->text(), QStringLiteral("oZz"));
    EXPECT_TRUE(box->Offered().isEmpty());
    EXPECT_FALSE(box->OfferShown());

    // The drop-down lists every entry as stored and keeps the edit text.
    box->showPopup();
    // Still three although nothing is offered at this moment: the drop-down does not filter by the
    // typed text.
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("http://Photo.Example/Alice"));
    EXPECT_EQ(edit->text(), QStringLiteral("oZz"));
    box->hidePopup();
}

TEST_F(GuiTest, OfferReplacesTheTextOnlyWhenAnEntryIsPicked)
{
    CComboBox2 *box = window->InputBox();
    box->ClearEntries();
    box->AddEntry(QStringLiteral("123456"));
    QLineEdit *edit = box->lineEdit();
    auto *getList = ControlOf<QPushButton>(*window, IDC_GET_LIST);
    // The offer must be open before each attempt, because the test is about what keys and clicks
    // do while it covers the window.
    const auto typeWithOfferOpen = [&](const QString &text) {
        edit->clear();
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(box->OfferShown());
    };
    // The end of a fetch reaches the window as queued calls: the input box
    // takes keys again only once they have run.
    const auto fetchEnded = [this, edit] {
        return WaitUntil([this, edit] {
            // The flag is idle before a fetch has begun as well, so the albums are waited for too.
            return window->Engine().ListStopFlag() == LIST_IDLE && window->Engine().AlbumCount() == 4
                   && edit->isEnabled();
        });
    };

    // Enter with nothing picked fetches the text as typed.
    typeWithOfferOpen(QStringLiteral("12345"));
    // Sent to the offer and not to the edit, because an open offer is what receives the keys. With
    // no entry picked, it has to pass the Enter on as a fetch.
    QTest::keyClick(box->OfferList(), Qt::Key_Return);
    EXPECT_FALSE(box->OfferShown());
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    ASSERT_TRUE(fetchEnded());
    // The typed number is itself remembered now, so from here on the box has a second entry
    // beginning with "1234".
    EXPECT_TRUE(WaitUntil([box] { return box->Entries().contains(QStringLiteral("12345")); }));

    // One click on the button does the same.
    window->Engine().OnGetList(); // nothing must be left of the last fetch's albums
    ASSERT_TRUE(fetchEnded());
    typeWithOfferOpen(QStringLiteral("12345"));
    // Made after the offer is open and just before the click, so its count covers this one click.
    QSignalSpy clicked(getList, &QPushButton::clicked);
    // Through the window system, as a real click goes: the open offer sees it first.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      getList->mapTo(window.get(), getList->rect().center()));
    EXPECT_FALSE(box->OfferShown());
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    // Exactly one: the click that closes the offer must also press the button, and must not press
    // it twice.
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_TRUE(fetchEnded());

    // An entry picked with the arrow keys replaces the text; Enter then
    // only takes the pick.
    typeWithOfferOpen(QStringLiteral("1234"));
    // Both "123456" and "12345" match by now. The arrow key goes to the first of them, which is
    // the older entry.
    QTest::keyClick(box->OfferList(), Qt::Key_Down);
    QTest::keyClick(box->OfferList(), Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("123456"));
    // Still idle, so this Enter has taken the entry and started no fetch, in contrast to the first
    // part of the test.
    EXPECT_EQ(window->Engine().ListStopFlag(), LIST_IDLE);
}

TEST_F(GuiTest, SelectingAnOfferedAddressSelectsItsSite)
{
    CComboBox2 *box = window->InputBox();
    box->AddEntry(QStringLiteral("http://www.yupoo.com/photos/someone/"));
    // The typed part is in capitals and the entry is not, which also shows that the search ignores
    // case.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("YUPOO"));
    ASSERT_EQ(box->Offered().size(), 1);
    // The signal is emitted by hand in place of a pick from the list. Its effects, the new text
    // and the new site, must be there when it returns.
    emit box->EntrySelected(box->Offered().first());
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("http://www.yupoo.com/photos/someone/"));
    EXPECT_EQ(window->Engine().SiteKind(), int(Yupoo));
    EXPECT_EQ(ControlOf<QComboBox>(*window, IDC_SITE)->currentIndex(), int(Yupoo));
}

TEST_F(GuiTest, SelectionChoosesAlbumsInBothViews)
{
    // Seven albums are one more than a thumbnail row of six holds, so the second row has one
    // filled cell and five empty ones.
    AddAlbums({"a1", "a2", "a3", "a4", "a5", "a6", "a7"});
    auto *selectAll = ControlOf<QCheckBox>(*window, IDC_SELECT_ALL);
    selectAll->click();
    EXPECT_EQ(window->Engine().ChosenAlbums(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    selectAll->click();
    EXPECT_TRUE(window->Engine().ChosenAlbums().isEmpty());

    // Two cells of row 5 must give album 5 once, and the result comes in ascending order although
    // row 5 was selected before row 2.
    SelectCells(window->Grid(), {{5, 1}, {2, 0}, {5, 3}});
    EXPECT_EQ(window->Engine().ChosenAlbums(), (QList<int>{2, 5}));

    SwitchView();
    CMyGridCtrl *grid = window->Grid();
    EXPECT_TRUE(grid->Thumbnails());
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnWidth(0), 129);
    // Row 1, column 0 stands for position 1 * 6 + 0 = 6, the seventh album. The caption counts
    // from one, and this view has no heading row to allow for.
    EXPECT_EQ(grid->CellText(1, 0), QStringLiteral("7.a7"));
    EXPECT_FALSE(selectAll->isChecked());

    SelectCells(grid, {{1, 1}, {1, 2}, {1, 5}});
    EXPECT_TRUE(window->Engine().ChosenAlbums().isEmpty()); // empty cells choose nothing
    // The first two cells are albums 6 and 2. The third would be 1 * 6 + 4 = 10, past the last
    // album, so it adds nothing.
    SelectCells(grid, {{1, 0}, {0, 2}, {1, 4}});
    EXPECT_EQ(window->Engine().ChosenAlbums(), (QList<int>{2, 6}));
    selectAll->click();
    EXPECT_EQ(window->Engine().ChosenAlbums(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(GuiTest, TabLeavesTheGridAndFocusSelectsNothing)
{
    AddAlbums({"a1", "a2", "a3"});
    QCoreApplication::processEvents();
    CMyGridCtrl *grid = window->Grid();
    // Keys are sent to the focus widget, and Qt reports one only while a window of the application
    // is active.
    window->activateWindow();
    QWidget *input = window->InputBox()->lineEdit();
    input->setFocus(Qt::OtherFocusReason);
    // Going back is sent as Key_Backtab with Shift, the form in which Qt delivers Shift and Tab.
    const auto tab = [](bool back = false) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
    };

    // From the input box to the grid, past the buttons of both rows.
    for (int i = 0; i < 6 && QApplication::focusWidget() != grid; ++i)
        tab();
    // The loop before this gives up after six steps, so an unreachable grid fails here and does
    // not tab round for ever.
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(window->Engine().ChosenAlbums().isEmpty());

    // The arrow keys move inside the grid and select as they go.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The first arrow key leads to album 1 and not to 0: the grid already had row 0 as its current
    // row, although nothing was selected.
    EXPECT_EQ(window->Engine().ChosenAlbums(), QList<int>{1});

    // One Tab each to the grid's own controls; the selection stays.
    for (int id : {IDC_SELECT_ALL, IDC_PREVIEW, IDC_FIND}) {
        tab();
        EXPECT_EQ(QApplication::focusWidget(), window->Control(id)) << id;
    }
    // Three steps back undo the three forward, which shows that the order is the same in both
    // directions.
    for (int i = 0; i < 3; ++i)
        tab(true);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(window->Engine().ChosenAlbums(), QList<int>{1});

    // Enter on the focused "查找" opens the find window.
    window->Control(IDC_FIND)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->Control(IDC_FIND), Qt::Key_Return);
    // Asserted, as the find window may not exist before it is first opened and the next line uses
    // the pointer.
    ASSERT_TRUE(window->FindWindow());
    EXPECT_TRUE(window->FindWindow()->isVisible());
}

TEST_F(GuiTest, ThumbnailViewShowsTheCovers)
{
    FetchList(QStringLiteral("12345"));
    SwitchView();
    CMyGridCtrl *grid = window->Grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("1.旅行。2013"));
    for (int c = 0; c < 4; ++c) {
        // The cover is not the item's icon. It is stored in the item's data as a QImage, one role
        // above Qt::UserRole.
        const QImage thumb = grid->item(0, c)->data(Qt::UserRole + 1).value<QImage>();
        // All four albums are checked, the restricted ones included: each has an image, brought to
        // the same size.
        EXPECT_EQ(thumb.size(), QSize(113, 120)) << c;
    }
    Screenshot(QStringLiteral("thumbnail-view"));

    // Back to the list: the rows come back in order.
    SwitchView();
    EXPECT_FALSE(grid->Thumbnails());
    EXPECT_EQ(grid->GridRows(), 5);
    // The last of the five grid rows shows number 4 again, so the switch back has rebuilt the
    // heading and the order.
    EXPECT_EQ(grid->CellText(4, 0), QStringLiteral("0004"));
}

TEST_F(GuiTest, InterruptingAViewSwitchKeepsTheBoxAndTheRowsBuilt)
{
    // Covers that take a while, so the rebuild is still running.
    AddAlbumsWithSlowCovers(30, 150);
    auto *preview = ControlOf<QCheckBox>(*window, IDC_PREVIEW);
    preview->click();
    // State 1 means that a rebuild is running. Without it the second click would be an ordinary
    // switch and ask nothing.
    ASSERT_EQ(window->Engine().PreviewState(), 1);

    MessageBoxAnswerer answers({QMessageBox::Yes});
    preview->click(); // asks whether to interrupt
    EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("模式转换未完成,是否中断?")});
    // A click on a check box turns it over, so after the interruption the window has to put the
    // mark back to agree with the view.
    EXPECT_TRUE(preview->isChecked());
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().PreviewState() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->Grid()->Thumbnails());
    int cells = 0;
    for (int r = 0; r < window->Grid()->rowCount(); ++r) {
        // A cell that was not reached has no item, so counting the items tells how far the rebuild
        // came.
        for (int c = 0; c < kThumbsPerRow; ++c)
            cells += window->Grid()->item(r, c) ? 1 : 0;
    }
    EXPECT_GE(cells, 1);
    // Fewer than the 30 albums, so the rebuild did stop early; at least one, so what was already
    // built has been kept.
    EXPECT_LT(cells, 30);
}

TEST_F(GuiTest, CoversArriveSeveralAtOnceEachIntoItsCell)
{
    // The first cover is held back until the others are in; the rest take
    // a moment each, and the server counts how many are asked at once. The
    // counts are shared with the server's handler, which may still be
    // answering a late request when the test has ended.
    struct Counts {
        // The server's handler and the test use these from different threads, hence the atomics.
        std::atomic<bool> releaseFirst{false};
        std::atomic<int> atOnce{0}, mostAtOnce{0};
    };
    const auto counts = std::make_shared<Counts>();
    std::atomic<bool> &releaseFirst = counts->releaseFirst;
    std::atomic<int> &mostAtOnce = counts->mostAtOnce;
    // The handler takes the shared pointer by value and so keeps its own share. The references
    // above serve the test alone and end with it.
    server->Route("", "/cover/*", [counts](const StandInRequest &request, StandInReply &reply) {
        const int now = ++counts->atOnce;
        // Raises the maximum without a lock. If another handler was faster, the failed exchange
        // loads its value into seen and the condition is tested again. With now = 3 and seen = 2,
        // while another handler stores 4, seen becomes 4 and the loop ends, leaving the larger
        // value in place.
        for (int seen = counts->mostAtOnce.load();
             now > seen && !counts->mostAtOnce.compare_exchange_weak(seen, now);) {}
        if (request.path == "/cover/0.jpg") {
            // Limited to about ten seconds, so a test that fails before releasing the first cover
            // does not hold the server's handler for ever.
            for (int waited = 0; !counts->releaseFirst.load() && waited < 10000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            // The pause makes the requests overlap. Answered at once, they might never be seen
            // side by side, even if the window asks for several.
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
        --counts->atOnce;
        reply.body = JpegPicture().toStdString();
        reply.contentType = "image/jpeg";
    });
    constexpr int kAlbums = 14;
    for (int i = 0; i < kAlbums; ++i) {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("album %1").arg(i);
        album.cover = server->Url(QStringLiteral("/cover/%1.jpg").arg(i));
        window->Engine().AddAlbum(album);
    }
    CMyGridCtrl *grid = window->Grid();
    // Turns an album's position into its cell: with six to a row, album 13 is row 2, column 1. A
    // cell that does not exist yet gives a null image, the same as one without a cover.
    const auto thumbOf = [grid](int i) {
        const QTableWidgetItem *cell = grid->item(i / kThumbsPerRow, i % kThumbsPerRow);
        return cell ? cell->data(Qt::UserRole + 1).value<QImage>() : QImage();
    };
    ControlOf<QCheckBox>(*window, IDC_PREVIEW)->click();

    // Later covers fill their cells while the first is still on its way.
    ASSERT_TRUE(WaitUntil([&] { return !thumbOf(1).isNull() && !thumbOf(5).isNull(); }));
    // The first cover is still held by the server, so the others have not waited for their turn
    // behind it.
    EXPECT_TRUE(thumbOf(0).isNull());
    Screenshot(QStringLiteral("covers-arriving"));
    EXPECT_EQ(window->Engine().PreviewState(), 1); // the rebuild lasts until every cover is in
    // Set only after the checks on the unfinished view, since from here on the rebuild can end at
    // any time.
    releaseFirst = true;
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().PreviewState() == 0; }, 20000));
    QCoreApplication::processEvents();

    // Two or more at once proves that covers are fetched side by side, and the next check that the
    // limit is kept.
    EXPECT_GE(mostAtOnce.load(), 2);
    EXPECT_LE(mostAtOnce.load(), kCoversAtOnce);
    for (int i = 0; i < kAlbums; ++i) {
        EXPECT_EQ(thumbOf(i).size(), QSize(kThumbWidth, kThumbHeight)) << i;
        // The covers arrive out of order, so both the image and the caption are checked in each
        // cell.
        EXPECT_EQ(grid->CellText(i / kThumbsPerRow, i % kThumbsPerRow),
                  QStringLiteral("%1.album %2").arg(i + 1).arg(i));
    }
}

TEST_F(GuiTest, FetchDuringAViewSwitchEndsTheRebuildFirst)
{
    // Eight slow covers keep the rebuild going until the fetch comes in between.
    AddAlbumsWithSlowCovers(8, 100);
    ControlOf<QCheckBox>(*window, IDC_PREVIEW)->click();
    ASSERT_EQ(window->Engine().PreviewState(), 1);
    FetchList(QStringLiteral("12345"));
    // The fetch has ended, but the new list is itself drawn as thumbnails, so the rebuild of that
    // view has to be waited for as well.
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().PreviewState() == 0; }));
    QCoreApplication::processEvents();

    // Only the new owner's albums, each once, in the thumbnail view.
    CMyGridCtrl *grid = window->Grid();
    EXPECT_TRUE(grid->Thumbnails());
    ASSERT_EQ(grid->rowCount(), 1);
    QStringList captions;
    for (int c = 0; c < kThumbsPerRow; ++c)
        captions.append(grid->CellText(0, c));
    // Two empty captions follow the four new ones. Remains of the eight earlier albums would show
    // up there or in a second row.
    EXPECT_EQ(captions, (QStringList{"1.旅行。2013", "2.家人", "3.同学", "4.旅行。2013 (1)", "", ""}));
    EXPECT_EQ(window->Engine().AlbumCount(), 4);
}

TEST_F(GuiTest, FindWrapsAroundInBothDirections)
{
    // "Spring" and "spring 2" both contain the keyword used first, at positions 0 and 3, so each
    // direction has something to wrap around to.
    AddAlbums({"Spring", "summer trip", "autumn", "spring 2", "Winter"});
    window->OpenFind();
    CDlgFind *find = window->FindWindow();
    ASSERT_TRUE(find && find->isVisible());
    // With the find window open the grid allows one selected item, so a match takes the place of
    // the one before. Closing it brings the extended selection back, as the end of the test
    // checks.
    EXPECT_EQ(window->Grid()->selectionMode(), QAbstractItemView::SingleSelection);
    auto *keyword = find->findChild<QLineEdit *>(QString::number(CDlgFind::IDC_KEYWORD));
    auto *matchCase = find->findChild<QCheckBox *>(QString::number(CDlgFind::IDC_MATCH_CASE));
    auto *whole = find->findChild<QCheckBox *>(QString::number(CDlgFind::IDC_WHOLE_TEXT));
    auto *next = find->findChild<QPushButton *>(QString::number(CDlgFind::IDC_NEXT));
    auto *previous = find->findChild<QPushButton *>(QString::number(CDlgFind::IDC_PREVIOUS));
    const auto chosen = [this] { return window->Engine().ChosenAlbums(); };

    // The blanks must be trimmed and the case ignored, or neither "Spring" nor "spring 2" would
    // match.
    keyword->setText(QStringLiteral("  spring "));
    next->click();
    EXPECT_EQ(chosen(), QList<int>{0});
    next->click();
    EXPECT_EQ(chosen(), QList<int>{3});
    next->click(); // wraps to the top
    EXPECT_EQ(chosen(), QList<int>{0});
    // From album 0 there is no match further up, so the search goes on from the end and finds
    // album 3.
    previous->click(); // wraps to the bottom
    EXPECT_EQ(chosen(), QList<int>{3});

    matchCase->setChecked(true);
    keyword->setText(QStringLiteral("Spring"));
    next->click();
    // The search starts from album 3, finds nothing below it and wraps to the top.
    EXPECT_EQ(chosen(), QList<int>{0});
    next->click();
    // With one match left, the search goes all the way round and comes back to the entry it
    // started from.
    EXPECT_EQ(chosen(), QList<int>{0}); // "spring 2" differs in case

    matchCase->setChecked(false);
    whole->setChecked(true);
    keyword->setText(QStringLiteral("summer"));
    {
        // Only part of "summer trip": no match in either pass, said once; selection kept.
        MessageBoxAnswerer answers;
        next->click();
        EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("找不到“summer”")});
        EXPECT_EQ(chosen(), QList<int>{0});
    }
    keyword->setText(QStringLiteral("SUMMER TRIP"));
    next->click();
    // The whole name is given this time, in capitals, and matching case is off again, so album 1
    // is found.
    EXPECT_EQ(chosen(), QList<int>{1});
    whole->setChecked(false);
    {
        MessageBoxAnswerer answers;
        keyword->setText(QStringLiteral("fall"));
        previous->click();
        EXPECT_EQ(chosen(), QList<int>{1});
        keyword->setText(QStringLiteral("   "));
        next->click();
        // One answerer covers both attempts, so the order is checked too. A keyword of blanks is
        // empty once trimmed and gets its own message in place of a search.
        EXPECT_EQ(answers.Texts(), (QStringList{QStringLiteral("找不到“fall”"), QStringLiteral("关键字不能为空")}));
    }

    find->findChild<QPushButton *>(QString::number(CDlgFind::IDC_CLOSE))->click();
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(window->Grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(GuiTest, MenuCheckMarksFollowTheSelectedSite)
{
    auto *site = ControlOf<QComboBox>(*window, IDC_SITE);
    // A choice made by code does not emit activated, so the signal is added to let the window
    // react as to a user.
    const auto choose = [&](int kind) {
        site->setCurrentIndex(kind);
        emit site->activated(kind);
    };
    // Finds the menu that holds the action and announces its opening, because the marks are
    // brought up to date at that point. Reading the action without this could show the state of
    // the site chosen before.
    const auto open = [this](int command) {
        QAction *action = window->MenuAction(command);
        for (QMenu *menu : window->Menus()) {
            if (menu->actions().contains(action))
                emit menu->aboutToShow();
        }
        return action;
    };

    choose(Yupoo);
    window->MenuAction(ID_LIST_ONLY)->trigger();
    EXPECT_TRUE(open(ID_LIST_ONLY)->isChecked());
    EXPECT_FALSE(open(ID_TAOBAO_MAIN)->isEnabled());
    choose(Baidu);
    // The mark was set for Yupoo. Each site keeps its own switches, so Baidu shows none.
    EXPECT_FALSE(open(ID_LIST_ONLY)->isChecked());

    choose(Taobao);
    EXPECT_TRUE(open(ID_TAOBAO_MAIN)->isEnabled());
    window->MenuAction(ID_TAOBAO_MAIN)->trigger();
    choose(QQ);
    EXPECT_FALSE(open(ID_TAOBAO_MAIN)->isEnabled());
    // The switch set for Taobao is still stored, but it must not show as a mark while another site
    // is selected.
    EXPECT_FALSE(open(ID_TAOBAO_MAIN)->isChecked());
    choose(Taobao);
    EXPECT_TRUE(open(ID_TAOBAO_MAIN)->isChecked());

    // Every toggle is saved: a new engine on the same profile sees it.
    SettingsBlock saved{};
    LoadSettings(saved, profileDir.path() + u'/');
    // Compared for equality, so this switch must be the only one set for the site. Each site has
    // its own entry, found by its kind.
    EXPECT_EQ(saved.naming[Yupoo].switches, SWITCH_LIST_ONLY);
    EXPECT_EQ(saved.naming[Taobao].switches, SWITCH_TAOBAO_MAIN);
}

TEST_F(GuiTest, MessageBoxButtonsSpeakChinese)
{
    // Looked at while the box runs its own loop, then closed with "否".
    QStringList buttons;
    // ShowMessage returns only after the box is closed, so the timer has to read and answer it
    // from inside the box's loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible())
                continue;
            // The texts are copied before the click, since the box may be gone after it.
            buttons = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
            const QString folder = qEnvironmentVariable("KESTREL_SCREENSHOTS");
            if (!folder.isEmpty())
                box->grab().save(folder + QStringLiteral("/message-box.png"));
            box->button(QMessageBox::No)->click();
        }
    });
    poll.start(50);
    // The click on "否" must come back as ANSWER_NO, so the translated button has kept its meaning.
    EXPECT_EQ(window->ShowMessage(QStringLiteral("?"), QString(), BOX_YESNO), int(ANSWER_NO));
    ASSERT_EQ(buttons.size(), 2);
    // Only the beginning is compared, which leaves room for a shortcut letter behind the word.
    EXPECT_TRUE(buttons[0].startsWith(QStringLiteral("是"))) << buttons[0].toStdString();
    EXPECT_TRUE(buttons[1].startsWith(QStringLiteral("否"))) << buttons[1].toStdString();
}

// Also run at QT_SCALE_FACTOR 1.5 and 2 on a 1280x900 screen (see CMakeLists.txt).
TEST_F(GuiTest, WindowOpensInsideTheAvailableArea)
{
    AddAlbums({"a1", "a2"});
    QCoreApplication::processEvents();
    const QRect area = window->screen()->availableGeometry();
    // The larger value of the layout's hint and of the minimum set on the window counts,
    // separately for width and height.
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    // The frame includes the title bar, so that too must fit into the area, which leaves out space
    // reserved by the desktop.
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_TRUE(window->width() >= minimum.width() && window->height() >= minimum.height());
    // Every control is inside the window and keeps its own minimum.
    for (int id : {IDC_DOWNLOAD, IDC_GET_LIST, IDC_OPEN, IDC_FIND, IDC_STATUS2, IDC_MAKER}) {
        QWidget *control = window->Control(id);
        const QRect inWindow(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << id;
    }
    EXPECT_GE(window->Grid()->viewport()->height(), 100);
    // All four list columns in view, none scrolled off to the right.
    CMyGridCtrl *grid = window->Grid();
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    for (int c = 0; c < 4; ++c) {
        // Row 0 is the heading, so each column must be wide enough for its own title.
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->CellText(0, c))) << c;
        // The left edge and the width give the right edge, which may not lie beyond the visible
        // part of the grid.
        EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width()) << c;
    }
    // Maximised, the name column takes the room; nothing is left empty.
    window->showMaximized();
    QCoreApplication::processEvents();
    // The last column must now end exactly at the edge. Less would leave an empty strip, more
    // would hide part of the column.
    EXPECT_EQ(grid->columnViewportPosition(3) + grid->columnWidth(3), grid->viewport()->width());
}

TEST_F(GuiTest, ClosingDuringADownloadAsksAndYesStopsAtOnce)
{
    // Pictures that take seconds each: 64 bytes every 250 ms.
    server->Route(kQzonePictureHost, "/m1/*", [](const StandInRequest &, StandInReply &reply) {
        reply.body = JpegPicture(2048).toStdString();
        reply.contentType = "image/jpeg";
        reply.pieceSize = 64;
        reply.pieceDelayMs = 250;
    });
    QTemporaryDir saveDir;
    FetchList(QStringLiteral("20001"));
    window->SetControlText(IDC_SAVE_PATH, saveDir.path() + u'/');
    ControlOf<QCheckBox>(*window, IDC_SELECT_ALL)->click();
    ControlOf<QPushButton>(*window, IDC_DOWNLOAD)->click();
    ASSERT_TRUE(WaitUntil([] { return PicturesDownloading(); }));
    // Transfers are under way: the picture host has been asked.
    ASSERT_TRUE(WaitUntil([this] {
        // rfind with a start of 0 looks at the beginning alone, so this asks whether the path
        // starts with "/m1/".
        for (const StandInRequest &request : server->Requests())
            if (request.path.rfind("/m1/", 0) == 0)
                return true;
        return false;
    }));

    {
        MessageBoxAnswerer no({QMessageBox::No});
        window->close();
        EXPECT_EQ(no.Texts(), QStringList{QStringLiteral("正在下载图片，是否停止下载并退出?")});
    }
    EXPECT_TRUE(window->isVisible());
    // The question must not stop or pause the download; only the answer "yes" may do that.
    EXPECT_EQ(window->Engine().DownloadStopFlag(), DOWN_RUNNING);

    MessageBoxAnswerer yes({QMessageBox::Yes});
    // Started just before the key, so that the time covers both the closing and the end of the
    // transfers.
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // The limit of 5 seconds merely keeps the test from hanging. The real demand is the 2 seconds
    // on the next line, too short for waiting until the slow pictures are complete.
    ASSERT_TRUE(WaitUntil([this] { return window->Engine().DownloadStopFlag() == DOWN_IDLE; }, 5000));
    EXPECT_LT(timer.elapsed(), 2000);
    QStringList files;
    // Hidden files and subfolders are included, so a half-received picture would be found under
    // whatever name it was kept.
    QDirIterator it(saveDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
}

TEST_F(GuiTest, ClosingReleasesAWorkerWaitingOnTheWindow)
{
    // The window closes the moment the worker's queued question reaches its
    // thread (the bridge's wake-up), before it is shown.
    struct CloseOnQueuedCall : QObject {
        KestrelWindow *target = nullptr;
        // Installed on the application, so it sees the events of all objects in this thread before
        // they are delivered and can pick out the one for the bridge.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // MetaCall is the event type of a queued call. The check for a visible window keeps
            // close() from being called again for later calls.
            if (qobject_cast<BridgeWaker *>(watched) && event->type() == QEvent::MetaCall && target->isVisible())
                target->close();
            return false;
        }
    } closer;
    closer.target = window.get();
    qApp->installEventFilter(&closer);

    // -1 stands for "no answer yet". It is atomic because the worker writes it while this thread
    // reads it.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = window->ShowMessage(QStringLiteral("?"), QString(), BOX_YESNO); });
    // The wait has to run the event loop, because the worker's question is delivered through it. A
    // join() at this place would block both threads, each waiting for the other.
    const bool answered = QTest::qWaitFor([&] { return answer.load() != -1; }, 10000);
    worker.join();
    EXPECT_TRUE(answered);
    // The question was never put to the user, so the worker is released with 0.
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(window->isVisible());
    // Taken off while the window still exists, because the filter uses its pointer to it; the
    // window is destroyed right after.
    qApp->removeEventFilter(&closer);
    window.reset();
}

} // namespace
} // namespace kestrel::test
