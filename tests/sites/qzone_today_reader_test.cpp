// Today's Qzone readers alone, against page fixtures served over TLS.
#include "reader_fixture.h"

#include "sites/json_answer.h"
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

// Checks the readers for today's Qzone, where the album list and the photo list come as JSON from
// two hosts over TLS. A test usually sets the login cookies, serves an answer, runs a reader on
// `host`, and compares the entries and the requests. ReadWatch is set up around a read where the
// test wants to know why the read came back empty. Later tests hand the readers values at the
// edge: encoded slashes, numbers too large to hold, entries of the wrong type.
const std::string kSpaceHost = "user.qzone.qq.com";
const std::string kPhotoHost = "h5.qzone.qq.com";
const std::string kAlbumList = "/proxy/domain/photo.qzone.qq.com/fcgi-bin/fcg_list_album_v3";
const std::string kPhotoList = "/proxy/domain/photo.qzone.qq.com/fcgi-bin/cgi_list_photo";

// The site's times of day are China's (UTC+8), wherever the program runs.
qint64 ChinaSecs(const char *moment)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(moment), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Setting the zone keeps the clock reading and changes the moment it stands for. So
    // "2024-04-30 06:30:00" becomes 22:30 UTC on the 29th, on a machine in any zone.
    at.setTimeZone(QTimeZone(8 * 3600));
    return at.toSecsSinceEpoch();
}

class QzoneTodayReaderTest : public ReaderTest {
protected:
    QzoneTodayReaderTest() : ReaderTest("qzone_today") {}

    // Puts the keys where the site keeps them: the old one on .qq.com, today's on .qzone.qq.com.
    // Without today's key the reader has to fall back on the old one.
    void LogIn(bool withTodaysKey = true)
    {
        SetCookie(QStringLiteral(".qq.com"), "uin", "o0012345");
        SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
        if (withTodaysKey)
            SetCookie(QStringLiteral(".qzone.qq.com"), "p_skey", "pk@1");
    }

