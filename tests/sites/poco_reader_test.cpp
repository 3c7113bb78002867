// The POCO readers alone, against page fixtures: the user-album form and the
// form for any other POCO page.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/poco.h"

using namespace kestrel;
using namespace kestrel::test;

namespace poco_reader_test {

// Covers two pairs of readers, one for a user's albums and one for other POCO pages, and the cut
// of a typed address that chooses between them. Each test serves fixture routes, runs a reader on
// `host`, and compares the entries it added and the requests it made. Tests that run several cases
// put in a new host, and clear the server's requests where they count them, so that one case does
// not show up in the next. The last test gives the readers random pages and holds their results to
// the number of markers in those pages.
const std::string kUserHost = "my.poco.cn";
const std::string kPhotoHost = "photo.poco.cn";

class PocoReaderTest : public ReaderTest {
protected:
    PocoReaderTest() : ReaderTest("poco") {}

    // Takes the reader as a pointer, so that both picture readers can share it. The album is added
    // and then read as number 0, so the host must not hold an album already. Its name matters too:
    // it becomes the title of pictures that bring none of their own.
    void ReadPictures(void (*reader)(ReaderHost &, int), const QString &listUrl)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("风景");
        album.listUrl = listUrl;
        host.AddAlbum(album);
        reader(host, 0);
    }
};

TEST_F(PocoReaderTest, OwnerCutChoosesTheForm)
{
    // The first two addresses reduce to the user number. The third is kept as an address, but its
    // "p=2" becomes "zel=2", because the page reader adds a "p" of its own to count pages.
    const struct {
        const char *typed, *owner;
        int subKind;
    } cases[] = {
        {"http://my.poco.cn/album/album_index.php?user_id=12345&p=2", "12345", SUB_POCO},
        {"http://my.poco.cn/theme/user_id-12345.shtml", "12345", SUB_POCO},
        {"http://photo.poco.cn/like/index.php?id=7&p=2", "http://photo.poco.cn/like/index.php?id=7&zel=2",
         SUB_POCO_PAGE},
    };
    for (const auto &c : cases) {
        const OwnerCut cut = CutPocoOwner(QString::fromLatin1(c.typed));
        // The typed address is printed on failure to tell the cases apart.
        EXPECT_EQ(cut.owner, QString::fromLatin1(c.owner)) << c.typed;
        EXPECT_EQ(cut.subKind, c.subKind) << c.typed;
    }
}

TEST_F(PocoReaderTest, UserAlbumsPageByPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetPocoAlbumList(QStringLiteral("12345"), host);

    // "pwd" in the album's first quoted value marks a password album; no
    // count is given; an untitled entry is skipped; the owner comes from page 1.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("摄影师 小李"));
    const auto requests = RequestsFor(kUserHost);
    // Stops the test here if a page is missing, since both entries are indexed next.
    ASSERT_EQ(requests.size(), 2u);
    // The parameters follow the path with "&" and no "?", so the target is compared as a whole.
    EXPECT_EQ(requests[0].target, "/album/album_show_all.htx&user_id=12345&p=1");
    EXPECT_EQ(requests[1].target, "/album/album_show_all.htx&user_id=12345&p=2");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(PocoReaderTest, UserAlbumPicturesWithoutTheThumbnailMark)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    ReadPictures(GetPocoPicList,
                 QStringLiteral("http://my.poco.cn/album/album_show_photo_list.php?user_id=12345&set_hash=h2b"));

    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://image17-c.poco.cn/mypoco/1.jpg", "http://image17-c.poco.cn/mypoco/2.png",
                           "http://image17-c.poco.cn/mypoco/3.jpg"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("晨光"));
    // This picture has no title of its own and gets the album's name.
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("风景"));
    const auto requests = RequestsFor(kUserHost);
    ASSERT_EQ(requests.size(), 2u);
    // The hash comes from the album's list address and has to be carried into the reader's own
    // request.
    EXPECT_EQ(requests[0].Query("set_hash"), "h2b");
    EXPECT_EQ(requests[0].Query("do"), "Plist");
    ExpectRequests(QStringLiteral("photos.requests"));
}

