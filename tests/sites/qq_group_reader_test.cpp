// The QQ group readers alone, against page fixtures.
#include "garbage_pages.h"
#include "page_feed.h"
#include "reader_fixture.h"

#include "sites/qq_group.h"
#include "sites/reader_kit.h"

#include <QFile>
#include <map>
#include <optional>

using namespace kestrel;
using namespace kestrel::test;

namespace qq_group_reader_test {

const std::string kService = "qun.photo.qq.com";
const std::string kAlbumPath = "/cgi-bin/upp/qun_list_album_v2";
const std::string kPhotoPath = "/cgi-bin/upp/qun_list_photo_v2";

class QqGroupReaderTest : public ReaderTest {
protected:
    QqGroupReaderTest() : ReaderTest("qq_group") {}

    // Answers each "start" with its own fixture (UTF-8, gzip); any other
    // start gets `otherwise`.
    void ServePages(const std::string &path, const std::map<std::string, QString> &pages, const QString &otherwise)
    {
        std::map<std::string, std::string> bodies;
        for (const auto &[start, file] : pages)
            bodies[start] = Fixture(file).toStdString();
        const std::string rest = Fixture(otherwise).toStdString();
        server->Route(kService, path, [bodies, rest](const StandInRequest &request, StandInReply &reply) {
            const auto it = bodies.find(request.Query("start"));
            reply.contentType = "application/x-javascript";
            reply.body = it == bodies.end() ? rest : it->second;
            reply.gzip = true;
        });
    }

    void ServeAlbums()
    {
        ServePages(kAlbumPath, {{"0", QStringLiteral("albums_0.jsonp")}, {"12", QStringLiteral("albums_12.jsonp")}},
                   QStringLiteral("albums_end.jsonp"));
    }

    std::vector<std::string> Starts(const std::string &path) const
    {
        std::vector<std::string> starts;
        for (const StandInRequest &r : RequestsFor(kService)) {
            if (r.path == path)
                starts.push_back(r.Query("start"));
        }
        return starts;
    }
};

TEST_F(QqGroupReaderTest, VisitorNumberFromTheGuinCookie)
{
    const struct {
        const char *cookies;
        const char *visitor;
    } cases[] = {
        {"pt2gguin=o0123;", "123"},      // one leading zero goes
        {"pt2gguin=o1230;", "1230"},     // only at the front
        {"pt2gguin=o00123;", "0123"},    // and only one
        {"skey=@a; uin=o99;", ""},       // no guin cookie
    };
    for (const auto &c : cases)
        EXPECT_EQ(QqGroupVisitor(QString::fromLatin1(c.cookies)), QString::fromLatin1(c.visitor)) << c.cookies;
}

TEST_F(QqGroupReaderTest, ListsAlbumsPageByPage)
{
    SetCookie(QStringLiteral(".qq.com"), "pt2gguin", "o0012345");
    SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
    ServeAlbums();

    GetQqGroupAlbumList(QStringLiteral("777"), host);

    // The untitled album is skipped; one without a count gets 0; pages of
    // twelve until a page lists none.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerId, QStringLiteral("012345"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(Starts(kAlbumPath), (std::vector<std::string>{"0", "12", "24"}));
    const auto first = RequestsFor(kService).front();
    EXPECT_EQ(first.Query("qunId"), "777");
    EXPECT_EQ(first.Query("uin"), "012345");
    EXPECT_EQ(first.Query("hostUin"), "012345");
    EXPECT_EQ(first.Query("g_tk"), "2088882539");
    EXPECT_EQ(first.Header("Referer"), "");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(QqGroupReaderTest, ListEndsQuietly)
{
    const struct {
        const char *name;
        const char *firstPage; // "" = the fetch fails
        size_t albums;
    } cases[] = {
        {"not logged in", "not_logged_in.jsonp", 0},
        {"no albums", "albums_end.jsonp", 0},
        {"fetch fails", "", 0},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        server = std::make_unique<StandIn>(true);
        server->RouteAllHosts();
        if (*c.firstPage)
            ServePages(kAlbumPath, {}, QString::fromLatin1(c.firstPage));
        else
            ServeBroken(kService, kAlbumPath);
        GetQqGroupAlbumList(QStringLiteral("777"), host);
        EXPECT_EQ(host.albums.size(), c.albums) << c.name;
        EXPECT_TRUE(host.messages.isEmpty()) << c.name;
        EXPECT_EQ(RequestsFor(kService).size(), 1u) << c.name;
    }
}

TEST_F(QqGroupReaderTest, StopsListingWhenAsked)
{
    ServeAlbums();
    host.stopListAfter = 1;
    GetQqGroupAlbumList(QStringLiteral("777"), host);
    EXPECT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(Starts(kAlbumPath).size(), 1u);
}

TEST_F(QqGroupReaderTest, PicturesPageByPageInTheLargeForm)
{
    ServePages(kPhotoPath, {{"0", QStringLiteral("photos_0.jsonp")}, {"15", QStringLiteral("photos_15.jsonp")}},
               QStringLiteral("photos_end.jsonp"));
    ST_PERLISTRECORD album;
    album.listUrl = QStringLiteral("qunId=777&albumId=A1&uin=012345&g_tk=5381");
    host.AddAlbum(album);

    GetQqGroupPicList(host, 0);

    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://qun.photo.qq.com/p/1/800"),
                                               QStringLiteral("http://qun.photo.qq.com/p/2/800"),
                                               QStringLiteral("http://qun.photo.qq.com/p/3/800?v=1/800")}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("合影"));
    EXPECT_EQ(host.pictures[2].title, QString());
    EXPECT_EQ(host.pictures[0].referer, QString());
    EXPECT_EQ(Starts(kPhotoPath), (std::vector<std::string>{"0", "15", "30"}));
    const auto first = RequestsFor(kService).front();
    EXPECT_EQ(first.Query("albumId"), "A1");
    EXPECT_EQ(first.Query("qunId"), "777");
    EXPECT_EQ(first.Query("num"), "15");
    ExpectRequests(QStringLiteral("photos.requests"));
}