    // The album is given as the query the list reader leaves in an album's address, with the owner
    // and the album's id.
    void ReadPictures(const char *albumId)
    {
        ReadAlbum(GetQzoneTodayPicList, QStringLiteral("旅行"),
                  QStringLiteral("hostUin=12345&topicId=") + QString::fromLatin1(albumId), 4);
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
    // Plain HTTP would bring the same pages, so the secure flag is checked for each request.
    for (const StandInRequest &r : server->Requests())
        EXPECT_TRUE(r.secure) << r.target;
}

TEST_F(QzoneTodayReaderTest, TheTokenIsTodaysKeyThenTheOldOneThen5381)
{
    // Today's key wins when both are present. With neither, the hash stays at its starting value,
    // 5381.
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
        // The jar is one shared instance, so cookies of the case before would give "no key" a key.
        CookieJar::Instance().Clear();
        if (c.skey)
            LogIn(c.pSkey);
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
        ReadPictures("V1");
        // Makes sure that both reads did ask for pages; with few or no requests the loop below
        // would prove little.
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
    // The table has four rows and the loop indexes the pictures by row, so the sizes must agree
    // first.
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
        // Zero stands for a picture whose time is not known, as with the unfinished video.
        EXPECT_EQ(p.facts.takenSecs, expected[i].taken) << i;
        // Compared as int so that a failure prints a number.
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
    // The second page is asked for at 2, the number of albums the first one gave. It adds nothing,
    // so the reader ends there instead of going on towards the ten it was told of.
    EXPECT_EQ(host.albums.size(), 2u);
    EXPECT_EQ(RequestsFor(kSpaceHost).size(), 2u);
    ASSERT_EQ(host.pageLoops.size(), 1u);
    // Running out of albums is an ordinary end, not a stop by the user or the page ceiling.
    EXPECT_EQ(int(host.pageLoops[0].end), int(PageLoopEnd::Done));
}

TEST_F(QzoneTodayReaderTest, RefusalsAndChangedPagesSayWhy)
{
    // The site's own message is passed on under either of its two names, and a bare code is turned
    // into words. Text that is not whole JSON counts as not understood, while a proper answer with
    // no albums counts as an empty list.
    const struct {
        const char *name;
        const char *answer; // the album list's
        WhyEmpty::Kind kind;
        const char *words; // in the reason
    } cases[] = {
        {"the site's words", "_Callback({\"code\":-3000,\"message\":\"请先登录空间\",\"data\":{}});",
         WhyEmpty::SiteSaid, "请先登录空间"},
        {"the site's words as msg", "{\"code\":-100,\"msg\":\"参数错误\",\"message\":\"\"}", WhyEmpty::SiteSaid,
         "参数错误"},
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
        // The watch has to exist before the read, since the reason is taken from what happens
        // while it runs.
        ReadWatch watch(host);
        GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
        const WhyEmpty reason = watch.Reason();
        EXPECT_TRUE(host.albums.empty()) << c.name;
        EXPECT_EQ(int(reason.kind), int(c.kind)) << c.name;
        const QString words = QString::fromUtf8(c.words);
        // The words may be in either part of the reason: what the site said, or the detail added
        // to it.
        EXPECT_TRUE(reason.said.contains(words) || reason.detail.contains(words))
            << c.name << ": " << reason.said.toStdString() << " / " << reason.detail.toStdString();
    }
}

TEST_F(QzoneTodayReaderTest, AddressesStayWholeWhateverTheOwnerAndAlbumHold)
{
    // Values whose encoding holds "%2F": the page numbers still land in
    // their own places, not in the owner's.
    LogIn();
    ServeBytes(kSpaceHost, kAlbumList, QByteArray("_Callback({\"code\":0,\"data\":{\"albumList\":[]}});"),
               "application/x-javascript");
    ServeBytes(kPhotoHost, kPhotoList, QByteArray("_Callback({\"code\":0,\"data\":{\"photoList\":[]}});"),
               "application/x-javascript");
    // The list reader gets the owner unencoded and must encode the slash itself.
    GetQzoneTodayAlbumList(QStringLiteral("u/6002"), host);
    ST_PERLISTRECORD album;
    // Here the values are encoded already, as in a listed album's address. If the page numbers
    // were filled in by numbered places, the "%2" of "u%2F6002" would look like the second place.
    album.listUrl = QStringLiteral("hostUin=u%2F6002&topicId=V%2F2");
    host.AddAlbum(album);
    GetQzoneTodayPicList(host, 0);

    const auto lists = RequestsFor(kSpaceHost);
    const auto photos = RequestsFor(kPhotoHost);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(photos.size(), 1u);
    // The server's view of the request, decoded: the slash is back inside the owner's value and
    // the page numbers stand on their own.
    EXPECT_EQ(lists[0].Query("hostUin"), "u/6002");
    EXPECT_EQ(lists[0].Query("pageStart"), "0");
    EXPECT_EQ(lists[0].Query("pageNum"), "100");
    EXPECT_EQ(photos[0].Query("hostUin"), "u/6002");
    EXPECT_EQ(photos[0].Query("topicId"), "V/2");
    EXPECT_EQ(photos[0].Query("pageStart"), "0");
    EXPECT_EQ(photos[0].Query("pageNum"), "100");
}

TEST_F(QzoneTodayReaderTest, APasswordAlbumAsksForItsPasswordOnItsOwnPage)
{
    const struct {
        const char *name;
        int answer;
        size_t pictures;
    } cases[] = {
        {"declined", ANSWER_NO, 0},
        {"password given", ANSWER_YES, 4},
    };
    // The refusal is served again in each pass, and the new host drops the login handler of the
    // pass before.
    for (const auto &c : cases) {
        LogIn();
        host = ScriptedHost();
        host.answers = {c.answer};
        // Refused until the password page was seen; then the album answers.
        ServeBytes(kPhotoHost, kPhotoList,
                   QByteArray("_Callback({\"code\":-4404,\"message\":\"对不起，回答错误\",\"data\":{}});"),
                   "application/x-javascript");
        // Stands in for the user giving the password. When the reader opens the login page the
        // refusal is replaced by the normal pages, so its next try finds the four pictures. If the
        // user declines, this does not run and the refusal stays.
        host.onLogin = [this](const QString &) { ServeRoutesFile(QStringLiteral("pages.routes")); };
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("hostUin=12345&topicId=V1");
        // The question about the password depends on this flag.
        album.access = ACCESS_PASSWORD;
        host.AddAlbum(album);
        ReadWatch watch(host);
        GetQzoneTodayPicList(host, 0);

        ASSERT_EQ(host.messages.size(), 1) << c.name;
        EXPECT_EQ(host.messages[0].text, QStringLiteral("加密相册，是否输入密码？")) << c.name;
        EXPECT_EQ(host.pictures.size(), c.pictures) << c.name;
        if (c.answer == ANSWER_YES) {
            // The login page is the album's own, built from the owner and the album id in the list
            // address.
            EXPECT_EQ(host.logins, QStringList{QStringLiteral("https://user.qzone.qq.com/12345/photo/V1")});
        } else {
            EXPECT_TRUE(host.logins.isEmpty());
            // An album left empty because the user declined must be told apart from one that has
            // no pictures.
            EXPECT_EQ(int(watch.Reason().kind), int(WhyEmpty::LoginAsked));
        }
    }
}

TEST_F(QzoneTodayReaderTest, NumbersBeyondAnyCountAndEntriesThatAreNoneAreNotTaken)
{
    // Whole numbers keep every digit; the ones no 64-bit number holds are none.
    const struct {
        // The number column holds -1 where the value cannot be taken, which is the fallback passed
        // in the loop below.
        const char *json;
        qint64 number;
        const char *text;
    } values[] = {
        {"4920000000000000003", 4920000000000000003LL, "4920000000000000003"},
        {"12.7", 12, "12.7"},
        {"1e300", -1, "1e+300"},
        {"-1e300", -1, "-1e+300"},
        {"\"77\"", 77, "77"},
        {"[1]", -1, ""},
    };
    for (const auto &v : values) {
        QJsonObject object;
        ASSERT_TRUE(ReadJsonAnswer(QString::fromLatin1("{\"v\":%1}").arg(QLatin1String(v.json)), object)) << v.json;
        // 4920000000000000003 shows that the digits do not pass through a double, which at that
        // size moves in steps of 1024. 12.7 is cut to 12, and 1e300 gives the fallback although
        // its text is still readable.
        EXPECT_EQ(JsonNumber(object.value(QLatin1String("v")), -1), v.number) << v.json;
        EXPECT_EQ(JsonString(object.value(QLatin1String("v"))), QString::fromLatin1(v.text)) << v.json;
    }
    QJsonObject moments;
    // The same moment in seconds and in milliseconds: 1714550400000 / 1000 = 1714550400. A value
    // too far ahead, or as small as 5, is no usable time and gives 0.
    ASSERT_TRUE(ReadJsonAnswer(u"{\"s\":1714550400,\"ms\":1714550400000,\"far\":1e300,\"old\":5}", moments));
    EXPECT_EQ(JsonMoment(moments.value(QLatin1String("s"))), 1714550400);
    EXPECT_EQ(JsonMoment(moments.value(QLatin1String("ms"))), 1714550400);
    EXPECT_EQ(JsonMoment(moments.value(QLatin1String("far"))), 0);
    EXPECT_EQ(JsonMoment(moments.value(QLatin1String("old"))), 0);

    // An album list whose counts lie beyond any album, and whose entries
    // are not all albums.
    LogIn();
    // Five entries, of which only the last two are objects and can be albums.
    ServeBytes(kSpaceHost, kAlbumList,
               QByteArray("_Callback({\"code\":0,\"data\":{\"albumsInUser\":1e300,\"albumList\":["
                          "1,\"V9\",null,{\"id\":1e20,\"name\":\"大\",\"total\":1e300},"
                          "{\"id\":\"V2\",\"name\":\"负\",\"total\":-3}]}});"),
               "application/x-javascript");
    GetQzoneTodayAlbumList(QStringLiteral("12345"), host);
    ASSERT_EQ(host.albums.size(), 2u);
    // Both 1e300 and -3 are impossible counts, and -1 marks the count as unknown.
    EXPECT_EQ(host.albums[0].picCount, -1);
    // The numeric id turns into the text "1e+20". Its plus sign has to be encoded as %2B, because
    // a bare one in a query can be read as a space.
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("hostUin=12345&topicId=1e%2B20"));
    EXPECT_EQ(host.albums[1].picCount, -1);
    // The same page once more is not read twice.
    EXPECT_EQ(RequestsFor(kSpaceHost).size(), 2u);

    // A photo list of entries that are no entries adds nothing.
    host = ScriptedHost();
    ServeBytes(kPhotoHost, kPhotoList,
               QByteArray("_Callback({\"code\":0,\"data\":{\"totalInAlbum\":3,\"photoList\":[1,null,\"x\",[]]}});"),
               "application/x-javascript");
    ReadPictures("V1");
    // The answer claims three pictures, but none of its four entries is an object, so the claimed
    // total alone must add nothing.
    EXPECT_TRUE(host.pictures.empty());
}

TEST_F(QzoneTodayReaderTest, TheVisitorIsTheUinCookieWithoutItsLeadingO)
{
    // Only the letter is dropped; the zeros are kept as part of the number.
    EXPECT_EQ(QzoneVisitor(QStringLiteral("skey=@a; uin=o0012345; p_skey=x")), QStringLiteral("0012345"));
    EXPECT_EQ(QzoneVisitor(QStringLiteral("uin=12345")), QStringLiteral("12345"));
    // The cookie's name has to match whole: "p_uin" ends in "uin" but is another cookie, so there
    // is no visitor.
    EXPECT_EQ(QzoneVisitor(QStringLiteral("p_uin=o99")), QString());
}

} // namespace qzone_today_reader_test
