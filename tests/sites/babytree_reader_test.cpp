// The Babytree readers alone, against UTF-8 page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/babytree.h"
#include "sites/reader_kit.h"

using namespace kestrel;
using namespace kestrel::test;

namespace babytree_reader_test {

// Host names handed to RequestsFor: the home layout's requests are looked up under the first, the
// user layout's under the second.
const std::string kHome = "home.babytree.com";
const std::string kMain = "www.babytree.com";

class BabytreeReaderTest : public ReaderTest {
protected:
    BabytreeReaderTest() : ReaderTest("babytree") {}

    // The picture readers take a host and an album index. Tests that skip the list reader place
    // their album here first; on a fresh host it sits at index 0, the index they then pass.
    void AddAlbum(const QString &listUrl)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("春天");
        album.listUrl = listUrl;
        host.AddAlbum(album);
    }
};

TEST_F(BabytreeReaderTest, HomeLayoutListsAlbumsFromTheJsonOfEveryPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetBabytreeAlbumList(QStringLiteral("123"), host);

    // Page 2's next-page link lies past the end marker: there is no page 3,
    // and neither is the album behind the marker.
    ExpectAlbums(QStringLiteral("home_albums.expected"));
    // The name is read from the page, while the id is the argument handed in. The user layout test
    // shows the fallback: with no name to cut from the title, ownerName is the id.
    EXPECT_EQ(host.ownerName, QStringLiteral("豆豆妈"));
    EXPECT_EQ(host.ownerId, QStringLiteral("123"));
    ExpectRequests(QStringLiteral("home_albums.requests"));
}

TEST_F(BabytreeReaderTest, UserLayoutListsAlbumsPageByPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetBabytreeUserAlbumList(QStringLiteral("456"), host);

    // The next-page link is "&gt;" on the page and ">" in the text read;
    // page 2 has no albums but goes on to page 3.
    ExpectAlbums(QStringLiteral("user_albums.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("456")); // no "的相册" in the title
    EXPECT_EQ(host.ownerId, QStringLiteral("456"));
    const auto asked = RequestsFor(kMain);
    // ASSERT ends the test on a wrong count, so the indexing below cannot run past the vector.
    // Three requests mean that the page without albums did not end the loop.
    ASSERT_EQ(asked.size(), 3u);
    // The reader puts "u" before the id in the query, so "456" is asked as "u456", while ownerId
    // keeps the bare "456".
    EXPECT_EQ(asked[0].Query("uid"), "u456");
    EXPECT_EQ(asked[0].Query("view"), "album_list");
    ExpectRequests(QStringLiteral("user_albums.requests"));
}

TEST_F(BabytreeReaderTest, HomeLayoutTakesTheLargePictureOrFallsBackToTheThumbnail)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    AddAlbum(QStringLiteral("http://home.babytree.com/u123/photo/album?id=501"));

    GetBabytreePicList(host, 0);

    // Pictures keep their page order and repeats stay: the first and fourth entries share one
    // address and are both expected. The two in the middle have no large picture and keep their
    // thumbnail address.
    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://pic.babytree.com/big/PHOTO.jpg"),
                                               QStringLiteral("http://pic.babytree.com/t/2.jpg"),
                                               QStringLiteral("http://pic.babytree.com/t/3.jpg"),
                                               QStringLiteral("http://pic.babytree.com/big/PHOTO.jpg")}));
    ASSERT_EQ(host.pictures.size(), 4u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("第一步"));
    EXPECT_EQ(host.pictures[3].title, QStringLiteral("笑"));
    // Page 2's next-page link lies past the end marker.
    int listPages = 0;
    // Counting by path keeps other requests to this host out of the total. The album id must also
    // survive onto page 2, hence the check on each list request.
    for (const StandInRequest &r : RequestsFor(kHome)) {
        if (r.path == "/u123/photo/album") {
            ++listPages;
            EXPECT_EQ(r.Query("id"), "501");
        }
    }
    EXPECT_EQ(listPages, 2);
    ExpectRequests(QStringLiteral("home_pictures.requests"));
}

