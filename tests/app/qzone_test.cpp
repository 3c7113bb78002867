// Qzone end to end: the list and picture readers against the stand-in,
// through the drivers, as the window would run them.
#include "engine_fixture.h"

#include "app/control_ids.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/cookie_jar.h"
#include "web/text_misc.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>

using namespace kestrel;
using namespace kestrel::test;

namespace {

void SetQzoneCookie(const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(QStringLiteral(".qq.com"));
    cookie.setPath(QStringLiteral("/"));
    CookieJar::Instance().InsertCookie(cookie);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class QzoneTest : public EngineTest {};

TEST_F(QzoneTest, ListsAlbumsWithTheTokenOfTheSkeyCookie)
{
    SetQzoneCookie("pt2gguin", "o0012345");
    SetQzoneCookie("skey", "@abc");
    FetchList(QStringLiteral("12345"));

    const QList<ST_PERLISTRECORD> grid = host.Grid();
    ASSERT_EQ(grid.size(), 4);
    EXPECT_EQ(grid[0].name, QStringLiteral("旅行。2013"));
    EXPECT_EQ(grid[3].name, QStringLiteral("旅行。2013 (1)"));
    EXPECT_EQ(grid[0].listUrl, QStringLiteral("hostUin=12345&albumid=A1"));
    EXPECT_EQ(grid[0].cover, QStringLiteral("http://b.photo.qq.com/cover/A1.jpg"));
    EXPECT_EQ(grid[0].picCount, 3);
    EXPECT_EQ(grid[1].access, ACCESS_PASSWORD);
    EXPECT_EQ(grid[2].access, ACCESS_PRIVATE);
    EXPECT_EQ(grid[3].picCount, 0);

    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("获取相册列表完成，共4个"));
    EXPECT_EQ(host.Text(IDC_ALBUM_GROUP), QStringLiteral("相册列表(共4个)"));
    EXPECT_EQ(host.Text(IDC_GET_LIST), QStringLiteral("获取相册"));
    EXPECT_TRUE(host.Enabled(IDC_DOWNLOAD));
    EXPECT_EQ(dlg->ListStopFlag(), LIST_IDLE);
    EXPECT_EQ(dlg->SubKind(), 0);
    EXPECT_EQ(dlg->OwnerName(), QStringLiteral("12345/"));
    EXPECT_EQ(dlg->OwnerId(), QStringLiteral("xaplist.photo.qq.com"));
    EXPECT_EQ(dlg->CurrentAlbum(), QStringLiteral("xaview.photo.qq.com"));
    EXPECT_EQ(host.Remembered(IDC_INPUT), QStringList{QStringLiteral("12345")});
    EXPECT_TRUE(host.Messages().isEmpty());

    bool sawList = false;
    for (const StandInRequest &r : server->Requests()) {
        if (r.host != kQzoneListHost)
            continue;
        sawList = true;
        EXPECT_EQ(r.Query("g_tk"), std::to_string(HashText33(u"@abc")));
        EXPECT_EQ(r.Header("Referer"), "http://user.qzone.qq.com/12345");
        EXPECT_EQ(r.target.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(sawList);
}

TEST_F(QzoneTest, RefusalsAndFailures)
{
    // A closed space: the identity question, and on Yes the login browser.
    host.Answer({ANSWER_YES});
    FetchList(QStringLiteral("666"));
    EXPECT_TRUE(host.Grid().isEmpty());
    ASSERT_GE(host.Messages().size(), 1);
    EXPECT_EQ(host.Messages()[0].buttons, BOX_YESNO);
    EXPECT_TRUE(host.Messages()[0].text.startsWith(QStringLiteral("加密或非公开空间")));
    EXPECT_EQ(host.Logins(), QStringList{QStringLiteral("http://user.qzone.qq.com/666")});
    EXPECT_FALSE(host.Enabled(IDC_DOWNLOAD));

    // Too many requests: waited out a few times, then the service's own
    // words, no question.
    dlg->SetRetryPause(5);
    FetchList(QStringLiteral("777"));
    EXPECT_TRUE(host.MessageTexts().contains(QStringLiteral("请稍后再试，您的操作过于频繁")));

    // The route service fails: the error, then the QQ hint.
    FetchList(QStringLiteral("888"));
    const QStringList texts = host.MessageTexts();
    EXPECT_EQ(texts.mid(texts.size() - 2),
              QStringList({QStringLiteral("QQ空间相册错误1"), FindSite(QQ)->emptyListHint}));
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("获取相册列表完成，共0个"));
    EXPECT_EQ(host.Logins().size(), 1);
}

TEST_F(QzoneTest, DownloadsEveryKindOfAlbum)
{
    dlg->Naming(QQ).switches = SWITCH_FIX_FORMATS | SWITCH_FIX_ORDER | SWITCH_TITLE_FILE;
    dlg->Download(QQ).minSizeK = 1; // the 43-byte GIF is too small to keep
    fixtureOptions.pictureBytes = 2048;
    server = nullptr;
    server = std::make_unique<StandIn>(true);
    ServeQzone(*server, fixtureOptions);
    server->RouteAllHosts();

    FetchList(QStringLiteral("12345"));
    // The encrypted album: Yes to the password question; the login sets
    // the cookie that opens the album.
    host.Answer({ANSWER_YES});
    host.onLogin = [](const QString &) {
        QNetworkCookie pass("albumpass", "1");
        pass.setDomain(QStringLiteral(".photo.qq.com"));
        pass.setPath(QStringLiteral("/"));
        CookieJar::Instance().InsertCookie(pass);
    };
    Download({0, 1, 2, 3});

    EXPECT_EQ(SavedFiles(), QStringList({
                                QStringLiteral("12345/同学/pic.zel"),
                                QStringLiteral("12345/同学/同学.txt"),
                                QStringLiteral("12345/同学/毕业.png"),
                                QStringLiteral("12345/家人/pic.zel"),
                                QStringLiteral("12345/家人/合影.jpg"),
                                QStringLiteral("12345/家人/家人.txt"),
                                QStringLiteral("12345/家人/生日.bmp"),
                                QStringLiteral("12345/旅行。2013/pic.zel"),
                                QStringLiteral("12345/旅行。2013/山顶.png"),
                                QStringLiteral("12345/旅行。2013/旅行。2013.txt"),
                                QStringLiteral("12345/旅行。2013/海边.jpg"),
                            }))
        << SavedFiles().join(u'\n').toStdString();
    EXPECT_EQ(host.Logins(), QStringList{QStringLiteral("http://user.qzone.qq.com/12345/photo/A2")});
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载完毕"));
    EXPECT_TRUE(host.History(IDC_STATUS1).contains(QStringLiteral("正在下载第2/4个图集")));
    // The progress counts the whole download, every album's pictures.
    const QStringList done = host.History(IDC_STATUS2).filter(QStringLiteral("已下载"));
    ASSERT_FALSE(done.isEmpty());
    EXPECT_EQ(done.last(), QStringLiteral("已下载6/6......"));
    EXPECT_EQ(host.PoolEnds().size(), 3);
    EXPECT_EQ(dlg->DownloadStopFlag(), DOWN_IDLE);
    EXPECT_EQ(host.Text(IDC_DOWNLOAD), QStringLiteral("下载"));

    // The order fix runs after the format fix, on the renamed files: each
    // picture a minute older than the one before it.
    const QString album = SaveRoot() + QStringLiteral("12345/旅行。2013/");
    const QDateTime first = QFileInfo(album + QStringLiteral("海边.jpg")).lastModified();
    EXPECT_EQ(QFileInfo(album + QStringLiteral("山顶.png")).lastModified().secsTo(first), 60);
    const QByteArray zel = ReadFile(album + QStringLiteral("pic.zel"));
    EXPECT_EQ(zel, QByteArray(reinterpret_cast<const char *>(u"http://b.photo.qq.com/a1/1"), 26 * 2));
    QByteArray title("\xFF\xFE", 2);
    for (const char16_t *line : {u"海边\r\n", u"山顶\r\n", u"动图\r\n"})
        title += QByteArray(reinterpret_cast<const char *>(line), int(std::char_traits<char16_t>::length(line)) * 2);
    EXPECT_EQ(ReadFile(album + QStringLiteral("旅行。2013.txt")), title);
}

TEST_F(QzoneTest, SkipOldStopsAtTheRememberedPicture)
{
    FetchList(QStringLiteral("12345"));
    Download({0});
    const int pictureRequests = RequestsFor(kQzonePictureHost);
    EXPECT_EQ(pictureRequests, 3);

    dlg->Naming(QQ).switches = SWITCH_SKIP_OLD;
    Download({0, 2});
    // The first album's newest picture was fetched before: nothing of it
    // is asked again; the next album is read and downloaded whole.
    EXPECT_EQ(RequestsFor(kQzonePictureHost), pictureRequests + 1);
    EXPECT_TRUE(QFile::exists(SaveRoot() + QStringLiteral("12345/同学/毕业.jpg")));
}

TEST_F(QzoneTest, ListOnlyWritesGbkListFiles)
{
    dlg->Naming(QQ).switches = SWITCH_LIST_ONLY;
    FetchList(QStringLiteral("12345"));
    Download({0});
    EXPECT_EQ(RequestsFor(kQzonePictureHost), 0);
    EXPECT_EQ(SavedFiles(), QStringList{QStringLiteral("12345/旅行。2013/旅行。2013.lst")});
    EXPECT_EQ(ReadFile(SaveRoot() + QStringLiteral("12345/旅行。2013/旅行。2013.lst")),
              QByteArray("http://b.photo.qq.com/a1/1\r\nhttp://b.photo.qq.com/a1/2\r\n"
                         "http://b.photo.qq.com/a1/3\r\n"));
    // The end tells that lists were written, and where: the file, or the
    // folder the albums' folders share.
    EXPECT_EQ(host.ControlText(IDC_STATUS1), QStringLiteral("下载列表已生成"));
    EXPECT_EQ(host.ControlText(IDC_STATUS2),
              QStringLiteral("已生成下载列表：")
                  + QDir::toNativeSeparators(SaveRoot() + QStringLiteral("12345/旅行。2013/旅行。2013.lst")));
    Download({0, 2});
    EXPECT_EQ(host.ControlText(IDC_STATUS2), QStringLiteral("已生成2个下载列表，位于%1下的各图集文件夹")
                                                 .arg(QDir::toNativeSeparators(SaveRoot() + QStringLiteral("12345/"))));
}

TEST_F(QzoneTest, StopDuringADownload)
{
    fixtureOptions.pictureDelayMs = 20;
    server = nullptr;
    server = std::make_unique<StandIn>(true);
    ServeQzone(*server, fixtureOptions);
    server->RouteAllHosts();
    dlg->Download(QQ).threadCount = 1;
    FetchList(QStringLiteral("20001"));
    ASSERT_EQ(host.Grid().size(), 1);
    // Stop as soon as the first picture is in.
    host.onText = [this](int id, const QString &text) {
        if (id == IDC_STATUS2 && text.startsWith(QStringLiteral("已下载")) && dlg->DownloadStopFlag() == DOWN_RUNNING)
            dlg->OnDownload();
    };
    Download({0});
    host.onText = nullptr;

    const int files = int(SavedFiles().size());
    EXPECT_GE(files, 1);
    EXPECT_LE(files, 3); // the transfers already under way may finish
    EXPECT_FALSE(QFile::exists(SaveRoot() + QStringLiteral("20001/大相册/pic.zel")));
    // The end says it was stopped, with what was saved.
    EXPECT_EQ(host.Text(IDC_STATUS1), QStringLiteral("下载已终止"));
    EXPECT_EQ(dlg->LastDownloadCounts().saved, files);
    EXPECT_EQ(dlg->DownloadStopFlag(), DOWN_IDLE);
}
