// The 56 readers alone, against page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/site56.h"

using namespace kestrel;
using namespace kestrel::test;

namespace site56_reader_test {

const std::string kHost = "photo.56.com";

class Site56ReaderTest : public ReaderTest {
protected:
    Site56ReaderTest() : ReaderTest("site56") {}

    // The album's two values show up again in the checks: its name is the title of a picture with
    // a blank label, and 1001 is the did in the referers.
    void ReadPictures() { ReadAlbum(GetSite56PicList, QStringLiteral("毕业照"), QStringLiteral("1001")); }
};

TEST_F(Site56ReaderTest, ListPagesFollowTheNextLinkEvenThroughAnEmptyPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    const OwnerCut cut = CutSite56Owner(QStringLiteral("http://photo.56.com/album/zhangsan/?x=1"));
    EXPECT_EQ(cut.ownerName, QStringLiteral("zhangsan"));
    // The list reader is given cut.owner rather than cut.ownerName; the other tests hand it a full
    // index.php?user= address.
    GetSite56AlbumList(cut.owner, host);

    // Untitled entries and entries outside the album list are not albums;
    // page 3 has no next link, so no page 4 is asked.
    ExpectAlbums(QStringLiteral("albums.expected"));
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(Site56ReaderTest, PicturesCarryTheirListPageAsReferer)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    ReadPictures();

    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].url, QStringLiteral("http://img.photo.56.com/p/1.jpg"));
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海边 日出")); // tags gone, ends trimmed
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("毕业照"));    // blank label: the album's name
    EXPECT_EQ(host.pictures[2].url, QString());                     // added all the same
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("没有图"));
    EXPECT_EQ(host.pictures[0].referer, QStringLiteral("Referer: http://photo.56.com/album/?do=Plist&did=1001&page=1"));
    // The page number follows the list page a picture stood on: the first picture is from page 1,
    // the third from page 2.
    EXPECT_EQ(host.pictures[2].referer, QStringLiteral("Referer: http://photo.56.com/album/?do=Plist&did=1001&page=2"));
    ExpectRequests(QStringLiteral("photos.requests"));
}

TEST_F(Site56ReaderTest, StopFlagsEndAtOnce)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // The flag goes up inside AddAlbum with the first album, so the reader must check it before
    // the next entry and before the next page.
    host.stopListAfter = 1;
    GetSite56AlbumList(QStringLiteral("http://photo.56.com/album/index.php?user=zhangsan"), host);
    EXPECT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(RequestsFor(kHost).size(), 1u);

    server->ClearRequests();
    // The new host drops the raised list stop, which would otherwise still be set while pictures
    // are read.
    host = ScriptedHost();
    host.stopPicturesAfter = 1;
    // A value other than the DOWN_STOP default: the reader has to end for this one too.
    host.pictureStopValue = DOWN_END_ALBUM;
    ReadPictures();
    EXPECT_EQ(host.pictures.size(), 1u);
}

TEST(Site56Garbage, ReadersSurviveGarbagePages)
{
    const std::vector<QByteArray> pieces = {"class=\"album_list", "</ul>", "<li",     "chackAlbum('", "src=\"",
                                            "title=\"",           "(",     ")",       "下一页</a>",   "\">下一页</a>",
                                            "class=\"img\"",      "src='", "<label>", "</label>",     "<b>"};
    FeedGarbage(
        Counted::Albums, pieces, 3,
        [](ScriptedHost &host) {
            GetSite56AlbumList(QStringLiteral("http://photo.56.com/album/index.php?user=u"), host);
        },
        [](const ScriptedHost &host, const GarbageRun &run) {
            // An album can come only from a list item, so the number of item markers fed in is the
            // upper bound.
            EXPECT_LE(int(host.albums.size()), MarkersIn(run, "<li"));
            for (const QString &h : run.hosts)
                EXPECT_EQ(h, QStringLiteral("photo.56.com"));
        });
    FeedGarbage(
        Counted::Pictures, pieces, 3,
        [](ScriptedHost &host) {
            // The picture reader is given index 0, so one album has to be there, even a blank one.
            host.albums = {ST_PERLISTRECORD()};
            GetSite56PicList(host, 0);
        },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.pictures.size()), MarkersIn(run, "class=\"img\""));
            // Even from broken pages a picture must carry a referer on the site's own album path,
            // with the header name in front, as in the regular read above.
            for (const AddedPicture &p : host.pictures)
                EXPECT_TRUE(p.referer.startsWith(QStringLiteral("Referer: http://photo.56.com/album/")));
        });
}

} // namespace site56_reader_test