TEST_F(QqGroupReaderTest, PictureReadStopsWhenTheDownloadStopsOrAPageFails)
{
    ST_PERLISTRECORD album;
    album.listUrl = QStringLiteral("qunId=777&albumId=A1");
    for (int stop : {int(DOWN_STOP), int(DOWN_END_ALBUM)}) {
        host = ScriptedHost();
        server->ClearRequests();
        host.AddAlbum(album);
        host.stopPicturesAfter = 1;
        host.pictureStopValue = stop;
        ServePages(kPhotoPath, {}, QStringLiteral("photos_0.jsonp")); // every page has pictures
        GetQqGroupPicList(host, 0);
        EXPECT_EQ(host.pictures.size(), 1u) << stop;
        EXPECT_EQ(Starts(kPhotoPath), std::vector<std::string>{"0"}) << stop;
    }
    host = ScriptedHost();
    host.AddAlbum(album);
    server->Route(kService, kPhotoPath, [](const StandInRequest &request, StandInReply &reply) {
        reply.body = request.Query("start") == "0" ? "\"burl\" : \"http:\\/\\/h\\/1\\/200\"" : "";
        if (request.Query("start") != "0") {
            reply.contentLength = 400;
            reply.cutAfter = 0;
        }
    });
    GetQqGroupPicList(host, 0);
    EXPECT_EQ(host.PictureUrls(), QStringList{QStringLiteral("http://h/1/800")});
}

// Garbage pages: no crash, nothing added that was not in the page, and a
// reader that pages ends once the pages run out.
TEST(QqGroupReaderGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"\"coverurl\" : \"", "\"id\" : \"", "\"title\" : \"", "\"photocnt\" :", "\"burl\" : \"",
                         "\"name\" : \"", "message\":\"", ",", "\"", "\\/", "/200", "/200?", "\xff\xfe",
                         "\x1f\x8b", "..", "/", "x"}, 3, 9);
    for (int round = 0; round < 300; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetQqGroupAlbumList(QStringLiteral("1"), host);
        EXPECT_LE(host.albums.size(), size_t(3 * count));
        garbage.Added(host.albums.size());
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_FALSE(album.name.isEmpty());
        garbage.Rewind();
        host.albums = {ST_PERLISTRECORD()};
        GetQqGroupPicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(3 * count));
        garbage.Added(host.pictures.size());
    }
}

// A service that answers every offset with a new page of untitled albums
// (which add nothing): the user's stop ends the list after the page being
// read, and a list the user never stops ends at the page ceiling.
TEST_F(QqGroupReaderTest, EndlessUntitledPagesEndOnStopOrAtTheCeiling)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "never stopped");
        host = ScriptedHost();
        CappedPageFeed feed(
            [this, stop](const QString &url) -> std::optional<QByteArray> {
                if (stop && url.contains(QLatin1String("start=24")))
                    host.StopList();
                return QByteArray("{\"coverurl\" : \"http://p/1\", \"id\" : \"a\", \"title\" : \"\"} ") + url.toUtf8();
            },
            kPageCeiling + 1);
        GetQqGroupAlbumList(QStringLiteral("777"), host);
        EXPECT_TRUE(host.albums.empty());
        ASSERT_EQ(host.pageLoops.size(), 1u);
        EXPECT_EQ(host.pageLoops[0].end, stop ? PageLoopEnd::Stopped : PageLoopEnd::Ceiling);
        EXPECT_EQ(feed.Asked().size(), stop ? 3 : kPageCeiling);
    }
}

} // namespace qq_group_reader_test
