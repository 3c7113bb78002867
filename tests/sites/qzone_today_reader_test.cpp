// Today's Qzone readers alone, against page fixtures served over TLS.
#include "reader_fixture.h"

#include "sites/qzone.h"
#include "sites/qzone_today.h"
#include "sites/read_watch.h"
#include "web/cookie_jar.h"
#include "web/text_misc.h"

#include <QDateTime>
#include <QTimeZone>

using namespace kestrel;
using namespace kestrel::test;

namespace qzone_today_reader_test {

const std::string kSpaceHost = "user.qzone.qq.com";
const std::string kPhotoHost = "h5.qzone.qq.com";
const std::string kAlbumList = "/proxy/domain/photo.qzone.qq.com/fcgi-bin/fcg_list_album_v3";
const std::string kPhotoList = "/proxy/domain/photo.qzone.qq.com/fcgi-bin/cgi_list_photo";

// The site's times of day are China's (UTC+8), wherever the program runs.
qint64 ChinaSecs(const char *moment)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(moment), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    at.setTimeZone(QTimeZone(8 * 3600));
    return at.toSecsSinceEpoch();
}

class QzoneTodayReaderTest : public ReaderTest {
protected:
    QzoneTodayReaderTest() : ReaderTest("qzone_today") {}

    void LogIn(bool withTodaysKey = true)
    {
        SetCookie(QStringLiteral(".qq.com"), "uin", "o0012345");
        SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
        if (withTodaysKey)
            SetCookie(QStringLiteral(".qzone.qq.com"), "p_skey", "pk@1");
    }

    void ReadPictures(const char *albumId)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("旅行");
        album.listUrl = QStringLiteral("hostUin=12345&topicId=") + QString::fromLatin1(albumId);
        album.picCount = 4;
        host.AddAlbum(album);
        GetQzoneTodayPicList(host, 0);
    }
};

TEST_F(QzoneTodayReaderTest, ListsEveryAlbumPageByPageInEachShapeOfTheList)
{
    LogIn();
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetQzoneTodayAlbumList(QStringLiteral("12345"), host);

    // Two pages: the first by category, the second sorted; the owner's
    // three albums are all read, so no third page is asked for.
    ExpectAlbums(QStringLiteral("albums.expected"));
    ExpectRequests(QStringLiteral("albums.requests"));
    for (const StandInRequest &r : server->Requests())
        EXPECT_TRUE(r.secure) << r.target;
}

TEST_F(QzoneTodayReaderTest, TheTokenIsTodaysKeyThenTheOldOneThen5381)
{
    const struct {
        const char *name;
        bool skey, pSkey;
        std::string token;
    } cases[] = {
        {"both keys", true, true, std::to_string(HashText33(u"pk@1"))},
        {"the old key only", true, false, std::to_string(HashText33(u"@abc"))},
        {"no key", false, false, "5381"},
    };
    for (const auto &c : cases) {
        CookieJar::Instance().Clear();
        if (c.skey)
            LogIn(c.pSkey);
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
        ReadPictures("V1");
        ASSERT_GE(server->Requests().size(), 5u) << c.name;
        for (const StandInRequest &r : server->Requests())
            EXPECT_EQ(r.Query("g_tk"), c.token) << c.name << " " << r.target;
        // The same token in the old pair's address.
        EXPECT_EQ(QzoneToken(GetURLCookies(QStringLiteral("https://user.qzone.qq.com/"))),
                  QString::fromStdString(c.token))
            << c.name;
    }
}

