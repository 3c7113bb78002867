// The Weibo readers alone, against page fixtures; the page dump they leave.
#include "garbage_pages.h"
#include "pause_unit.h"
#include "reader_fixture.h"

#include "sites/reader_kit.h"
#include "sites/weibo.h"
#include "web/program_folder.h"

#include <QElapsedTimer>
#include <QFile>

using namespace kestrel;
using namespace kestrel::test;

namespace weibo_reader_test {

const std::string kHome = "weibo.com";
const std::string kPhotoService = "photo.weibo.com";

class WeiboReaderTest : public ReaderTest {
protected:
    WeiboReaderTest() : ReaderTest("weibo") {}

    // One album of `count` pictures whose every page is photos.json.
    void ReadPictures(int count)
    {
        host = ScriptedHost();
        server->ClearRequests();
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("旅行照");
        // The address ends in "page=" because the reader appends the page number itself.
        album.listUrl = QStringLiteral("http://photo.weibo.com/photos/get_all?uid=1001&album_id=3001&count=32&type=3"
                                       "&page=");
        // This count, not the content of the pages, decides how many pages are asked.
        album.picCount = count;
        host.AddAlbum(album);
        // The new host has lost its owner id, so it is put back as the list reader would have left
        // it.
        host.ownerId = QStringLiteral("1001");
        GetWeiboPicList(host, 0);
    }

    std::vector<std::string> PagesAsked() const
    {
        std::vector<std::string> pages;
        for (const StandInRequest &r : RequestsFor(kPhotoService))
            pages.push_back(r.Query("page"));
        return pages;
    }

    // The word "missing" stands for a file that cannot be opened, so an absent dump cannot pass
    // for an empty one.
    static QByteArray Dump(const QString &name)
    {
        QFile file(ProgramFolder() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
};

TEST_F(WeiboReaderTest, ListsAlbumsOfTheUserOnThePage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1001"), host);

    // An entry cut off before its id's closing quote is skipped.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerId, QStringLiteral("1001"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小鸟。飞"));
    EXPECT_EQ(host.currentAlbum, QStringLiteral("3003"));
    EXPECT_TRUE(host.messages.isEmpty());
    const auto lists = RequestsFor(kPhotoService);
    // Must hold before the first request is looked at; it also shows that the album list is
    // fetched in one request, not page by page.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].Query("uid"), "1001");
    EXPECT_EQ(lists[0].Query("count"), "65535");
    ExpectRequests(QStringLiteral("albums.requests"));
    // The page read is left in the program folder.
    EXPECT_TRUE(Dump(QStringLiteral("1.tmp")).startsWith("\xff\xfe<\0!\0"));
}

TEST_F(WeiboReaderTest, OwnerFromEachShapeOfThePage)
{
    const struct {
        const char *page;
        const char *id;
        const char *name; // "*" = a time stamp
        size_t listAsks;
    } cases[] = {
        {"home_spaced.html", "1001", "小鸟。飞", 1}, {"home_tight.html", "1002", "紧凑", 1},
        {"home_json.html", "1003", "数据", 1},       {"home_nameless.html", "1004", "*", 1},
        {"home_no_owner.html", "", "*", 0}, // no id: the album list is not asked
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("weibo.com /u/1 %1 type=application/json;charset=utf-8 gzip")
                            .arg(QString::fromLatin1(c.page)));
        GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1"), host);
        EXPECT_EQ(host.ownerId, QString::fromUtf8(c.id)) << c.page;
        if (*c.name == '*')
            EXPECT_TRUE(host.ownerName.size() == 14 && host.ownerName.toLongLong() > 0) << c.page;
        else
            EXPECT_EQ(host.ownerName, QString::fromUtf8(c.name)) << c.page;
        EXPECT_EQ(RequestsFor(kPhotoService).size(), c.listAsks) << c.page;
    }
}

TEST_F(WeiboReaderTest, StopsListingWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopListAfter = 1;
    GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1001"), host);
    EXPECT_EQ(host.albums.size(), 1u);
}

// The login cookie goes to Weibo's own hosts only; an address that merely
// carries Weibo's name in its path is fetched without it.
TEST_F(WeiboReaderTest, LoginCookieOnlyForWeiboHosts)
{
    // The leading dot makes the cookie valid for the domain and its subdomains, which is why the
    // home page and the photo service are both expected to get it.
    SetCookie(QStringLiteral(".weibo.com"), "SUB", "secret");
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetWeiboAlbumList(QStringLiteral("http://elsewhere.example/weibo.com/u/1"), host);
    const auto elsewhere = RequestsFor("elsewhere.example");
    ASSERT_EQ(elsewhere.size(), 1u);
    // Looks for the cookie's value rather than for the absence of the header, since that value is
    // what must not leave Weibo's hosts.
    EXPECT_EQ(elsewhere[0].Header("Cookie").find("secret"), std::string::npos);

    GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1"), host);
    // The list reader asks both hosts in one call. The latest request to each is checked, after
    // making sure there is one.
    for (const std::string &name : {kHome, kPhotoService}) {
        const auto asked = RequestsFor(name);
        ASSERT_FALSE(asked.empty()) << name;
        EXPECT_NE(asked.back().Header("Cookie").find("SUB=secret"), std::string::npos) << name;
    }
}

TEST_F(WeiboReaderTest, PicturesWithTheirFallbackAddressesAndTitles)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    // Three pictures fit in one page, so one request is expected below.
    ReadPictures(3);

