// The NetEase album and pp readers alone, against page fixtures.
#include "garbage_pages.h"
#include "qt_printers.h"
#include "reader_fixture.h"

#include "sites/netease.h"

using namespace kestrel;
using namespace kestrel::test;

namespace netease_reader_test {

// Album pages and remote calls go to the first host, the data files to the second. The path of a
// remote call holds the owner's name without the slash that ownerName may end in.
const std::string kAlbumSite = "photo.163.com";
const std::string kDataHost = "s1.ph.126.net";
const char *const kRemotePath = "/photo/zhangsan/dwr/call/plaincall/AlbumBean.getAlbumData.dwr";

class NetEaseReaderTest : public ReaderTest {
protected:
    NetEaseReaderTest() : ReaderTest("netease") {}

    void ReadPictures(const QString &listUrl, const QString &id = QStringLiteral("101"))
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("海边");
        album.listUrl = listUrl;
        album.extra1 = id;
        host.AddAlbum(album);
        host.ownerName = QStringLiteral("zhangsan/"); // as the list driver leaves it
        GetNetEasePicList(host, 0);
    }
};

TEST_F(NetEaseReaderTest, ListsAlbumsWithTheirAccessKindsAndCovers)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetNetEaseAlbumList(QStringLiteral("http://photo.163.com/zhangsan/"), host);

    // 104's remote call breaks off: it is left out. 101 has its own data
    // address, so its "au" does not count.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("zhangsan"));
    // extra1 carries the album id that the picture reader needs later, and extra2 the description,
    // whose lines are parted by \r\n.
    EXPECT_EQ(host.albums[0].extra1, QStringLiteral("101"));
    EXPECT_EQ(host.albums[0].extra2, QStringLiteral("第一行\r\n第二行"));
    EXPECT_TRUE(host.messages.isEmpty());
    const auto calls = RequestsFor(kAlbumSite);
    // 101 needs no remote call because it brings its data address along. The calls follow page
    // order, so calls[1] is the one for 102.
    ASSERT_EQ(calls.size(), 5u); // the page, then 102, 103, 104 and 106
    EXPECT_EQ(calls[1].Query("c0-param0"), "number:102");
    EXPECT_EQ(calls[1].Query("c0-param3"), "number:24881696");
    EXPECT_EQ(calls[1].Query("batchId"), "530377");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(NetEaseReaderTest, OwnerNameShapesAndTheHomeFallback)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    // What follows the owner's name in the address is dropped: "lisi/visit" gives "lisi".
    GetNetEaseAlbumList(QStringLiteral("http://photo.163.com/lisi/visit"), host);
    EXPECT_EQ(host.ownerName, QStringLiteral("lisi"));
    EXPECT_FALSE(host.albums.empty());
    // The albums come from one data file, fetched once.
    EXPECT_EQ(RequestsFor(kDataHost).size(), 1u);

    host = ScriptedHost();
    GetNetEaseAlbumList(QStringLiteral("http://photo.163.com/nobody"), host);
    EXPECT_TRUE(host.albums.empty());
    // An owner without albums is reported, unlike a failed data fetch in PictureCases: exactly one
    // message says that the address is wrong.
    EXPECT_EQ(host.MessageTexts(), QStringList{QStringLiteral("输入网址有误，应该输入相册网址或首页网址")});
}

TEST_F(NetEaseReaderTest, PictureHostRule)
{
    // The text before the first slash goes straight after "img" in the host name, and the rest
    // becomes the path. A rest that starts with "/photo/" selects bimg.126.net, any other
    // ph.126.net. So "12/photo/abc/1.jpg" gives img12.bimg.126.net, while "photo/abc.jpg" has
    // "photo" before its slash and gives imgphoto.ph.126.net. An empty path stays empty.
    const struct {
        const char *path, *address;
    } cases[] = {
        {"12/photo/abc/1.jpg", "http://img12.bimg.126.net/photo/abc/1.jpg"},
        {"3/abc.jpg", "http://img3.ph.126.net/abc.jpg"},
        {"/photo/abc.jpg", "http://img.bimg.126.net/photo/abc.jpg"},
        {"photo/abc.jpg", "http://imgphoto.ph.126.net/abc.jpg"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetEasePictureAddress(QString::fromLatin1(c.path)), QString::fromLatin1(c.address)) << c.path;
}

TEST_F(NetEaseReaderTest, ReadsPicturesByTheirLargestPath)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    ReadPictures(QStringLiteral("s1.ph.126.net/zhangsan/101.js"));

    // The entry without any path is skipped; a missing description gives
    // the album's name.
    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://img12.bimg.126.net/photo/abc/1.jpg", "http://imgphoto.ph.126.net/m/2.jpg",
                           "http://img.bimg.126.net/photo/s/3.jpg"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("日出"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("海边"));
    EXPECT_EQ(host.pictures[0].referer, QString());
    ExpectRequests(QStringLiteral("pictures.requests"));
}

