// The QQ group readers alone, against page fixtures.
#include "garbage_pages.h"
#include "page_feed.h"
#include "reader_fixture.h"

#include "sites/qq_group.h"
#include "sites/reader_kit.h"

#include <optional>

using namespace kestrel;
using namespace kestrel::test;

namespace qq_group_reader_test {

// Checks how the QQ group readers find the visitor number, list a group's albums, and page through
// an album's pictures. Cookies and routes have to be in place before a reader runs, as the visitor
// number and the token in its requests come from the cookies. The tests then look at what `host`
// received and at the start offsets the server was asked for, which show how far a reader paged.
// The last two tests use made-up pages to check that paging ends and that nothing is added beyond
// what the pages hold.
const std::string kService = "qun.photo.qq.com";
const std::string kAlbumPath = "/cgi-bin/upp/qun_list_album_v2";
const std::string kPhotoPath = "/cgi-bin/upp/qun_list_photo_v2";

class QqGroupReaderTest : public ReaderTest {
protected:
    QqGroupReaderTest() : ReaderTest("qq_group") {}

    // Gives the "start" value of each request to one path, in the order asked. Its length is thus
    // the number of pages asked for, and its last value the page on which the reader gave up.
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
        {"pt2gguin=o0123;", "123"},   // one leading zero goes
        {"pt2gguin=o1230;", "1230"},  // only at the front
        {"pt2gguin=o00123;", "0123"}, // and only one
        {"skey=@a; uin=o99;", ""},    // no guin cookie
    };
    for (const auto &c : cases)
        EXPECT_EQ(QqGroupVisitor(QString::fromLatin1(c.cookies)), QString::fromLatin1(c.visitor)) << c.cookies;
}

TEST_F(QqGroupReaderTest, ListsAlbumsPageByPage)
{
    SetCookie(QStringLiteral(".qq.com"), "pt2gguin", "o0012345");
    SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetQqGroupAlbumList(QStringLiteral("777"), host);

    // The untitled album is skipped; one without a count gets 0; pages of
    // twelve until a page lists none.
    ExpectAlbums(QStringLiteral("albums.expected"));
    // The cookie "o0012345" loses its "o" and one zero; the second zero stays.
    EXPECT_EQ(host.ownerId, QStringLiteral("012345"));
    EXPECT_TRUE(host.messages.isEmpty());
    // The offset grows by the page size and not by the albums added, so a skipped album does not
    // shift it. The page at 24 lists none and ends the loop.
    EXPECT_EQ(Starts(kAlbumPath), (std::vector<std::string>{"0", "12", "24"}));
    const auto first = RequestsFor(kService).front();
    EXPECT_EQ(first.Query("qunId"), "777");
    EXPECT_EQ(first.Query("uin"), "012345");
    EXPECT_EQ(first.Query("hostUin"), "012345");
    // The token is worked out from the "skey" cookie "@abc". Starting at 5381, each step
    // multiplies by 33 and adds the character's code: 177637, 5862118, 193449992, 6383849835. The
    // low 31 bits of the last are 2088882539.
    EXPECT_EQ(first.Query("g_tk"), "2088882539");
    EXPECT_EQ(first.Header("Referer"), "");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(QqGroupReaderTest, StopsListingWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // Set before the reader runs, as the host gives its answer while albums are being added.
    host.stopListAfter = 1;
    GetQqGroupAlbumList(QStringLiteral("777"), host);
    EXPECT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(Starts(kAlbumPath).size(), 1u);
}

TEST_F(QqGroupReaderTest, PicturesPageByPageInTheLargeForm)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    ST_PERLISTRECORD album;
    // The album's address is a bare query string whose values the reader carries into its own
    // requests. The token 5381 is the hash's starting value, which is what a visitor without a key
    // gets.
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
    // Pages of fifteen, in step with the "num" checked below; the empty page at 30 ends the read.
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
    // Ending the whole download and ending only this album must both stop the paging. The casts
    // give the list one element type.
    for (int stop : {int(DOWN_STOP), int(DOWN_END_ALBUM)}) {
        host = ScriptedHost();
        server->ClearRequests();
        host.AddAlbum(album);
        host.stopPicturesAfter = 1;
        host.pictureStopValue = stop;
        // Every page has pictures.
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("qun.photo.qq.com /cgi-bin/upp/qun_list_photo_v2 photos_0.jsonp gzip"));
        GetQqGroupPicList(host, 0);
        EXPECT_EQ(host.pictures.size(), 1u) << stop;
        // The route answers each offset with pictures, so only the stop can have kept the reader
        // from asking for 15.
        EXPECT_EQ(Starts(kPhotoPath), std::vector<std::string>{"0"}) << stop;
    }
    // The second route covers only the page at 0 and the first cuts off the rest. The picture from
    // the first page has to survive the failure of the next one.
    host = ScriptedHost();
    host.AddAlbum(album);
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("qun.photo.qq.com /cgi-bin/upp/qun_list_photo_v2 cut\n"
                                   "qun.photo.qq.com /cgi-bin/upp/qun_list_photo_v2?start=0 one_photo.jsonp"));
    GetQqGroupPicList(host, 0);
    EXPECT_EQ(host.PictureUrls(), QStringList{QStringLiteral("http://h/1/800")});
}

// Garbage pages: no crash, nothing added that was not in the page, and a
// reader that pages ends once the pages run out.
TEST(QqGroupReaderGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"\"coverurl\" : \"", "\"id\" : \"", "\"title\" : \"", "\"photocnt\" :", "\"burl\" : \"",
                          "\"name\" : \"", "message\":\"", ",", "\"", "\\/", "/200", "/200?", "\xff\xfe", "\x1f\x8b",
                          "..", "/", "x"},
                         3, 9);
    for (int round = 0; round < 300; ++round) {
        // Both bounds below use this round's count with the 3 given to the constructor.
        const int count = garbage.Next();
        ScriptedHost host;
        GetQqGroupAlbumList(QStringLiteral("1"), host);
        EXPECT_LE(host.albums.size(), size_t(3 * count));
        garbage.Added(host.albums.size());
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_FALSE(album.name.isEmpty());
        garbage.Rewind();
        // Puts in one blank album, so that number 0 exists even when the garbage listed none.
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
    // A new host and a new feed for each pass, so neither the stop nor the count of requests
    // carries over.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "never stopped");
        host = ScriptedHost();
        CappedPageFeed feed(
            [this, stop](const QString &url) -> std::optional<QByteArray> {
                // The offsets go 0, 12, 24, so this is the third request. It is still answered
                // after the stop, which is why three requests are expected and not two.
                if (stop && url.contains(QLatin1String("start=24")))
                    host.StopList();
                // The address is appended to make each page's text differ, although the album in
                // it is the same.
                return QByteArray("{\"coverurl\" : \"http://p/1\", \"id\" : \"a\", \"title\" : \"\"} ") + url.toUtf8();
            },
            kPageCeiling + 1);
        // The cap lies one above the ceiling, so a reader that overran by a single page would
        // still be answered. The exact count below catches that case, and the cap catches a loop
        // without end.
        GetQqGroupAlbumList(QStringLiteral("777"), host);
        EXPECT_TRUE(host.albums.empty());
        ASSERT_EQ(host.pageLoops.size(), 1u);
        EXPECT_EQ(host.pageLoops[0].end, stop ? PageLoopEnd::Stopped : PageLoopEnd::Ceiling);
        EXPECT_EQ(feed.Asked().size(), stop ? 3 : kPageCeiling);
    }
}

} // namespace qq_group_reader_test
