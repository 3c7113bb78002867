// The drivers and commands around the readers: owner cutting, flags and
// states, the menu switches, dropped folders, grid rows and chosen albums.
#include "engine_fixture.h"

#include "app/album_rows.h"
#include "app/control_ids.h"
#include "sites/qzone.h"
#include "sites/renren.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Fake readers record what they were given.
std::mutex g_callsMutex;
// Written by the fakes on the fetch's own thread and read by the test's, so it is touched only
// under g_callsMutex.
QStringList g_calls;

// Stores the reader's tag, one space and the owner text as the driver cut it, e.g. "qzone 12345".
// The expected calls below are written in this form.
void Record(const char *reader, const QString &owner)
{
    std::lock_guard lock(g_callsMutex);
    g_calls.append(QString::fromLatin1(reader) + u' ' + owner);
}

// Hands over the calls and empties the list under one lock, so a call recorded meanwhile is
// neither lost nor counted twice.
QStringList TakeCalls()
{
    std::lock_guard lock(g_callsMutex);
    return std::exchange(g_calls, {});
}

// The fakes return without adding an album. For the driver that is a reader that found nothing, so
// a plain QQ number goes on from the Qzone reader to the group reader.
void FakeQzone(const QString &owner, ReaderHost &) { Record("qzone", owner); }
void FakeGroup(const QString &owner, ReaderHost &) { Record("group", owner); }
void FakeRenren(const QString &owner, ReaderHost &) { Record("renren", owner); }
void FakeYupoo(const QString &owner, ReaderHost &) { Record("yupoo", owner); }
void FakeTaobao(const QString &owner, ReaderHost &) { Record("taobao", owner); }
void Fake56(const QString &owner, ReaderHost &) { Record("56", owner); }
void FakeMoko(const QString &owner, ReaderHost &) { Record("moko", owner); }