TEST_F(NetEaseReaderTest, PictureCases)
{
    const struct {
        const char *name;
        const char *listUrl;
        const char *id;
        QList<int> answers;
        size_t pictures;
        QStringList messages;
        QStringList logins;
        const char *remoteCall; // c0-param0 and c0-param2 of the remote call made (null: none)
    } cases[] = {
        {"short data answer: the service names the data",
         "s1.ph.126.net/zhangsan/short.js",
         "107",
         {},
         3,
         {},
         {},
         "string:107 string:"},
        {"no list address",
         "",
         "101",
         {},
         0,
         {QStringLiteral("该相册为非公开,如果该相册为私密相册,登录帐号后重新获取相册列表可下载")},
         {},
         nullptr},
        {"album id, verification declined",
         "105",
         "105",
         {ANSWER_NO},
         0,
         {QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框")},
         {},
         nullptr},
        {"album id, verified",
         "101",
         "101",
         {ANSWER_YES},
         3,
         {QStringLiteral("为非公开相册,是否进行验证？\n\n验证成功后请手动关闭验证框")},
         {QStringLiteral("http://photo.163.com/zhangsan/list/#aid=101&m=1&p=1")},
         "number:101 string:fromblog"},
        {"data fetch fails", "s1.ph.126.net/zhangsan/broken.js", "101", {}, 0, {}, {}, nullptr},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        host.answers = c.answers;
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        ReadPictures(QString::fromLatin1(c.listUrl), QString::fromLatin1(c.id));
        EXPECT_EQ(host.pictures.size(), c.pictures) << c.name;
        EXPECT_EQ(host.MessageTexts(), c.messages) << c.name;
        EXPECT_EQ(host.logins, c.logins) << c.name;
        const auto calls = RequestsFor(kAlbumSite);
        EXPECT_EQ(calls.size(), c.remoteCall ? 1u : 0u) << c.name;
        if (c.remoteCall && calls.size() == 1) {
            EXPECT_EQ(calls[0].Query("c0-param0") + " " + calls[0].Query("c0-param2"), c.remoteCall) << c.name;
            EXPECT_EQ(calls[0].path, kRemotePath) << c.name; // no separator in the address
        }
    }
}

TEST_F(NetEaseReaderTest, PpListsCoverBoxesAndReadsOnlyThePictureList)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetNetEasePpAlbumList(QStringLiteral("http://zhangsan.pp.163.com/"), host);
    ExpectAlbums(QStringLiteral("pp_albums.expected"));
    // The address says "zhangsan", so this name comes from the page.
    EXPECT_EQ(host.ownerName, QStringLiteral("张三摄影"));

    // Keeps only the first listed album, the one index 0 names, so the picture reader works on
    // what the list reader stored.
    host.albums.resize(1);
    GetNetEasePpPicList(host, 0);
    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://img.ph.126.net/pp/11/1.jpg", "http://img.ph.126.net/pp/11/2.jpg"}));
    ASSERT_EQ(host.pictures.size(), 2u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("晨雾"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("风景"));
    ExpectRequests(QStringLiteral("pp.requests"));
}

TEST_F(NetEaseReaderTest, StopsWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopListAfter = 2;
    GetNetEaseAlbumList(QStringLiteral("http://photo.163.com/zhangsan/"), host);
    EXPECT_EQ(host.albums.size(), 2u);

    // ReadPictures appends its album. On the old host, index 0 would still be the first album
    // listed above, and the read would not use the address given here.
    host = ScriptedHost();
    host.stopPicturesAfter = 1;
    // Ending one album is enough to stop this read: the data file holds 3 usable pictures and only
    // the first is added.
    host.pictureStopValue = DOWN_END_ALBUM;
    ReadPictures(QStringLiteral("s1.ph.126.net/zhangsan/101.js"));
    EXPECT_EQ(host.pictures.size(), 1u);
}

TEST(NetEaseGarbage, ReadersEndQuietly)
{
    FeedGarbageToPair({"{id:", "name:'", "au:", "count:", "curl:'", "purl:'", "ourl:'", "surl:'", "desc:'",
                       "photo163HostName:'", "hostName : '", "albumUrl : '", "',\"", "\");", ",\"", ".js"},
                      GetNetEaseAlbumList, GetNetEasePicList, QStringLiteral("http://photo.163.com/a"),
                      QStringLiteral("s1.ph.126.net/a/1.js"));
    FeedGarbageToPair({"nickName : '", "<li class=\"w-cover", "href=\"", "title=\"", "src=\"", "<em>", "~ [", "张",
                       ",url:'", ",picDesc:'"},
                      GetNetEasePpAlbumList, GetNetEasePpPicList, QStringLiteral("http://a.pp.163.com/"),
                      QStringLiteral("http://a.pp.163.com/album/1/"));
}

} // namespace netease_reader_test
