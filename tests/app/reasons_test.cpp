// Why a list or an album gave nothing: the reason each family of readers
// reports through the stand-in, and picture-list pages that fail.
#include "engine_fixture.h"

#include "app/control_ids.h"
#include "app/status_texts.h"
#include "site_pages.h"
#include "sites/site_descriptor.h"
#include "sites/site_kind.h"
#include "web/codepage.h"
#include "web/connect_to.h"
#include "web/request_log.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <optional>

using namespace kestrel;
using namespace kestrel::test;

namespace {

using Shape = std::function<void(StandIn &server)>;

StandInReply ErrorPage(int status)
{
    StandInReply reply;
    reply.status = status;
    reply.body = "<html><body>error</body></html>";
    return reply;
}

// Encodes the text as GBK, so a size in a reason counts GBK bytes: "<html>维护中</html>" is 6 + 3 × 2
// + 7 = 19, the "19 B" expected below. It also serves for the PCHome and NetEase cases, whose text
// is plain ASCII and has the same bytes in Big5.
StandInReply GbkPage(const QString &text)
{
    StandInReply reply;
    reply.body = WideToGbk(text).toStdString();
    return reply;
}

// The routes that follow send connections for `host` nowhere.
class DeadHost {
public:
    // The rule reads host:port:new host:new port: port 80 of the host is sent to port 1 of this
    // machine, where the connection is expected to be refused. Other ports, such as the one for
    // TLS, keep their routes.
    explicit DeadHost(const QString &host) : rule_(host + QStringLiteral(":80:127.0.0.1:1"))
    {
        SetConnectTo(QStringList{rule_} + ConnectToRules());
    }
    // Takes its own rule out of the list as it stands now, so rules set in the meantime stay. Two
    // objects alive for one host share a rule text, and the first to go removes it for both.
    ~DeadHost()
    {
        QStringList rules = ConnectToRules();
        rules.removeAll(rule_);
        SetConnectTo(rules);
    }

private:
    QString rule_;
};

} // namespace

class ReasonTest : public EngineTest {};