TEST_F(BabytreeReaderTest, UserLayoutAsksTheBigPhotoPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // This list address has no host, unlike the home layout's. The reader has to supply it, which
    // the requests found under kMain confirm.
    AddAlbum(QStringLiteral("/user/photo_album.php?uid=u456&album=71"));

    GetBabytreeUserPicList(host, 0);

    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://pic.babytree.com/big/PHOTO.jpg"),
                                               QStringLiteral("http://pic.babytree.com/t/82.jpg")}));
    ASSERT_EQ(host.pictures.size(), 2u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("抱抱"));
    const auto asked = RequestsFor(kMain);
    ASSERT_EQ(asked.size(), 3u); // the list page (its next link lies past the end marker) and two photos
    EXPECT_EQ(asked[0].Query("album"), "71");
    EXPECT_EQ(asked[0].Query("pg"), "1");
    // target holds path and query together, so the order of the parameters counts too. The photo
    // page is asked right after the list page.
    EXPECT_EQ(asked[1].target, "/user/photo.php?id=81&show=big");
    ExpectRequests(QStringLiteral("user_pictures.requests"));
}

TEST_F(BabytreeReaderTest, PictureReadsStopWithTheDownload)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    const struct {
        const char *name;
        void (*read)(ReaderHost &, int);
        const char *list;
    } cases[] = {
        {"home layout", GetBabytreePicList, "http://home.babytree.com/u123/photo/album?id=501"},
        {"user layout", GetBabytreeUserPicList, "/user/photo_album.php?uid=u456&album=71"},
    };
    for (const auto &c : cases) {
        // A fresh host drops the pictures and settings of the case before, so stopPicturesAfter
        // has to be set after this line. Clearing the requests matters as well: otherwise the
        // second case would count 2 + 2 = 4.
        host = ScriptedHost();
        server->ClearRequests();
        AddAlbum(QString::fromLatin1(c.list));
        host.stopPicturesAfter = 1;
        c.read(host, 0);
        EXPECT_EQ(host.pictures.size(), 1u) << c.name;
        // The list page and the first photo's page; no other photo, no page 2.
        EXPECT_EQ(RequestsFor("").size(), 2u) << c.name;
    }
}

TEST(BabytreeGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"<title>",
                          "\xe7\x9a\x84\xe7\x9b\xb8\xe5\x86\x8c",
                          "album_list",
                          "</script>",
                          "\"id\":\"",
                          "title\":\"",
                          "album_url\":\"",
                          "sum\":\"",
                          "cover_url\":\"",
                          "\"",
                          "\\/",
                          "\\u4e2",
                          "\\u4e2d",
                          "\">\xe4\xb8\x8b\xe4\xb8\x80\xe9\xa1\xb5</a>",
                          ">&gt;</a></li>",
                          "class=\"thumb\">",
                          "class=\"photo-thumb\">",
                          "href=\"",
                          "src=\"",
                          "alt=\"",
                          "<strong>",
                          "</strong>",
                          "(",
                          ")",
                          "#detail",
                          "\"url\":\"",
                          "\xff"},
                         6, 14);
    for (int round = 0; round < 200; ++round) {
        const int count = garbage.Next();
        for (auto list : {GetBabytreeAlbumList, GetBabytreeUserAlbumList}) {
            ScriptedHost host;
            garbage.Rewind();
            list(QStringLiteral("1"), host);
            EXPECT_LE(host.albums.size(), size_t(6 * count));
            garbage.Added(host.albums.size());
            for (auto pictures : {GetBabytreePicList, GetBabytreeUserPicList}) {
                garbage.Rewind();
                host.pictures.clear();
                pictures(host, 0);
                EXPECT_LE(host.pictures.size(), size_t(6 * count));
                garbage.Added(host.pictures.size());
            }
        }
    }
}

} // namespace babytree_reader_test
