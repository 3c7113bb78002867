// The Moko readers alone, against UTF-8 page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/moko.h"
#include "sites/reader_kit.h"

using namespace kestrel;
using namespace kestrel::test;

namespace moko_reader_test {

const std::string kHost = "www.moko.cc";

class MokoReaderTest : public ReaderTest {
protected:
    MokoReaderTest() : ReaderTest("moko") {}

    // The paths in the order they were asked, without host or query, so that a test can compare a
    // whole walk through the site with one list.
    std::vector<std::string> PathsAsked() const
    {
        std::vector<std::string> paths;
        for (const StandInRequest &r : RequestsFor(kHost))
            paths.push_back(r.path);
        return paths;
    }
};

// Categories are read one after the other, each to its last page before the next begins: the
// overview, then 11/1, 11/2, 12/1 and 12/2. Another order would fail the comparison of paths.
TEST_F(MokoReaderTest, ReadsEveryCategoryOfTheOverviewInBothLayouts)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    GetMokoAlbumList(QStringLiteral("http://www.moko.cc/post/lily/list.html"), host);

    // Category 11 is layout A ("&gt;" link), 12 layout B (plain ">" link).
    ExpectAlbums(QStringLiteral("albums.expected"));
    // The capital letter shows the source: the address says "lily", so the name comes from the
    // overview page.
    EXPECT_EQ(host.ownerName, QStringLiteral("Lily"));
    // Links outside the category block are not categories.
    EXPECT_EQ(PathsAsked(), std::vector<std::string>({"/post/lily/list.html", "/post/lily/category/11/1.html",
                                                      "/post/lily/category/11/2.html", "/post/lily/category/12/1.html",
                                                      "/post/lily/category/12/2.html"}));
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(MokoReaderTest, OwnerTextsAndFailures)
{
    // An empty routes text leaves the fixture pages as they are; otherwise one route is laid over
    // them. With the first page of category 11 cut, the 2 albums left are those of category 12, as
    // many as its own address gives.
    const struct {
        const char *name;
        const char *owner;
        const char *routes; // over the owner's pages
        size_t albums;
        const char *ownerName;
    } cases[] = {
        // A category address skips the overview; the name comes from that
        // category's first page.
        {"category address", "http://www.moko.cc/post/lily/category/12/1.html", "", 2, "Someone else"},
        {"overview fails", "http://www.moko.cc/post/lily/list.html", "www.moko.cc /post/lily/list.html cut", 0, ""},
        {"a failed category page ends only that category", "http://www.moko.cc/post/lily/list.html",
         "www.moko.cc /post/lily/category/11/1.html cut", 2, "Lily"},
    };
    for (const auto &c : cases) {
        // Without a fresh host, the second case, which expects no name and no album, would still
        // find "Someone else" and 2 albums from the first.
        host = ScriptedHost();
        ServeRoutesFile(QStringLiteral("pages.routes"), QString::fromLatin1(c.routes));
        GetMokoAlbumList(QString::fromLatin1(c.owner), host);
        EXPECT_EQ(host.albums.size(), c.albums) << c.name;
        EXPECT_EQ(host.ownerName, QString::fromLatin1(c.ownerName)) << c.name;
    }
}

TEST_F(MokoReaderTest, StopsListingWhenAsked)
{
    // asked counts the overview too: a stop at album 1 takes the overview and 11/1, so 2 requests;
    // a stop at album 3 adds 11/2, so 3.
    const struct {
        int stopAfter;
        size_t asked;
    } cases[] = {
        {1, 2}, // within category 11's first page: its page 2 is never asked
        {3, 3}, // on category 11's last page: category 12 is never asked
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        // Requests pile up on the server across cases; uncleared, the second would count 2 + 3 =
        // 5.
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        host.stopListAfter = c.stopAfter;
        GetMokoAlbumList(QStringLiteral("http://www.moko.cc/post/lily/list.html"), host);
        // The album at which the stop is given is kept, and none follows it.
        EXPECT_EQ(host.albums.size(), size_t(c.stopAfter)) << c.stopAfter;
        EXPECT_EQ(RequestsFor(kHost).size(), c.asked) << c.stopAfter;
    }
}

TEST_F(MokoReaderTest, EveryPictureBoxTakesItsPlaceTitledWithThePost)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    ST_PERLISTRECORD album;
    album.name = QStringLiteral("晨光");
    album.listUrl = QStringLiteral("/post/1001.html");
    host.AddAlbum(album);

    GetMokoPicList(host, 0);

    // The middle box has no address but still adds a picture with an empty one. Skipping it would
    // move the third picture up to second place.
    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://img.moko.cc/p/1001/1.jpg"), QString(),
                                               QStringLiteral("http://img.moko.cc/p/1001/3.jpg")}));
    for (const AddedPicture &p : host.pictures)
        EXPECT_EQ(p.title, QStringLiteral("晨光"));
    ExpectRequests(QStringLiteral("post.requests"));

    // The album stays for the second read and only the pictures go; the 3 already read would
    // otherwise hide that the cut page adds nothing.
    host.pictures.clear();
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("www.moko.cc /post/1001.html cut"));
    GetMokoPicList(host, 0);
    EXPECT_TRUE(host.pictures.empty());
}

TEST(MokoGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"<title>",
                          "'s",
                          "class=\"mwC\"",
                          "href=\"",
                          "\"",
                          "/",
                          "<div class=\"sBox",
                          "class=\"show",
                          "class=\"twShow",
                          "mC\">",
                          "</",
                          "/>(",
                          ")",
                          "title=\"",
                          "src2=\"",
                          "class=\"b bC\">&gt;</a>",
                          "class=\"b bC\">></a>",
                          "class=\"picBox\">",
                          "/category/",
                          "\xe4\xb8",
                          "\xff"},
                         8, 13);
    for (int round = 0; round < 200; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetMokoAlbumList(QStringLiteral("http://www.moko.cc/post/x/list.html"), host);
        EXPECT_LE(host.albums.size(), size_t(8 * count));
        garbage.Added(host.albums.size());
        garbage.Rewind();
        GetMokoPicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(count));
        garbage.Added(host.pictures.size());
    }
}

} // namespace moko_reader_test