// Each case puts the standard routes back, spoils at most one thing, reads the list and compares
// the reason in the engine's outcome with the one in the window.
TEST_F(ReasonTest, EveryEmptyListSaysWhy)
{
    // An empty shape leaves the standard routes as they are, and an empty deadHost refuses
    // nothing. The login case has neither: owner 666 alone brings the refusal.
    struct Case {
        const char *label;
        QString owner;
        Shape shape;
        QString deadHost; // connections to it are refused
        QStringList says; // all in the reason line
    };
    const QString zol = QStringLiteral("http://photo.zol.com.cn/xiaoming/");
    const QString zolPage = QStringLiteral("http://photo.zol.com.cn/xiaoming/album_1.html");
    const QString pchome = QStringLiteral("http://photo.pchome.com.tw/meimei");
    const QString netease = QStringLiteral("http://photo.163.com/demo163/");
    const QString qzoneList = QStringLiteral("http://xalist.photo.qq.com/fcgi-bin/fcg_list_album_v2?hostUin=12345");
    // Returns the change instead of making it, because it has to run after the loop has served the
    // standard routes. The reply is copied, but host and path are kept as bare pointers, so they
    // must outlive the cases, as literals do.
    const auto serve = [](const char *host, const char *path, const StandInReply &reply) {
        return [=](StandIn &server) { server.Serve(host, path, reply); };
    };
    // Pages with status 200 fail in two ways: without the mark the reader searches for, the page
    // counts as changed; with the mark but no albums, the site listed nothing. For ZOL the mark is
    // 的全部相册, so the page titled 升级 is changed and 小明的全部相册_ZOL is empty.
    const std::vector<Case> cases = {
        // Qzone: JSON through a route service.
        {"qzone unreachable",
         QStringLiteral("12345"),
         {},
         QStringLiteral("route.store.qq.com"),
         {"无法连接 route.store.qq.com", "http://route.store.qq.com/GetRoute?UIN=12345"}},
        {"qzone 403",
         QStringLiteral("12345"),
         serve(kQzoneListHost, "/fcgi-bin/fcg_list_album_v2", ErrorPage(403)),
         {},
         {"网站拒绝了请求：HTTP 403，" + qzoneList}},
        {"qzone login", QStringLiteral("666"), {}, {}, {"要求登录或密码，已拒绝", "http://user.qzone.qq.com/666"}},
        {"qzone page changed",
         QStringLiteral("12345"),
         serve(kQzoneListHost, "/fcgi-bin/fcg_list_album_v2", GbkPage(QStringLiteral("<html>维护中</html>"))),
         {},
         {"无法识别：状态 200，19 B，" + qzoneList, " 中没有“\"code\":0”（网站可能已改版）"}},
        // ZOL: paged HTML in GBK.
        {"zol unreachable", zol, {}, QStringLiteral("photo.zol.com.cn"), {"无法连接 photo.zol.com.cn", zolPage}},
        {"zol 403",
         zol,
         serve("photo.zol.com.cn", "/xiaoming/album_1.html", ErrorPage(403)),
         {},
         {"HTTP 403，" + zolPage}},
        {"zol 500",
         zol,
         serve("photo.zol.com.cn", "/xiaoming/album_1.html", ErrorPage(500)),
         {},
         {"HTTP 500，" + zolPage}},
        {"zol page changed",
         zol,
         serve("photo.zol.com.cn", "/xiaoming/album_1.html",
               GbkPage(QStringLiteral("<html><title>升级</title></html>"))),
         {},
         {zolPage + " 中没有“的全部相册”", "网站可能已改版"}},
        {"zol empty",
         zol,
         serve("photo.zol.com.cn", "/xiaoming/album_1.html",
               GbkPage(QStringLiteral("<html><head><title>小明的全部相册_ZOL</title></head><body></body></html>"))),
         {},
         {"网站没有列出任何内容：" + zolPage}},
        // PCHome: paged HTML in Big5.
        {"pchome 404",
         pchome,
         serve("photo.pchome.com.tw", "/meimei*1", ErrorPage(404)),
         {},
         {"HTTP 404，http://photo.pchome.com.tw/meimei*1"}},
        {"pchome page changed",
         pchome,
         serve("photo.pchome.com.tw", "/meimei*1", GbkPage(QStringLiteral("<p>x</p>"))),
         {},
         {"http://photo.pchome.com.tw/meimei*1 中没有“MainListSection”"}},
        {"pchome empty",
         pchome,
         serve("photo.pchome.com.tw", "/meimei*1", GbkPage(QStringLiteral("<div id=\"MainListSection\"></div>"))),
         {},
         {"网站没有列出任何内容：http://photo.pchome.com.tw/meimei*1"}},
        // NetEase: the albums come from a script the home page names.
        {"netease unreachable", netease, {}, QStringLiteral("photo.163.com"), {"无法连接 photo.163.com", netease}},
        {"netease script changed",
         netease,
         serve("s1.ph.126.net", "/demo163/albums.js", GbkPage(QStringLiteral("var a=0;"))),
         {},
         {"http://s1.ph.126.net/demo163/albums.js 中没有“=[”"}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The server lives through the whole loop, so routes replaced by one case are served anew
        // before the next. The order matters: the shape comes after, or the standard page would
        // cover it.
        ServeSitePages(*server, {"zol", "pchome", "netease"});
        ServeQzone(*server);
        if (c.shape)
            c.shape(*server);
        // Lives to the end of this pass, so the host is refused during the fetch and reachable
        // again for the next case.
        std::optional<DeadHost> dead;
        if (!c.deadHost.isEmpty())
            dead.emplace(c.deadHost);
        FetchList(c.owner);
        EXPECT_EQ(host.Grid().size(), 0);
        const QString reason = ListOutcomeText(dlg->LastListOutcome());
        EXPECT_TRUE(reason.startsWith(QStringLiteral("什么也没找到："))) << reason.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(reason.contains(part)) << reason.toStdString() << "\n  lacks: " << part.toStdString();
        // The window's empty-list message carries it.
        EXPECT_EQ(host.ControlText(IDC_STATUS2), reason);
        EXPECT_EQ(host.ControlText(IDC_STATUS1), QStringLiteral("获取相册列表完成，共0个"));
    }
}

// The hint is a message box with the site's fixed text, the reason a part of the list's outcome; a
// failed read has to give both.
TEST_F(ReasonTest, QqHintStillShowsBesideTheReason)
{
    DeadHost dead(QStringLiteral("route.store.qq.com"));
    FetchList(QStringLiteral("12345"));
    EXPECT_TRUE(host.MessageTexts().contains(FindSite(QQ)->emptyListHint));
    EXPECT_TRUE(ListOutcomeText(dlg->LastListOutcome()).contains(QStringLiteral("无法连接 route.store.qq.com")));
}

TEST_F(ReasonTest, AListPageFailingAfterTheFirstSaysTheListIsIncomplete)
{
    ServeSitePages(*server, {"zol"});
    // Page one is sound: the title has the mark, one album is listed, and the 下一页 link leads the
    // reader on to album_2.html, which then fails.
    StandInReply first = GbkPage(QStringLiteral(
        "<html><head><title>小明的全部相册_ZOL</title></head><body><ul>"
        "<li id=\"pic_1\"><a href=\"/xiaoming/301/p_1.html\"><img src=\"/c.jpg\" title=\"春游\" /></a></li>"
        "</ul><a class=\"nor\">下一页</a></body></html>"));
    server->Serve("photo.zol.com.cn", "/xiaoming/album_1.html", first);
    server->Serve("photo.zol.com.cn", "/xiaoming/album_2.html", ErrorPage(500));
    FetchList(QStringLiteral("http://photo.zol.com.cn/xiaoming/"));
    EXPECT_EQ(host.Grid().size(), 1);
    EXPECT_EQ(ListOutcomeText(dlg->LastListOutcome()), QStringLiteral("相册列表可能不完整：网站拒绝了请求：HTTP 500，"
                                                                      "http://photo.zol.com.cn/xiaoming/album_2.html"));
    // A whole list says nothing more.
    ServeSitePages(*server, {"zol"});
    FetchList(QStringLiteral("http://photo.zol.com.cn/xiaoming/"));
    EXPECT_EQ(host.Grid().size(), 2);
    EXPECT_EQ(ListOutcomeText(dlg->LastListOutcome()), QString());
}

// The second page of album "春游" (two pages of one picture each) fails.
TEST_F(ReasonTest, AFailedPictureListPageIsRetriedThenMakesTheAlbumIncomplete)
{
    ServeSitePages(*server, {"zol"});
    // A short pause between tries, so that the retries below do not hold up the test.
    dlg->SetRetryPause(20);
    const QString album = SaveRoot() + QStringLiteral("小明/春游/");

    // Once: the retry mends it and the album is whole.
    server->Route("photo.zol.com.cn", "/xiaoming/301/p_2.html",
                  FailingFirst(1, ErrorPage(500),
                               GbkPage(QStringLiteral("<ul><li id=\"pic_2\"><a href=\"/s2.html\">"
                                                      "<img src=\"http://i2.photo.zol-img.com.cn/g1/301/2_120x90.png\" "
                                                      "title=\"山路\" /></a></li></ul>"))));
    FetchList(QStringLiteral("http://photo.zol.com.cn/xiaoming/"));
    Download({0});
    // 山路 stands on the second page, so its file proves that the retry read that page; pic.zel is
    // the mark of an album fetched whole.
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("山路.jpg")));
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("pic.zel")));
    EXPECT_TRUE(dlg->IncompleteAlbums().isEmpty());
    EXPECT_EQ(host.ControlText(IDC_STATUS1), QStringLiteral("下载完毕"));

    // Always: four tries, then the album is incomplete and not marked as
    // fetched, so that the next run with "skip pictures downloaded before"
    // reads it whole.
    QDir(SaveRoot()).removeRecursively();
    // Replaces the route that failed once. The list is not read again, so row 0 is still 春游; the
    // folder had to go first, or the files and the mark of the run above would still be there.
    server->Serve("photo.zol.com.cn", "/xiaoming/301/p_2.html", ErrorPage(503));
    server->ClearRequests();
    dlg->Naming(Zol).switches |= SWITCH_SKIP_OLD;
    Download({0});
    int tries = 0;
    for (const StandInRequest &r : server->Requests())
        tries += r.path == "/xiaoming/301/p_2.html" ? 1 : 0;
    EXPECT_EQ(tries, 6 + 4); // "busy" is waited out six times before the four ordinary tries
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("湖边.jpg")));
    EXPECT_FALSE(QFile::exists(album + QStringLiteral("pic.zel")));
    EXPECT_EQ(dlg->IncompleteAlbums(), QStringList{QStringLiteral("春游")});
    EXPECT_EQ(host.ControlText(IDC_STATUS1), QStringLiteral("下载结束，部分图片下载失败"));
    // 1 saved, 0 skipped, 0 failed: the picture on the lost page never became known, so it is no
    // failed picture, and the loss shows as one incomplete album. The ten refusals are the 6 + 4
    // tries counted above.
    const QString summary = host.ControlText(IDC_STATUS2);
    // The busy answers also name the host that slowed the pages.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("已保存%1张，跳过%2张，失败%3张").arg(1).arg(0).arg(0)
                                   + QStringLiteral("，1个图集不完整；photo.zol.com.cn 嫌翻页过快（拒绝10次）")))
        << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral("；《春游》不完整：网站拒绝了请求：HTTP 503，"
                                                "http://photo.zol.com.cn/xiaoming/301/p_2.html（已尝试10次）")))
        << summary.toStdString();

    // With the page back and the skip switch still on, 山路 arrives because the album carries no
    // mark and is read again.
    ServeSitePages(*server, {"zol"});
    Download({0});
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("山路.jpg")));
    EXPECT_TRUE(QFile::exists(album + QStringLiteral("pic.zel")));
    EXPECT_TRUE(dlg->IncompleteAlbums().isEmpty());
}