    // The first picture's own address, not the one the fallback would build.
    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://ww2.sinaimg.cn/mw2048/a1.jpg"),
                                               QStringLiteral("http://ww3.sinaimg.cn/1001/180/a2.jpg"),
                                               QStringLiteral("http://ww4.sinaimg.cn/large/a3.jpg")}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海边"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("旅行照")); // empty caption
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("旅行照")); // tags only
    const auto asked = RequestsFor(kPhotoService);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Query("album_id"), "3001");
    EXPECT_EQ(asked[0].Query("page"), "1");
    // No cookie was set in this test, so the header must be absent altogether, not sent empty.
    EXPECT_FALSE(asked[0].HasHeader("Cookie"));
    ExpectRequests(QStringLiteral("photos.requests"));
    EXPECT_TRUE(Dump(QStringLiteral("sinawb.tmp")).startsWith("\xff\xfe{\0"));
}

TEST_F(WeiboReaderTest, PagesOfThirtyTwo)
{
    // Pages 2 and 3 hold the photos of page 1 again.
    ServeRoutesFile(QStringLiteral("pages.routes"));
    const struct {
        int count;
        std::vector<std::string> pages;
    } cases[] = {
        {33, {"1", "2"}},
        {32, {"1"}},
        {0, {"1"}},
        {65, {"1", "2", "3"}},
    };
    for (const auto &c : cases) {
        ReadPictures(c.count);
        EXPECT_EQ(PagesAsked(), c.pages) << c.count;
    }
    // A stop ends the album within its first page.
    host = ScriptedHost();
    host.stopPicturesAfter = 1;
    host.pictureStopValue = DOWN_END_ALBUM;
    ST_PERLISTRECORD album;
    album.listUrl = QStringLiteral("http://photo.weibo.com/photos/get_all?page=");
    album.picCount = 100;
    host.AddAlbum(album);
    server->ClearRequests();
    GetWeiboPicList(host, 0);
    EXPECT_EQ(host.pictures.size(), 1u);
    EXPECT_EQ(PagesAsked().size(), 1u);
}

// A picture page that fails is tried three times, four seconds apart.
TEST_F(WeiboReaderTest, FailedPicturePageIsTriedThreeTimes)
{
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("photo.weibo.com /photos/get_all cut first=2"));
    // Four-second pauses, at 100 ms a second.
    const PauseUnit unit(std::chrono::milliseconds(100));
    QElapsedTimer clock;
    clock.start();
    // ReadPictures clears the recorded requests but not the routes, so the two failing answers are
    // still ahead. The third attempt gets the page, and its three pictures are added once.
    ReadPictures(3);
    EXPECT_EQ(RequestsFor(kPhotoService).size(), 3u);
    EXPECT_EQ(host.pictures.size(), 3u);
    // Three attempts have two pauses between them. At 100 ms a second each takes 400 ms, 800 ms
    // together; the limit leaves 10 ms for timer rounding.
    EXPECT_GE(clock.elapsed(), 790);
}

TEST_F(WeiboReaderTest, TextDumpIsUtf16WithAByteOrderMark)
{
    WriteTextDump(QStringLiteral("x.tmp"), QString());
    EXPECT_EQ(Dump(QStringLiteral("x.tmp")), QByteArray("\xff\xfe", 2));
    WriteTextDump(QStringLiteral("x.tmp"), QStringLiteral("a微"));
    EXPECT_EQ(Dump(QStringLiteral("x.tmp")), QByteArray("\xff\xfe"
                                                        "a\0"
                                                        "\xae\x5f",
                                                        6));
    WriteTextDump(QString(), QStringLiteral("b"));
    EXPECT_EQ(Dump(QStringLiteral("1.txt")), QByteArray("\xff\xfe"
                                                        "b\0",
                                                        4));
    // A file that cannot be made is skipped.
    WriteTextDump(QStringLiteral("no/such/folder/x.tmp"), QStringLiteral("c"));
}

TEST(WeiboReaderGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"['oid'] = '",
                          "['onick'] = '",
                          "['oid']='",
                          "\"id\":",
                          "\"name\":\"",
                          "'",
                          ",",
                          "\"",
                          "\"album_id\":\"",
                          "\",",
                          "type\":",
                          "\"caption\":\"",
                          "cover_pic\":\"",
                          "\"photos\":",
                          "photo_id\":",
                          "original_pic\":\"",
                          "pic_type\":",
                          "0",
                          "pic_name\":\"",
                          "pic_host\":\"",
                          "\\u00",
                          "\\/",
                          "<b>",
                          "\xff\xfe",
                          "\x1f\x8b",
                          ".."},
                         6, 11);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    for (int round = 0; round < 300; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1"), host);
        EXPECT_LE(host.albums.size(), size_t(count));
        garbage.Added(host.albums.size());
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_TRUE(album.listUrl.startsWith(QStringLiteral("http://photo.weibo.com/photos/get_all?")));
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("http://photo.weibo.com/p?page=");
        album.picCount = 64;
        host.albums = {album};
        GetWeiboPicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(2 * count));
        garbage.Added(host.pictures.size());
    }
    SetProgramFolder(QString());
}

} // namespace weibo_reader_test