TEST_F(PocoReaderTest, OtherPagesListTheirLinkedAlbums)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetPocoPageAlbumList(QStringLiteral("http://photo.poco.cn/like/index.php?id=7&zel=2"), host);

    ExpectAlbums(QStringLiteral("page.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("活动页"));
    const auto requests = RequestsFor(kPhotoHost);
    ASSERT_EQ(requests.size(), 2u);
    // The typed page number travels as "zel" while "p" starts at 1, so the two do not get in each
    // other's way.
    EXPECT_EQ(requests[0].Query("zel"), "2");
    EXPECT_EQ(requests[0].Query("p"), "1");
    ExpectRequests(QStringLiteral("page.requests"));
}

TEST_F(PocoReaderTest, OtherPagePicturesPreferTheOriginals)
{
    // Both cases answer the same address, first with a page that gives the originals and then with
    // one that gives only the shown sizes. The expected folder, "big" or "show", tells which the
    // reader took.
    const struct {
        const char *route; // the page
        QStringList urls;
    } cases[] = {
        {"photo.poco.cn /lastphoto-htx-id-111.shtml original.html gzip",
         {"http://image17-c.poco.cn/big/a.jpg", "http://image17-c.poco.cn/big/b.jpg"}},
        {"photo.poco.cn /lastphoto-htx-id-111.shtml shown.html gzip",
         {"http://image17-c.poco.cn/show/a.jpg", "http://image17-c.poco.cn/show/b.jpg"}},
    };
    for (const auto &c : cases) {
        // Without a new host the second case would read the first one's album as number 0, and
        // without clearing the requests it would be compared with both cases' requests.
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"), QString::fromLatin1(c.route));
        ReadPictures(GetPocoPagePicList, QStringLiteral("http://photo.poco.cn/lastphoto-htx-id-111.shtml"));
        EXPECT_EQ(host.PictureUrls(), c.urls) << c.route;
        for (const AddedPicture &p : host.pictures)
            EXPECT_EQ(p.title, QStringLiteral("风景")) << c.route;
        ExpectRequests(QStringLiteral("page_photo.requests"));
    }
}

TEST_F(PocoReaderTest, FailuresAndStops)
{
    // The first list page breaks off: nothing, no message.
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("my.poco.cn /album/album_show_all.htx* cut"));
    // A list that fails on its first page is silent: the reader reports nothing to the user and
    // leaves the host empty.
    GetPocoAlbumList(QStringLiteral("12345"), host);
    EXPECT_TRUE(host.albums.empty());
    EXPECT_TRUE(host.messages.isEmpty());

    // A stop after the first album or picture asks no further page.
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // The lambdas capture nothing, so they fit a plain function pointer. The flag says whether the
    // case counts pictures or albums.
    const struct {
        const char *name;
        bool pictures;
        void (*read)(ScriptedHost &);
    } stops[] = {
        {"user albums", false, [](ScriptedHost &h) { GetPocoAlbumList(QStringLiteral("12345"), h); }},
        {"user album pictures", true, [](ScriptedHost &h) { GetPocoPicList(h, 0); }},
        {"linked albums", false,
         [](ScriptedHost &h) { GetPocoPageAlbumList(QStringLiteral("http://photo.poco.cn/like/index.php?id=7"), h); }},
    };
    for (const auto &c : stops) {
        host = ScriptedHost();
        server->ClearRequests();
        // A picture reader needs an album to read, so one is added first. The list readers start
        // from an empty host and get the stop on albums instead.
        if (c.pictures) {
            ST_PERLISTRECORD album;
            album.listUrl = QStringLiteral("http://my.poco.cn/album/album_show_photo_list.php?set_hash=h2b");
            host.AddAlbum(album);
            host.stopPicturesAfter = 1;
        } else {
            host.stopListAfter = 1;
        }
        c.read(host);
        // The conditional picks the list that this case fills; one entry means that the stop took
        // effect right after the first.
        EXPECT_EQ(c.pictures ? host.pictures.size() : host.albums.size(), 1u) << c.name;
        // A single request shows that the reader left its page loop and did not merely drop the
        // later entries.
        EXPECT_EQ(RequestsFor("").size(), 1u) << c.name;
    }

    // A page of pictures that breaks off keeps what came before.
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("my.poco.cn /album/album_show_photo_list.php?p=2 cut"));
    host = ScriptedHost();
    ReadPictures(GetPocoPicList, QStringLiteral("http://my.poco.cn/album/album_show_photo_list.php?set_hash=h2b"));
    // The whole album has three pictures on two pages. With page 2 cut off, the two from page 1
    // stay.
    EXPECT_EQ(host.pictures.size(), 2u);

    // The stop after one picture is never reached here, because the address yields no picture.
    host = ScriptedHost();
    host.stopPicturesAfter = 1;
    ReadPictures(GetPocoPagePicList, QStringLiteral("http://photo.poco.cn/none.shtml"));
    EXPECT_TRUE(host.pictures.empty());
}