// A picture-list page whose host asks to come back in an hour ends within
// a picture's bound (six times the site's time limit), not after ten tries
// and nine waits of a minute: the album is incomplete.
TEST_F(ReasonTest, APictureListPageAskedBackInAnHourEndsWithinAPicturesBound)
{
    ServeSitePages(*server, {"zol"});
    dlg->SetRetryPause(20);
    dlg->Download(Zol).timeoutSec = 10; // a minute for a page, all its tries together
    FetchList(QStringLiteral("http://photo.zol.com.cn/xiaoming/"));
    // 429 with a Retry-After of 3600 seconds, against a bound of 6 × 10 = 60 seconds: no wait
    // could fit, so the page is given up after its first answer.
    StandInReply later = ErrorPage(429);
    later.headers.emplace_back("Retry-After", "3600");
    server->Serve("photo.zol.com.cn", "/xiaoming/301/p_2.html", later);
    server->ClearRequests();
    QElapsedTimer clock;
    clock.start();
    Download({0});
    EXPECT_LT(clock.elapsed(), 60000);
    int tries = 0;
    for (const StandInRequest &r : server->Requests())
        tries += r.path == "/xiaoming/301/p_2.html" ? 1 : 0;
    EXPECT_EQ(tries, 1); // the hour asked for is past the bound at once
    EXPECT_EQ(dlg->IncompleteAlbums(), QStringList{QStringLiteral("春游")});
}

