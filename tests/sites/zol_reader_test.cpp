// The ZOL readers alone, against GBK page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/reader_kit.h"
#include "sites/zol.h"

#include <QRegularExpression>

using namespace kestrel;
using namespace kestrel::test;

namespace zol_reader_test {

const std::string kHost = "photo.zol.com.cn";

class ZolReaderTest : public ReaderTest {
protected:
    ZolReaderTest() : ReaderTest("zol") {}

    void ReadPictures() { ReadAlbum(GetZolPicList, QStringLiteral("春游"), QStringLiteral("/xiaoming/301/p_")); }
};

TEST_F(ZolReaderTest, ListsEveryPageUntilTheNextPageLinkEnds)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetZolAlbumList(QStringLiteral("xiaoming"), host);

    // An empty name stays; a link without "1.html" gives no list address.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("小明"));
    EXPECT_EQ(host.ownerId, QStringLiteral("xiaoming"));
    ExpectRequests(QStringLiteral("albums.requests"));
}

// The owner name comes from the title of the first page; a title without
// its marker gives a time stamp.
TEST_F(ZolReaderTest, OwnerNames)
{
    const struct {
        const char *name;
        const char *title; // page 1 file
        size_t albums;
        bool timeStamp; // owner name is a time stamp
    } cases[] = {
        {"both pages", "albums_1.html", 4, false},
        {"title without the marker", "pictures_2.html", 2, true},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(
            QStringLiteral("pages.routes"),
            QStringLiteral("photo.zol.com.cn /xiaoming/album_1.html %1 gzip").arg(QString::fromLatin1(c.title)));
        GetZolAlbumList(QStringLiteral("xiaoming"), host);
        EXPECT_EQ(host.albums.size(), c.albums) << c.name;
        if (c.timeStamp) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(host.ownerName).hasMatch())
                << c.name << ": " << host.ownerName.toStdString();
        } else {
            EXPECT_EQ(host.ownerName, QStringLiteral("小明")) << c.name;
        }
    }
}

TEST_F(ZolReaderTest, StopsListingWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopListAfter = 2;
    GetZolAlbumList(QStringLiteral("xiaoming"), host);
    // Page 1 has more than the 2 albums taken: the stop works in the middle of a page, and page 2
    // is not asked for.
    EXPECT_EQ(host.albums.size(), 2u);
    EXPECT_EQ(RequestsFor(kHost).size(), 1u);
}

TEST_F(ZolReaderTest, PicturesAtTheirLargeSizeUntilAPageWithoutPictures)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    ReadPictures();

    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://i2.photo.zol-img.com.cn/g1/M00/0A/1.jpg"),
                                               QStringLiteral("http://i2.photo.zol-img.com.cn/g1/M00/0A/2.jpg"),
                                               QStringLiteral("http://i2.photo.zol-img.com.cn/g1/M00/0A/3.png")}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("湖边"));
    // A picture without a title keeps an empty one; the name of the album is not put in its place.
    EXPECT_EQ(host.pictures[1].title, QString());
    EXPECT_EQ(host.pictures[2].referer, QString());
    // Page 3 has a next-page link but no pictures: page 4 is never asked.
    ExpectRequests(QStringLiteral("pictures.requests"));
}

TEST_F(ZolReaderTest, PictureReadStopsWithTheDownload)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // The host asks for the end after the first picture, so neither the rest of page 1 nor page 2
    // may follow.
    host.stopPicturesAfter = 1;
    host.pictureStopValue = DOWN_END_ALBUM;
    ReadPictures();
    EXPECT_EQ(host.pictures.size(), 1u);
    EXPECT_EQ(RequestsFor(kHost).size(), 1u);
}

TEST(ZolAddress, ThumbnailsBecomeLargePictures)
{
    // A "t_s120x90" path part is removed wherever it occurs, twice in the second case. The "_1" of
    // the third case shows that a name is left alone once such a part was found. Without one, the
    // name is cut from its last "_" up to the dot: "a_120x90.jpg" gives "a.jpg". With no dot after
    // it just the "_" goes, which gives "a120x90". An address with neither, or an empty one, comes
    // back unchanged.
    const struct {
        const char *thumbnail, *large;
    } cases[] = {
        {"http://i1.zol-img.com.cn/t_s120x90/g1/a.jpg", "http://i1.zol-img.com.cn/g1/a.jpg"},
        {"http://i1.zol-img.com.cn/t_s120x90/g1/t_s120x90/a.jpg", "http://i1.zol-img.com.cn/g1/a.jpg"},
        {"http://i1.zol-img.com.cn/t_s120x90/g1/a_1.jpg", "http://i1.zol-img.com.cn/g1/a_1.jpg"},
        {"http://i1.zol-img.com.cn/g1/a_120x90.jpg", "http://i1.zol-img.com.cn/g1/a.jpg"},
        {"http://i1.zol-img.com.cn/g1/a_120x90", "http://i1.zol-img.com.cn/g1/a120x90"},
        {"http://i1.zol-img.com.cn/g1/a.jpg", "http://i1.zol-img.com.cn/g1/a.jpg"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZolLargePicture(QString::fromLatin1(c.thumbnail)), QString::fromLatin1(c.large)) << c.thumbnail;
}

TEST(ZolGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"id=\"pic_", "href=\"", "1.html", "src=\"", "title=\"", "\"", "K_11\">", "\xd5\xc5",
                          "class=\"nor\">\xcf\xc2\xd2\xbb\xd2\xb3", "<title>", "cn/t_s", "/", "_", ".", "\xff",
                          "\x1f\x8b"},
                         5, 12);
    for (int round = 0; round < 200; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetZolAlbumList(QStringLiteral("x"), host);
        EXPECT_LE(host.albums.size(), size_t(5 * count));
        garbage.Added(host.albums.size());
        garbage.Rewind();
        GetZolPicList(host, 0);
        EXPECT_LE(host.pictures.size(), size_t(5 * count));
        garbage.Added(host.pictures.size());
    }
}

TEST_F(ZolReaderTest, ASiteThatRepeatsItsLastPageForEveryNumberEndsTheList)
{
    // Every page number answers with page 1, next-page link and all.
    ServeRoutes(QStringLiteral("photo.zol.com.cn /xiaoming/album_* albums_1.html gzip"));
    GetZolAlbumList(QStringLiteral("xiaoming"), host);
    // Page 1 has 3 albums and page 2 brings the same 3, which are not added again. A page with
    // nothing new ends the list; going by the next-page link alone, the reader would ask for page
    // after page without end.
    EXPECT_EQ(host.albums.size(), 3u);
    EXPECT_EQ(RequestsFor(kHost).size(), 2u);
}

} // namespace zol_reader_test