TEST(PocoGarbage, ReadersSurviveGarbagePages)
{
    // Marker texts from both kinds of page, so that any of the four readers may find a beginning
    // without its end, or the parts in the wrong order.
    const std::vector<QByteArray> pieces = {
        "userName:'", "class=\"img_box\">", "'",       ", '", "pwd", "src=\"",        "title=\"", "title=\"下一页\">",
        "_165.",      "class=\"title\">",   "href=\"", ">",   "</",  "originPhoto:'", "src='"};
    // An album can only begin at its box marker, so a run with 4 of them allows at most 4 albums.
    // The hosts are checked because garbage must not lead this reader to ask another site.
    const auto users = [](const ScriptedHost &host, const GarbageRun &run) {
        EXPECT_LE(int(host.albums.size()), MarkersIn(run, "class=\"img_box\">"));
        for (const QString &h : run.hosts)
            EXPECT_EQ(h, QStringLiteral("my.poco.cn"));
    };
    FeedGarbage(
        Counted::Albums, pieces, 3, [](ScriptedHost &host) { GetPocoAlbumList(QStringLiteral("1"), host); }, users);
    FeedGarbage(
        Counted::Albums, pieces, 3,
        [](ScriptedHost &host) { GetPocoPageAlbumList(QStringLiteral("http://photo.poco.cn/x?a=1"), host); },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.albums.size()), MarkersIn(run, "class=\"title\">"));
        });
    // Wraps a picture reader for FeedGarbage. The albums are replaced, not added to, so that
    // number 0 is this one on each call.
    const auto readPictures = [](void (*reader)(ReaderHost &, int)) {
        return [reader](ScriptedHost &host) {
            ST_PERLISTRECORD album;
            album.listUrl = QStringLiteral("http://my.poco.cn/album/album_show_photo_list.php?set_hash=h");
            host.albums = {album};
            reader(host, 0);
        };
    };
    FeedGarbage(Counted::Pictures, pieces, 3, readPictures(GetPocoPicList),
                [](const ScriptedHost &host, const GarbageRun &run) {
                    EXPECT_LE(int(host.pictures.size()), MarkersIn(run, "class=\"img_box\">"));
                });
    FeedGarbage(Counted::Pictures, pieces, 1, readPictures(GetPocoPagePicList),
                [](const ScriptedHost &host, const GarbageRun &run) {
                    // The larger count and not the sum, since the reader takes the originals or
                    // the shown pictures, not both: 4 of one marker and 7 of the other allow 7
                    // pictures, not 11.
                    EXPECT_LE(int(host.pictures.size()),
                              std::max(MarkersIn(run, "originPhoto:'"), MarkersIn(run, "src='")));
                });
}

} // namespace poco_reader_test