// Row 1 is 秋天, whose first page is swapped after the list was read, so the list is whole and only
// the download meets the changed page.
TEST_F(ReasonTest, AnAlbumWithNothingSaysWhyInTheSummary)
{
    ServeSitePages(*server, {"zol"});
    FetchList(QStringLiteral("http://photo.zol.com.cn/xiaoming/"));
    server->Serve("photo.zol.com.cn", "/xiaoming/302/p_1.html", GbkPage(QStringLiteral("<html>维护中</html>")));
    Download({1});
    ASSERT_EQ(dlg->AlbumNotes().size(), 1);
    EXPECT_EQ(AlbumNoteText(dlg->AlbumNotes().first()),
              QStringLiteral("《秋天》什么也没找到：页面已读取，但无法识别：状态 200，19 B，"
                             "http://photo.zol.com.cn/xiaoming/302/p_1.html 中没有“id=\"pic_”（网站可能已改版）"));
    EXPECT_TRUE(host.ControlText(IDC_STATUS2).endsWith(AlbumNoteText(dlg->AlbumNotes().first())));
}

// Secrets sit in two places: in query values, where the name stays and the whole value becomes
// ***, and in a cookie header quoted by the error text. Sid is masked despite its capital, while
// user and next stay readable.
TEST(RequestLogTest, SecretsNeverShow)
{
    RequestRecord record;
    record.url = QStringLiteral("http://a.example/l?user=bo&password=hunter2&pwd=x1&g_tk=5381&skey=@abc&Sid=77&next=1");
    record.status = 200;
    record.error = QStringLiteral("Cookie: skey=@abc; uin=o1");
    const QString line = RequestLine(record);
    for (const char *secret : {"hunter2", "x1&", "@abc", "77", "uin=o1"})
        EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("user=bo&password=***&pwd=***&g_tk=***&skey=***&Sid=***&next=1")))
        << line.toStdString();
}

// Each note ends in "line N ?password=***" and a newline, at least 21 bytes for N = 0 and 23 for N
// = 399. The 400 notes come to 9,090 bytes or more, over twice the bound of 4,096, so the oldest
// have to go.
TEST(RequestLogTest, TheFileKeepsTheNewestLinesWithinItsBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.log"));
    RequestLog &log = RequestLog::Instance();
    // The log is one object for the whole process, so its old path is set again below; otherwise
    // later tests would go on writing to a folder that is deleted when this test ends.
    const QString before = log.FilePath();
    log.SetFile(path, 4096);
    for (int i = 0; i < 400; ++i)
        log.AddNote(QStringLiteral("line %1 ?password=hunter2").arg(i));
    log.SetFile(before);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_LE(text.size(), 4096);
    EXPECT_TRUE(text.endsWith("line 399 ?password=***\n"));
    EXPECT_FALSE(text.contains("line 0 "));
    EXPECT_FALSE(text.contains("hunter2"));
    // Whole lines only.
    EXPECT_TRUE(QByteArray(text.split('\n').first()).contains("line "));
}
