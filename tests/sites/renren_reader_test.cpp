// The Renren album readers alone, against page fixtures.
#include "garbage_pages.h"
#include "qt_printers.h"
#include "reader_fixture.h"

#include "sites/renren.h"

using namespace kestrel;
using namespace kestrel::test;

namespace renren_reader_test {

// Runs the Renren album and picture readers against served fixture pages and checks both what
// reached the host and which requests the server saw. Each fixture test first loads its routes,
// then hands a reader the shared host; the picture readers take an album index, so an album has to
// be added before they are called. Tests that loop over cases replace the host on each turn, which
// drops albums, pictures and messages, while the server and its routes carry on. The last test
// uses no fixture and feeds the same readers generated pages.
const std::string kPhotoSite = "photo.renren.com";
const char *const kRelatives = "/photo/100/album/relatives";
const char *const kAlbum = "http://photo.renren.com/photo/100/album-1";

class RenrenReaderTest : public ReaderTest {
protected:
    RenrenReaderTest() : ReaderTest("renren") {}

    // The old name differs from the one on the fixture page, so a test can tell whether the reader
    // took the page's name. The query on the address is there to be dropped: the addresses that
    // the tests expect back are built on kAlbum without it.
    void AddAlbum(int access = 0)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("旧名");
        album.listUrl = QString::fromLatin1(kAlbum) + QStringLiteral("?frommyphoto");
        album.access = access;
        host.AddAlbum(album);
    }
};

TEST_F(RenrenReaderTest, ListsAUsersAlbumsPageByPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetRenrenAlbumList(QStringLiteral("100"), host);

    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("王五"));
    const auto asked = RequestsFor(kPhotoSite);
    // An ASSERT, because the lines below index up to asked[2]. The first request goes by page
    // number; the later ones go by item offset in steps of the limit, so the third asks for offset
    // 2 * 40 = 80.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].Query("curpage"), "1");
    EXPECT_EQ(asked[1].Query("offset"), "40");
    EXPECT_EQ(asked[1].Query("limit"), "40");
    EXPECT_EQ(asked[2].Query("offset"), "80");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(RenrenReaderTest, FallbackPageAndRefusal)
{
    // Without the relatives page's marker the fallback page holds every
    // album: no ajax page is asked.
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("photo.renren.com /photo/100/album/relatives no_first_page.html gzip\n"
                                   "photo.renren.com /photo/100 relatives.html gzip"));
    GetRenrenAlbumList(QStringLiteral("100"), host);
    EXPECT_EQ(host.albums.size(), 4u);
    // One request for the relatives page and one for the fallback page; a third would mean that
    // paging went on although the fallback page already held everything.
    EXPECT_EQ(RequestsFor(kPhotoSite).size(), 2u);
    EXPECT_EQ(RequestsFor(kPhotoSite)[1].Query("__view"), "async-html");
    EXPECT_TRUE(host.messages.isEmpty());

    // A new host drops the four albums found above, so the empty list expected below can only come
    // from the second read.
    host = ScriptedHost();
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("photo.renren.com /photo/100/album/relatives no_first_page.html gzip\n"
                                   "photo.renren.com /photo/100 no_first_page.html gzip"));
    GetRenrenAlbumList(QStringLiteral("100"), host);
    EXPECT_TRUE(host.albums.empty());
    // Comparing the whole list also checks that the user is told once, not once for each of the
    // two pages that gave nothing.
    EXPECT_EQ(
        host.MessageTexts(),
        QStringList{QStringLiteral("错误原因：\n1.你没有登录你的人人帐号(在登录菜单里登录,登录时需要勾上下次自动登录)"
                                   "\n2.你没有该相册的访问权限.")});
}