// Adds albums until asked to stop, then one more check.
std::atomic<int> g_added{0};
// The 1000 passes of 5 ms bound the run to some seconds, so a stop that is not obeyed fails the
// test instead of hanging it.
void EndlessReader(const QString &, ReaderHost &host)
{
    ST_PERLISTRECORD album;
    for (int i = 0; i < 1000; ++i) {
        album.name = QStringLiteral("album");
        host.AddAlbum(album);
        // Counted after the album is handed over and before the stop check, so the album added
        // just before the return is counted too and the total can be compared with the grid's
        // rows.
        ++g_added;
        if (host.ListStopFlag() == LIST_STOP)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

class DriverTest : public EngineTest {
protected:
    void SetUp() override
    {
        // dlg is null until the base class has set up the engine, so this call has to come before
        // the readers are replaced.
        EngineTest::SetUp();
        ReaderTable &r = dlg->Readers();
        // QQ has two entries, told apart by sub kind; the sites with SUB_ANY have one reader for
        // whatever the address is. Only the list reader is filled in, as these tests read no
        // album.
        r.Set({QQ, SUB_QZONE, FakeQzone, nullptr, nullptr});
        r.Set({QQ, SUB_QQ_GROUP, FakeGroup, nullptr, nullptr});
        r.Set({Renren, SUB_RENREN, FakeRenren, nullptr, nullptr});
        r.Set({Yupoo, SUB_ANY, FakeYupoo, nullptr, nullptr});
        r.Set({Taobao, SUB_ANY, FakeTaobao, nullptr, nullptr});
        r.Set({Site56, SUB_ANY, Fake56, nullptr, nullptr});
        r.Set({Moko, SUB_ANY, FakeMoko, nullptr, nullptr});
        // g_calls is global and outlives the fixture, so whatever an earlier test left is dropped
        // here.
        TakeCalls();
    }
};

TEST_F(DriverTest, CutsTheOwnerTextForEachSite)
{
    struct Case {
        const char *input;
        int site; // selected by hand when the text names none
        // The readers expected, in call order, with the address as rewritten for them: the 56
        // album address must arrive as the index.php form with user=kite, not as typed.
        QStringList calls;
        // In these rows it is 1 where the group reader was the last one called, 0 for Renren, and
        // -1 for the sites registered with SUB_ANY.
        int subKind;
    } cases[] = {
        {"12345", QQ, {"qzone 12345", "group 12345"}, 1},
        {"http://user.qzone.qq.com/12345?ADUIN=1#home", QQ, {"qzone 12345", "group 12345"}, 1},
        {"http://qun.qzone.qq.com/group#!/98765/photo", QQ, {"group 98765"}, 1},
        {"http://www.renren.com/profile.do?id=2233", Renren, {"renren 2233"}, 0},
        {"http://www.renren.com/2233/profile", Renren, {"renren 2233"}, 0},
        {"http://www.yupoo.com/photos/kite/collections/123/",
         Yupoo,
         {"yupoo http://www.yupoo.com/photos/kite/albums/123/"},
         -1},
        {"http://kite.v.yupoo.com/", Yupoo, {"yupoo http://x.yupoo.com/photos/kite/albums/"}, -1},
        {"http://s.taobao.com/search?q=a&pageNum=2&viewType=grid",
         Taobao,
         {"taobao http://s.taobao.com/search?q=a&Zel1=2&Zel2=grid"},
         -1},
        {"http://shop1.taobao.com/shop/view.htm", Taobao, {"taobao http://shop1.taobao.com/?search=y"}, -1},
        {"http://www.56.com/album/kite/index", Site56, {"56 http://photo.56.com/album/index.php?user=kite"}, -1},
        {"http://www.moko.cc/kite/index.html", Moko, {"moko http://www.moko.cc/post/kite/list.html"}, -1},
        // Secure addresses are recognised and cut like their plain form.
        {"https://user.qzone.qq.com/12345", Yupoo, {"qzone 12345", "group 12345"}, 1},
        {"HTTPS://www.moko.cc/kite/index.html", QQ, {"moko http://www.moko.cc/post/kite/list.html"}, -1},
        {"https://kite.v.yupoo.com/", QQ, {"yupoo http://x.yupoo.com/photos/kite/albums/"}, -1},
    };
    for (const Case &c : cases) {
        // Some rows select a site other than the one in the address: the secure Qzone address
        // starts on Yupoo and must still reach the QQ readers.
        host.SetCurrentSite(c.site);
        FetchList(QString::fromUtf8(c.input));
        const int named = RecognizeSite(QString::fromUtf8(c.input));
        // A recognised address overrides the selection. "12345" names no site (-1), so the
        // selected QQ has to stay.
        EXPECT_EQ(host.CurrentSite(), named >= 0 ? named : c.site) << c.input;
        // Taking the calls also clears them, so the next row starts from an empty list.
        EXPECT_EQ(TakeCalls(), c.calls) << c.input;
        EXPECT_EQ(dlg->SubKind(), c.subKind) << c.input;
    }
}

TEST_F(DriverTest, InputProblemsAndMissingReaders)
{
    // Empty input: a message, and the fetch never starts.
    FetchList(QStringLiteral("   "));
    EXPECT_EQ(host.MessageTexts().last(), QStringLiteral("请输入QQ号、用户名或相册所在页面的网址"));
    // The button reads "终止获取" while a fetch runs, so its history would show even a fetch that had
    // already ended.
    EXPECT_FALSE(host.History(IDC_GET_LIST).contains(QStringLiteral("终止获取")));

    // A bare name for a site that needs an address.
    host.SetCurrentSite(Yupoo);
    // "kite" names no site, so the Yupoo selection stands. Yupoo's fake is registered, so the
    // empty call list below shows that the text was refused before the reader was reached.
    FetchList(QStringLiteral("kite"));
    EXPECT_EQ(host.MessageTexts().last(), QStringLiteral("该站点请输入以http://开头的网址(主页、相册或博客地址)"));
    EXPECT_TRUE(TakeCalls().isEmpty());
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("未获取相册列表"));
    EXPECT_EQ(host.Text(IDC_STATUS2), host.MessageTexts().last());

    // A site whose readers this build does not have.
    dlg->Readers() = ReaderTable();
    // The whole table was emptied, the fakes included, so this step has to stay last. The site
    // still changes to Zol before the missing reader is reported.
    FetchList(QStringLiteral("http://www.zol.com.cn/kite/"));
    EXPECT_EQ(host.CurrentSite(), Zol);
    EXPECT_EQ(host.MessageTexts().last(), QStringLiteral("暂不支持该站点的相册下载，请关注后续版本"));
    // A refused fetch must leave the flag idle, or the next press would be taken for a stop.
    EXPECT_EQ(dlg->ListStopFlag(), LIST_IDLE);
}

TEST_F(DriverTest, GetListDoesNothingBeforeStartupEnds)
{
    // The fixture's dialog already accepts fetches, so this test needs one of its own that has
    // only been initialized.
    RecordingHost fresh;
    CKestrelDlg early(fresh);
    early.Initialize();
    fresh.SetControlText(IDC_INPUT, QStringLiteral("12345"));
    early.OnGetList();
    early.WaitIdle();
    EXPECT_EQ(early.ListStopFlag(), LIST_IDLE);
    // The idle flag alone would also hold after a fetch that ran to its end. The status line never
    // having been written shows that none ran.
    EXPECT_TRUE(fresh.History(IDC_STATUS1).isEmpty());
}

TEST_F(DriverTest, PressingGetListAgainStopsTheFetch)
{
    // Only the Qzone entry is replaced; the other readers stay the recording fakes.
    dlg->Readers().Set({QQ, SUB_QZONE, EndlessReader, nullptr, nullptr});
    g_added = 0;
    host.SetControlText(IDC_INPUT, QStringLiteral("12345"));
    dlg->OnGetList();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the reader is at work, for 30 seconds at most. Three albums are needed because
    // the third row's name is checked at the end.
    while (g_added.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(g_added.load(), 3);
    EXPECT_EQ(host.Text(IDC_GET_LIST), QStringLiteral("终止获取"));
    EXPECT_FALSE(host.Enabled(IDC_SITE));
    // The first press asks for the stop. The second must leave that request standing, not withdraw
    // it or start another fetch.
    dlg->OnGetList();
    dlg->OnGetList();
    EXPECT_EQ(dlg->ListStopFlag(), LIST_STOP);
    dlg->WaitIdle();

    // Read only after WaitIdle, when the reader has returned and the count can no longer grow.
    const int count = g_added.load();
    // Reaching 1000 would mean that the reader's own bound ended the loop and not the stop.
    EXPECT_LT(count, 1000);
    EXPECT_EQ(int(host.Grid().size()), count);
    // The end says the fetch was stopped and the list may not be all.
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("已终止获取相册列表，已获取%1个，列表可能不完整").arg(count));
    EXPECT_TRUE(dlg->LastListOutcome().stopped);
    EXPECT_EQ(host.Text(IDC_GET_LIST), QStringLiteral("获取相册"));
    EXPECT_EQ(dlg->ListStopFlag(), LIST_IDLE);
    EXPECT_TRUE(host.Enabled(IDC_DOWNLOAD));
    // Same names become unique in the order they came.
    EXPECT_EQ(host.Grid()[2].name, QStringLiteral("album (2)"));
}

TEST_F(DriverTest, DownloadNeedsAFolderAndAChoice)
{
    host.SetControlText(IDC_SAVE_PATH, QString());
    dlg->OnDownload();
    dlg->WaitIdle();
    EXPECT_EQ(host.MessageTexts().last(), QStringLiteral("请先设置保存路径"));
    // A refused download has to leave the flag idle, otherwise the presses further down would act
    // as stops.
    EXPECT_EQ(dlg->DownloadStopFlag(), DOWN_IDLE);

    // A save folder below a regular file cannot be created.
    QFile blocker(SaveRoot() + QStringLiteral("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    host.SetControlText(IDC_SAVE_PATH, SaveRoot() + QStringLiteral("file/sub"));
    dlg->OnDownload();
    dlg->WaitIdle();
    const QStringList texts = host.MessageTexts();
    EXPECT_EQ(texts.last(), QStringLiteral("请检测设置的保存路径是否有误"));
    // The message before the last names the part of the path that is in the way: "file", which is
    // a regular file, not the "file/sub" that was typed.
    EXPECT_EQ(texts[texts.size() - 2], SaveRoot() + QStringLiteral("file"));

    // No album chosen: a message and the download ends at once, saying
    // it did not start.
    host.SetControlText(IDC_SAVE_PATH, SaveRoot() + QStringLiteral("new/deeper"));
    // Nothing has been selected in the grid. The folder is dealt with before the choice, which is
    // why "new/deeper" exists at the end although no download started.
    dlg->OnDownload();
    dlg->WaitIdle();
    EXPECT_EQ(host.MessageTexts().last(), QStringLiteral("请先在相册列表中选择要下载的相册"));
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("未开始下载"));
    EXPECT_EQ(host.Text(IDC_STATUS2), QStringLiteral("没有选择相册"));
    EXPECT_TRUE(QDir(SaveRoot() + QStringLiteral("new/deeper")).exists());
}

TEST_F(DriverTest, SwitchesBelongToTheirSiteAndAreSaved)
{
    dlg->OnSiteChanged(Yupoo);
    dlg->OnMenuCommand(ID_LIST_ONLY);
    EXPECT_TRUE(dlg->IsMenuItemChecked(ID_LIST_ONLY));
    EXPECT_FALSE(dlg->IsMenuItemEnabled(ID_TAOBAO_MAIN));
    dlg->OnSiteChanged(Baidu);
    // Yupoo's switch is on at this point, so an unchecked item shows that the menu follows the
    // current site.
    EXPECT_FALSE(dlg->IsMenuItemChecked(ID_LIST_ONLY));
    dlg->OnSiteChanged(Taobao);
    EXPECT_TRUE(dlg->IsMenuItemEnabled(ID_TAOBAO_MAIN));

    SettingsBlock saved{};
    // The test never asks for a save, so the value read back shows that the commands above wrote
    // it themselves.
    LoadSettings(saved, dlg->ProgramFolderPath());
    // Compared as a whole value, so any other switch set for Yupoo by mistake fails too.
    EXPECT_EQ(saved.naming[Yupoo].switches, SWITCH_LIST_ONLY);
    EXPECT_EQ(saved.naming[Baidu].switches, 0);
}

TEST_F(DriverTest, KeepSwitchesBelongToTheirSiteAndLiveOutsideTheSettingsFile)
{
    QFile soft(dlg->ProgramFolderPath() + QStringLiteral("/soft.dat"));
    ASSERT_TRUE(soft.open(QIODevice::ReadOnly));
    // The bytes before any switch is touched, to be compared with the file after all of them.
    const QByteArray before = soft.readAll();
    soft.close();

    dlg->OnSiteChanged(Yupoo);
    dlg->OnMenuCommand(ID_SHOT_TIMES);
    dlg->OnMenuCommand(ID_EMBED_INFO);
    dlg->OnSiteChanged(Baidu);
    dlg->OnMenuCommand(ID_WRITE_INFO);
    // Toggled twice, so it ends up off and must be absent from Baidu's expected value below.
    dlg->OnMenuCommand(ID_REDOWNLOAD);
    dlg->OnMenuCommand(ID_REDOWNLOAD);
    EXPECT_TRUE(dlg->IsMenuItemChecked(ID_WRITE_INFO));
    EXPECT_FALSE(dlg->IsMenuItemChecked(ID_SHOT_TIMES));
    EXPECT_FALSE(dlg->IsMenuItemChecked(ID_REDOWNLOAD));
    dlg->OnSiteChanged(Yupoo);
    EXPECT_TRUE(dlg->IsMenuItemChecked(ID_SHOT_TIMES));
    EXPECT_TRUE(IsSwitchCommand(ID_EMBED_INFO));

    // Starts as all zeros, so the comparison also fails if a site other than Yupoo and Baidu got a
    // switch.
    KeepSwitches expected{};
    expected[Yupoo] = KEEP_SHOT_TIMES | KEEP_EMBED_INFO;
    expected[Baidu] = KEEP_WRITE_INFO;
    EXPECT_EQ(LoadKeepSwitches(dlg->ProgramFolderPath()), expected);
    ASSERT_TRUE(soft.open(QIODevice::ReadOnly));
    EXPECT_TRUE(soft.readAll() == before); // not a byte of soft.dat changed
}

TEST_F(DriverTest, LoginAddresses)
{
    // The site items are numbered in menu order, every one within the block.
    const std::vector<SiteLogin> menu = LoginMenu();
    // Checked with ASSERT because the lookups below turn positions into command numbers: with n
    // items they run from ID_LOGIN_FIRST to ID_LOGIN_FIRST + n - 1.
    ASSERT_LE(ID_LOGIN_FIRST + int(menu.size()) - 1, int(ID_LOGIN_LAST));
    // Finds a command by its menu text, so the test does not depend on the order of the sites. A
    // text that is not in the menu gives -1.
    const auto command = [&](const QString &text) {
        for (std::size_t i = 0; i < menu.size(); ++i) {
            if (menu[i].menuText == text)
                return ID_LOGIN_FIRST + int(i);
        }
        return -1;
    };
    // The blanks around the number must not get into the address.
    host.SetControlText(IDC_INPUT, QStringLiteral(" 12345 "));
    EXPECT_EQ(dlg->LoginAddress(command(QStringLiteral("QQ"))), QStringLiteral("http://user.qzone.qq.com/12345"));
    host.SetControlText(IDC_INPUT, QStringLiteral("abc"));
    // Text that is not a QQ number is left out, and the address ends at the host's root.
    EXPECT_EQ(dlg->LoginAddress(command(QStringLiteral("QQ"))), QStringLiteral("http://user.qzone.qq.com/"));
    dlg->OnMenuCommand(command(QStringLiteral("又拍")));
    EXPECT_EQ(host.Logins().last(), QStringLiteral("http://www.yupoo.com/account/login/"));
    // One past the last item, the first number without a site: no address comes back.
    EXPECT_EQ(dlg->LoginAddress(ID_LOGIN_FIRST + int(menu.size())), QString());
}

TEST_F(DriverTest, DroppedPathsAndHistory)
{
    // The test creates none of these paths. A last part with a dot is cut off as a file name, so
    // "a.jpg" goes, but so does the "v1.2" of a folder.
    struct Case {
        QString dropped, folder;
    } cases[] = {
        {QStringLiteral("/data/pics/a.jpg"), QStringLiteral("/data/pics/")},
        {QStringLiteral("/data/pics"), QStringLiteral("/data/pics/")},
        {QStringLiteral("/data/v1.2"), QStringLiteral("/data/")},
    };
    for (const Case &c : cases) {
        dlg->OnFilesDropped({c.dropped});
        EXPECT_EQ(host.Text(IDC_SAVE_PATH), c.folder) << c.dropped.toStdString();
    }
    // The same folder twice is remembered once.
    EXPECT_EQ(host.Remembered(IDC_SAVE_PATH), QStringList({"/data/pics/", "/data/"}));
    // Given without the closing slash, it must still match the remembered "/data/pics/", so the
    // history stays at two entries.
    dlg->OnSaveFolderChosen(QStringLiteral("/data/pics"));
    EXPECT_EQ(host.Remembered(IDC_SAVE_PATH).size(), 2);
}

// The input history remembers a typed address without its passwords and
// session keys; soft.dat, which holds it, is the user's alone.
TEST_F(DriverTest, TypedSecretsAreNotRemembered)
{
    EXPECT_TRUE(dlg->PushInputHistory(QStringLiteral("http://photo.example.com/a?sid=S3CR3T&password=S3CR3T&album=7")));
    // Only the two secret parameters go, and album=7 stays. value(0) gives an empty string if
    // nothing was remembered, so that case fails instead of crashing.
    EXPECT_EQ(host.Remembered(IDC_INPUT).value(0), QStringLiteral("http://photo.example.com/a?album=7"));
    QFile file(dlg->ProgramFolderPath() + QStringLiteral("soft.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds text as UTF-16 with the low byte first, so six characters make 12 bytes. The
    // length is passed because the text contains zero bytes, and \000 is written in full so that
    // the digit 3 is not read as part of the escape.
    EXPECT_FALSE(bytes.contains(QByteArray("S\0003\0C\0R\0003\0T\0", 12)));
    // Finding "album" in the same encoding shows that the history is in the file, so the check
    // above did not pass for want of it.
    EXPECT_TRUE(bytes.contains(QByteArray("a\0l\0b\0u\0m\0", 10)));
    // Takes away the owner's read and write bits; any bit left over, such as group, other or
    // execute, fails.
    EXPECT_EQ(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST(SiteRecognition, Cases)
{
    struct Case {
        const char *input;
        // -1 when no site is recognised, which includes a known host without its scheme. Several
        // hosts can share a kind: weibo.com is Sina and tmall.com is Taobao.
        int kind;
    } cases[] = {
        {"12345", -1},
        {"http://user.qzone.qq.com/12345", QQ},
        {"http://blog.sina.com.cn/kite", Sina},
        {"http://weibo.com/kite", Sina},
        {"http://detail.tmall.com/item.htm?id=1", Taobao},
        {"http://www.babytree.com/u123", Babytree},
        {"qq.com/ without scheme", -1},
        {"http://example.org/", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecognizeSite(QString::fromUtf8(c.input)), c.kind) << c.input;
    EXPECT_EQ(SiteKindFromText("yupoo"), Yupoo);
    // A kind can be given by number as well as by name. kSiteKindCount is the first number past
    // the last kind and is refused.
    EXPECT_EQ(SiteKindFromText("7"), Yupoo);
    EXPECT_EQ(SiteKindFromText(QString::number(kSiteKindCount)), -1);
}

TEST(AlbumRows, CellTexts)
{
    ST_PERLISTRECORD album;
    album.name = QStringLiteral("Name");
    // Counted from 0 and shown from 1: index 6 gives "0007" in the list and "7." in the thumbnail
    // view.
    album.listIndex = 6;
    struct Case {
        int count, access;
        // The count is padded with blanks to four places, 12345 keeps all five digits, and -1
        // means unknown. The access value -2147483643 is 0x80000005: the top bit is dropped and
        // the rest is shown as "00000005".
        const char *countText, *accessText;
    } cases[] = {
        {-1, 0, "未知", ""},        {7, 3, "   7", "加密相册"},           {12345, 6, "12345", "私密相册"},
        {0, 4, "   0", "好友可见"}, {1, -2147483643, "   1", "00000005"},
    };
    for (const Case &c : cases) {
        album.picCount = c.count;
        album.access = c.access;
        EXPECT_EQ(AlbumRowTexts(album), QStringList({"0007", "Name", QString::fromUtf8(c.countText),
                                                     QString::fromUtf8(c.accessText), "", ""}));
    }
    EXPECT_EQ(ThumbnailText(album), QStringLiteral("7.Name"));
}

// Cells are (row, column). In the list, row r is album r - 1, so {3, 1} gives 2. The thumbnail
// rows hold six here, so {1, 0} is 1 * 6 + 0 = 6, while {1, 1} would be 7 and {1, 5} would be 11,
// both past the seven albums. The result is sorted whatever the order of the cells.
TEST(AlbumRows, ChosenAlbumsInBothViews)
{
    // List view: every selected row once, top to bottom; the header row
    // chooses nothing.
    EXPECT_EQ(ChosenAlbumsFromCells({{3, 1}, {1, 0}, {1, 2}, {0, 1}}, false, 7), QList<int>({0, 2}));
    // Thumbnail view: seven albums fill a row and one cell of the next; the
    // empty cells of that row choose nothing.
    EXPECT_EQ(ChosenAlbumsFromCells({{1, 5}, {1, 0}, {0, 3}, {1, 1}}, true, 7), QList<int>({3, 6}));
    EXPECT_TRUE(ChosenAlbumsFromCells({}, true, 7).isEmpty());
}
