// The PCHome readers alone, against Big5 page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/pchome.h"
#include "sites/reader_kit.h"

using namespace kestrel;
using namespace kestrel::test;

namespace pchome_reader_test {

// Checks the album list reader and the picture reader by giving them served pages and comparing
// what they leave in the shared `host`. A fixture test serves its routes first, then runs the
// reader, and last compares the albums or pictures and the requests the server saw. The closing
// test feeds both readers pages put together from their own markers and bounds what they may add.
const std::string kHost = "photo.pchome.com.tw";

class PCHomeReaderTest : public ReaderTest {
protected:
    PCHomeReaderTest() : ReaderTest("pchome") {}

    // The owner name is set before ReadAlbum, because the picture reader builds each photo page's
    // address from it: "meimei/" and photo 101 give the referer ".../meimei/101".
    void ReadPictures(const QString &ownerName)
    {
        host.ownerName = ownerName;
        ReadAlbum(GetPCHomePicList, QStringLiteral("海灘假期"), QStringLiteral("/meimei/a1"));
    }
};

TEST_F(PCHomeReaderTest, ListsAlbumsBeforeTheMainListOnEveryPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetPCHomeAlbumList(QStringLiteral("meimei"), host);

    // Page 1 is read up to its main list; page 2 has none and is read whole.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerId, QStringLiteral("meimei"));
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(PCHomeReaderTest, PicturesWithoutTheThumbnailMarkAndWithTheirPhotoPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    // The owner name as the list driver leaves it: a folder level.
    ReadPictures(QStringLiteral("meimei/"));

    // An assertion, not an expectation: the lines below index the list up to entry 2.
    ASSERT_EQ(host.pictures.size(), 3u);
    // Every "s." is shortened, also the one in a folder name.
    EXPECT_EQ(host.PictureUrls(),
              QStringList({QStringLiteral("http://photo.pchome.com.tw/pic/s1/meimei/a1/101.jpg"),
                           QStringLiteral("http://photo.pchome.com.tw/pic/s1/meimei/thumb.dir/102.jpg"),
                           QStringLiteral("http://photo.pchome.com.tw/pic/s1/meimei/a1/103.jpg")}));
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海灘"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("夕陽"));
    // The photo page takes its number from the picture, so 101.jpg belongs to /meimei/101, with no
    // thumbnail mark left in it.
    EXPECT_EQ(host.pictures[0].referer, QStringLiteral("Referer: http://photo.pchome.com.tw/meimei/101"));
    EXPECT_EQ(host.pictures[2].referer, QStringLiteral("Referer: http://photo.pchome.com.tw/meimei/103"));
    ExpectRequests(QStringLiteral("pictures.requests"));
}

TEST(PCHomeGarbage, ReadersSurviveGarbagePages)
{
    // The 5 given here is the factor in the bounds below.
    GarbagePages garbage({"class=\"MarkSet\"",
                          "href=\"",
                          "\"",
                          "Img[",
                          "]",
                          "<span>",
                          "</span>",
                          "\xa6\x40",
                          "\xb1\x69",
                          "MainListSection",
                          "PhotoList",
                          "PageInfo",
                          "Icon:'",
                          "/",
                          "',",
                          "PK:",
                          ",",
                          "DataSet[",
                          "]'",
                          "s.",
                          "\">\xa4\x55\xa4\x40\xad\xb6>",
                          "\xff"},
                         5, 10);
    for (int round = 0; round < 200; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        // A new host for each round, so the sizes below count this round alone.
        host.ownerName = QStringLiteral("x/");
        GetPCHomeAlbumList(QStringLiteral("x"), host);
        EXPECT_LE(host.albums.size(), size_t(5 * count));
        garbage.Added(host.albums.size());
        // The album reader has already drawn on this round's pages; rewinding lets the picture
        // reader start on them again.
        garbage.Rewind();
        GetPCHomePicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(5 * count));
        garbage.Added(host.pictures.size());
        // Whatever text the garbage puts between the markers, a picture's address has to stay on
        // the site's own host.
        for (const AddedPicture &p : host.pictures)
            EXPECT_TRUE(p.url.startsWith(QStringLiteral("http://photo.pchome.com.tw/")));
    }
}

} // namespace pchome_reader_test