TEST_F(QzoneTodayReaderTest, PicturesAndVideosWithTheirTimes)
{
    LogIn();
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopPicturesAfter = -1;

    ReadPictures("V1");

    ExpectRequests(QStringLiteral("photos.requests"));
    ASSERT_EQ(host.pictures.size(), 4u);
    const struct {
        const char *url, *title;
        bool video;
        qint64 taken;
        Withheld withheld;
    } expected[] = {
        // "raw" first, the shooting time before the upload time.
        {"https://r.qpic.cn/raw/1.jpg", "日出", false, ChinaSecs("2024-04-30 06:30:00"), Withheld::None},
        // "url" when nothing better is given; a time in seconds.
        {"https://b.qpic.cn/2.jpg", "沙滩", false, 1714550400, Withheld::None},
        // A video ready to play: its own address from the float view.
        {"https://v.qpic.cn/video/3.f20.mp4?vkey=abc", "浪花", true, ChinaSecs("2024-05-02 09:00:00"), Withheld::None},
        // One still being made: listed, but with nothing to fetch.
        {"", "晚霞", true, 0, Withheld::VideoNotReady},
    };
    for (size_t i = 0; i < 4; ++i) {
        const AddedPicture &p = host.pictures[i];
        EXPECT_EQ(p.url, QString::fromUtf8(expected[i].url)) << i;
        EXPECT_EQ(p.title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(p.facts.video, expected[i].video) << i;
        EXPECT_EQ(p.facts.takenSecs, expected[i].taken) << i;
        EXPECT_EQ(int(p.facts.withheld), int(expected[i].withheld)) << i;
    }
    EXPECT_EQ(host.pictures[0].facts.caption, QStringLiteral("第一天"));
}

TEST_F(QzoneTodayReaderTest, ListsEndWhenAPageAddsNothing)
{
    LogIn();
    // The owner is said to have ten albums, but the second page is empty.
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("user.qzone.qq.com %1?pageStart=0 albums_many.jsonp\n"
                                   "user.qzone.qq.com %1?pageStart=2 albums_none.jsonp\n")
                        .arg(QString::fromStdString(kAlbumList)));
    GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
    EXPECT_EQ(host.albums.size(), 2u);
    EXPECT_EQ(RequestsFor(kSpaceHost).size(), 2u);
    ASSERT_EQ(host.pageLoops.size(), 1u);
    EXPECT_EQ(int(host.pageLoops[0].end), int(PageLoopEnd::Done));
}

TEST_F(QzoneTodayReaderTest, RefusalsAndChangedPagesSayWhy)
{
    const struct {
        const char *name;
        const char *answer; // the album list's
        WhyEmpty::Kind kind;
        const char *words; // in the reason
    } cases[] = {
        {"the site's words", "_Callback({\"code\":-3000,\"message\":\"请先登录空间\",\"data\":{}});",
         WhyEmpty::SiteSaid, "请先登录空间"},
        {"a code alone", "{\"code\":-10805}", WhyEmpty::SiteSaid, "code -10805"},
        {"not JSON", "<html><body>维护中</body></html>", WhyEmpty::NotUnderstood, "JSON"},
        {"a broken object", "_Callback({\"code\":0,\"data\":{\"albumList\":[{\"id\":\"V1\",);", WhyEmpty::NotUnderstood,
         "JSON"},
        {"nothing listed", "_Callback({\"code\":0,\"data\":{\"albumsInUser\":0,\"albumList\":[]}});",
         WhyEmpty::ListsNothing, ""},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        ServeBytes(kSpaceHost, kAlbumList, QByteArray(c.answer), "application/x-javascript");
        ReadWatch watch(host);
        GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
        const WhyEmpty reason = watch.Reason();
        EXPECT_TRUE(host.albums.empty()) << c.name;
        EXPECT_EQ(int(reason.kind), int(c.kind)) << c.name;
        const QString words = QString::fromUtf8(c.words);
        EXPECT_TRUE(reason.said.contains(words) || reason.detail.contains(words))
            << c.name << ": " << reason.said.toStdString() << " / " << reason.detail.toStdString();
    }
}

TEST_F(QzoneTodayReaderTest, TheVisitorIsTheUinCookieWithoutItsLeadingO)
{
    EXPECT_EQ(QzoneVisitor(QStringLiteral("skey=@a; uin=o0012345; p_skey=x")), QStringLiteral("0012345"));
    EXPECT_EQ(QzoneVisitor(QStringLiteral("uin=12345")), QStringLiteral("12345"));
    EXPECT_EQ(QzoneVisitor(QStringLiteral("p_uin=o99")), QString());
}

} // namespace qzone_today_reader_test
