// The Baidu readers alone, against page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/baidu.h"

using namespace kestrel;
using namespace kestrel::test;

namespace baidu_reader_test {

// kHost is the name RequestsFor filters by; kHome is the owner's address handed to the list
// reader.
const std::string kHost = "xiangce.baidu.com";
const QString kHome = QStringLiteral("http://xiangce.baidu.com/xiaoming");

class BaiduReaderTest : public ReaderTest {
protected:
    BaiduReaderTest() : ReaderTest("baidu") {}

    void ReadPictures() { ReadAlbum(GetBaiduPicList, QStringLiteral("旅行"), QStringLiteral("a1b2c3")); }
};

TEST_F(BaiduReaderTest, ListsTheSignedBoxesAboveTheFeedbackBox)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetBaiduAlbumList(kHome, host);

    // The box without a sign is skipped, the one without a title kept, the
    // one below the feedback box never seen.
    ExpectAlbums(QStringLiteral("home.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小明"));
    const auto requests = RequestsFor(kHost);
    // The album list is a single page, so one request is all the reader may make.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Accept-Encoding"), "gzip, deflate");
    ExpectRequests(QStringLiteral("home.requests"));
}

TEST_F(BaiduReaderTest, ReadsPagesUntilOneHasNoPicture)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    ReadPictures();

    EXPECT_EQ(host.PictureUrls(), QStringList({"http://b.hiphotos.baidu.com/album/pic/item/p1.jpg",
                                               "http://b.hiphotos.baidu.com/album/pic/item/p2.jpg",
                                               "http://b.hiphotos.baidu.com/album/pic/item/p3.png",
                                               "http://b.hiphotos.baidu.com/album/pic/item/p4.jpg",
                                               "http://b.hiphotos.baidu.com/album/pic/item/p5.jpg"}));
    ASSERT_EQ(host.pictures.size(), 5u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海边"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("旅行")); // no name: the album's
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("山顶 2"));
    EXPECT_TRUE(host.pictures[0].referer.isEmpty());

    // pn counts the pictures found, not the page size asked for.
    const auto requests = RequestsFor(kHost);
    // The first page gives 3 pictures, the second 2 and the third none, which ends the loop. So pn
    // goes 0, then 0 + 3 = 3, then 3 + 2 = 5, although size asks for 100.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Query("pn"), "0");
    EXPECT_EQ(requests[1].Query("pn"), "3");
    EXPECT_EQ(requests[2].Query("pn"), "5");
    EXPECT_EQ(requests[0].Query("size"), "100");
    EXPECT_EQ(requests[0].Query("format"), "json");
    EXPECT_EQ(requests[0].Query("resolution"), "1280");
    EXPECT_FALSE(requests[0].Query("t").empty());
    ExpectRequests(QStringLiteral("list.requests"));
}

TEST_F(BaiduReaderTest, FullSizeAddress)
{
    const struct {
        const char *display, *full;
    } cases[] = {
        {"http://b.hiphotos.baidu.com/album/s%3D550/sign=9f/p1.jpg",
         "http://b.hiphotos.baidu.com/album/pic/item/p1.jpg"},
        {"http://h.baidu.com/x/album/a/b/c/p.jpg", "http://h.baidu.com/x/album/pic/item/p.jpg"},
        {"http://h.baidu.com/img/p.jpg", "http://h.baidu.com/img/p.jpgalbum/pic/item/p.jpg"},
        {"p.jpg", "p.jpgalbum/pic/itemp.jpg"},
        {"", "album/pic/item"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BaiduFullSizeAddress(QString::fromLatin1(c.display)), QString::fromLatin1(c.full)) << c.display;
}

TEST_F(BaiduReaderTest, FailuresEndQuietlyAndStopFlagsEndAtOnce)
{
    // The home page breaks off, or comes back empty.
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // A page that breaks off and an empty one look the same to the caller: no albums and no
    // message.
    for (const char *path : {"/broken", "/empty"}) {
        host = ScriptedHost();
        GetBaiduAlbumList(QStringLiteral("http://xiangce.baidu.com") + QLatin1String(path), host);
        EXPECT_TRUE(host.albums.empty()) << path;
        EXPECT_TRUE(host.messages.isEmpty()) << path;
    }

    host = ScriptedHost();
    host.stopListAfter = 1;
    GetBaiduAlbumList(kHome, host);
    EXPECT_EQ(host.albums.size(), 1u);

    // Both stop values must end the read in the middle of a page: the first page holds 3 pictures
    // and the stop comes at the second, so the third is not added.
    for (int stop : {int(DOWN_STOP), int(DOWN_END_ALBUM)}) {
        // The reset comes before the stop settings because it would wipe them, and it also drops
        // the pictures of the pass before. With the requests left uncleared, the second pass would
        // count 2 instead of 1.
        host = ScriptedHost();
        server->ClearRequests();
        host.stopPicturesAfter = 2;
        host.pictureStopValue = stop;
        ReadPictures();
        EXPECT_EQ(host.pictures.size(), 2u) << stop;
        EXPECT_EQ(RequestsFor(kHost).size(), 1u) << stop; // the page at pn 3 is never asked
    }

    // A picture page that breaks off ends the read; what came before stays.
    server->ClearRequests();
    // The second argument lays a route over those of the file. It matches by path without pn, so
    // the very first picture page is cut and no picture has been added by then.
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("xiangce.baidu.com /picture/album/list/a1b2c3 cut"));
    host = ScriptedHost();
    ReadPictures();
    EXPECT_TRUE(host.pictures.empty());
}

TEST(BaiduGarbage, ReadersSurviveGarbagePages)
{
    const std::vector<QByteArray> pieces = {"user_name'>",
                                            "</",
                                            "class='content-album'",
                                            "sign='",
                                            "src=\"",
                                            "<span>",
                                            "<",
                                            "content-album-name yahei",
                                            "'>",
                                            "picture_name",
                                            "\":\"",
                                            "img_src\":\"",
                                            "\\/",
                                            "album",
                                            "\\u6d77",
                                            "id=\"feedback\""};
    FeedGarbage(
        Counted::Albums, pieces, 1,
        [](ScriptedHost &host) { GetBaiduAlbumList(QStringLiteral("http://xiangce.baidu.com/u"), host); },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.albums.size()), MarkersIn(run, "class='content-album'"));
            for (const ST_PERLISTRECORD &album : host.albums)
                EXPECT_FALSE(album.listUrl.isEmpty());
        });
    FeedGarbage(
        Counted::Pictures, pieces, 3,
        [](ScriptedHost &host) {
            ST_PERLISTRECORD album;
            album.listUrl = QStringLiteral("s");
            host.albums = {album};
            GetBaiduPicList(host, 0);
        },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.pictures.size()), MarkersIn(run, "picture_name"));
            for (const QString &h : run.hosts)
                EXPECT_EQ(h, QStringLiteral("xiangce.baidu.com"));
        });
}

} // namespace baidu_reader_test