TEST_F(RenrenReaderTest, SingleAlbumCases)
{
    // Names are compared exactly, so the blank at the end of the first album name is part of what
    // is expected. A null albumName expects an empty album list, while the owner name is still
    // checked and must then be empty.
    const struct {
        const char *name;
        const char *page;
        const char *ownerName;
        const char *albumName; // null: no album
        int count;
    } cases[] = {
        {"another user's album", "album.html", "王五", "春游 ", 12},
        {"the visitor's own album", "own_album.html", "赵六", "我的春游", 2},
        {"an error page", "error_album.html", "", nullptr, 0},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("photo.renren.com /photo/100/album-9 %1 gzip").arg(QString::fromLatin1(c.page)));
        // Given an album's address instead of a user number, the list reader yields that single
        // album, with the address itself as its listUrl.
        GetRenrenAlbumList(QStringLiteral("http://photo.renren.com/photo/100/album-9"), host);
        EXPECT_EQ(host.ownerName, QString::fromUtf8(c.ownerName)) << c.name;
        // Guards albums[0] below. A failed ASSERT leaves the whole test, so the cases after it
        // would not run.
        ASSERT_EQ(host.albums.size(), c.albumName ? 1u : 0u) << c.name;
        if (c.albumName) {
            EXPECT_EQ(host.albums[0].name, QString::fromUtf8(c.albumName)) << c.name;
            EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://photo.renren.com/photo/100/album-9")) << c.name;
            EXPECT_EQ(host.albums[0].picCount, c.count) << c.name;
        }
    }
}

TEST_F(RenrenReaderTest, ReadsPicturesPageByPageWithTheirLargeAddresses)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    AddAlbum();
    GetRenrenPicList(host, 0);

    // Photo 1 is already extra large; photo 2's large page gives the
    // original; photo 3's large page fails, so its listed address stays.
    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://fmn.rrimg.com/xlarge_1.jpg", "http://fmn.rrimg.com/original_2.jpg",
                           "http://fmn.rrimg.com/large_3.jpg"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("春天"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("春游")); // the album's name from its page
    // The referer is the address of the ajax page that listed the picture, not of the album page
    // or the photo's large page, and the host holds it as a complete header line.
    EXPECT_EQ(host.pictures[0].referer,
              QStringLiteral("Referer: http://photo.renren.com/photo/100/album-1/bypage/ajax?curPage=0&pagenum=65535"));
    // The reader writes the page's name back into the host's album, replacing the one set by
    // AddAlbum.
    EXPECT_EQ(host.albums[0].name, QStringLiteral("春游"));
    EXPECT_TRUE(RequestsFor(kPhotoSite).size() >= 5u);
    // A photo whose listed address is already the extra large one must not cost a request for its
    // large page.
    for (const StandInRequest &r : RequestsFor(kPhotoSite))
        EXPECT_NE(r.path, "/photo/100/photo-11/large");
    ExpectRequests(QStringLiteral("pictures.requests"));
}

TEST_F(RenrenReaderTest, LinkWalkTakesOnlyFallingPositions)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    AddAlbum();
    GetRenrenPicListByLink(host, 0);

    // Page a: 7 and 6. Page b (the link of 6): 7 and 6 again are skipped,
    // 5 and 1 are taken, and 1 ends the walk.
    EXPECT_EQ(host.PictureUrls(), QStringList({"http://fmn.rrimg.com/x7.jpg", "http://fmn.rrimg.com/l6.jpg",
                                               "http://fmn.rrimg.com/l5.jpg", "http://fmn.rrimg.com/l1.jpg"}));
    ASSERT_EQ(host.pictures.size(), 4u);
    // This photo has a title of its own; the next one falls back to the album's name as read from
    // the page, not the one AddAlbum gave.
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("七"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("春游"));
    EXPECT_EQ(host.pictures[0].referer, QStringLiteral("Referer: http://photo.renren.com/photo/100/photo-7?ref=album"));
    // The referer follows the walk: pictures taken from the second photo page name that page, not
    // the one where the walk began.
    EXPECT_EQ(host.pictures[2].referer, QStringLiteral("Referer: http://photo.renren.com/photo/100/photo-b"));
    // The album page and the two photo pages. Position 1 ends the walk, so no link is followed
    // from there.
    EXPECT_EQ(RequestsFor(kPhotoSite).size(), 3u);
    ExpectRequests(QStringLiteral("link_walk.requests"));
}

TEST_F(RenrenReaderTest, PasswordQuestion)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // Both answers see the same question exactly once. Only a yes leads to a login, at the album's
    // address plus "/private", and then to the three pictures; a no leaves both lists empty.
    for (int answer : {int(ANSWER_NO), int(ANSWER_YES)}) {
        host = ScriptedHost();
        host.answers = {answer};
        AddAlbum(ACCESS_PASSWORD);
        GetRenrenPicList(host, 0);
        EXPECT_EQ(host.MessageTexts(), QStringList{QStringLiteral("加密相册,是否输入密码")});
        EXPECT_EQ(host.pictures.size(), answer == ANSWER_YES ? 3u : 0u);
        EXPECT_EQ(host.logins, answer == ANSWER_YES
                                   ? QStringList{QString::fromLatin1(kAlbum) + QStringLiteral("/private")}
                                   : QStringList());
    }
}

// A stop during the first page asks no later page.
TEST_F(RenrenReaderTest, StopsWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    const struct {
        const char *name;
        bool pictures;
        void (*read)(ScriptedHost &);
        // The exact paths in order, without queries. For the pictures by page, the stop comes
        // after photo 1, so not even photo 2's large page may appear.
        std::vector<std::string> asked;
    } cases[] = {
        {"albums", false, [](ScriptedHost &h) { GetRenrenAlbumList(QStringLiteral("100"), h); }, {kRelatives}},
        {"pictures by page",
         true,
         [](ScriptedHost &h) { GetRenrenPicList(h, 0); },
         {"/photo/100/album-1", "/photo/100/album-1/bypage/ajax"}},
        {"pictures by link",
         true,
         [](ScriptedHost &h) { GetRenrenPicListByLink(h, 0); },
         {"/photo/100/album-1", "/photo/100/photo-7"}},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        // The server outlives the loop's turns, so without this the paths of the case before would
        // be counted in this one.
        server->ClearRequests();
        if (c.pictures) {
            // Has to follow the host's replacement above, which also removed the album that the
            // reader opens at index 0.
            AddAlbum();
            host.stopPicturesAfter = 1;
        } else {
            // Two albums from the first page are enough to stop, so the relatives page stays the
            // only request.
            host.stopListAfter = 2;
        }
        c.read(host);
        EXPECT_EQ(c.pictures ? host.pictures.size() : host.albums.size(), c.pictures ? 1u : 2u) << c.name;
        std::vector<std::string> asked;
        for (const StandInRequest &r : RequestsFor(kPhotoSite))
            asked.push_back(r.path);
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

TEST(RenrenGarbage, ReadersEndQuietly)
{
    // Deduced as an initializer list, which needs every element to be a QByteArray already. Its
    // elements live as long as this variable, so both calls below can use them.
    const auto markers = {QByteArray("first-page clearfix"),
                          QByteArray("class=\"album-list"),
                          QByteArray("<ul"),
                          QByteArray("<li>"),
                          QByteArray("href=\""),
                          QByteArray("data-src=\""),
                          QByteArray("photo-num\">"),
                          QByteArray("album-name\">"),
                          QByteArray("class=\"password"),
                          QByteArray("class=\"ablum-infor\">"),
                          QByteArray("<h1>"),
                          QByteArray("<span"),
                          QByteArray("\"position\":"),
                          QByteArray("\"largeUrl\":\""),
                          QByteArray("\"list\":"),
                          QByteArray("\"link\":\""),
                          QByteArray("class=\"photoes-box\">"),
                          QByteArray("1,"),
                          QByteArray("data-info=\"{album:'")};
    FeedGarbageToPair(markers, GetRenrenAlbumList, GetRenrenPicList, QStringLiteral("100"),
                      QStringLiteral("http://photo.renren.com/photo/100/album-1"));
    // An album address in place of the user number sends the list reader down its single-album
    // path, and the link walk takes the place of the page reader.
    FeedGarbageToPair(markers, GetRenrenAlbumList, GetRenrenPicListByLink,
                      QStringLiteral("http://photo.renren.com/photo/100/album-1"),
                      QStringLiteral("http://photo.renren.com/photo/100/album-1"));
}

} // namespace renren_reader_test
