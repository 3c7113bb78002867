// The Qzone readers alone, against page fixtures.
#include "reader_fixture.h"

#include "sites/qzone.h"
#include "sites/site_hosts.h"
#include "web/text_misc.h"

using namespace kestrel;
using namespace kestrel::test;

namespace qzone_reader_test {

// Checks the older Qzone readers, which ask one host for the album list, another for an album's
// photos and a third for the album view. The list reader learns the hosts from a route request and
// leaves the photo and view hosts in `host`, where the picture reader looks for them. The tests
// follow that path, and then the ways it can break: refusals, failed requests, password albums and
// stops. Table tests start each case with a new host and give it its answers before the reader
// runs.
const std::string kListHost = "xalist.photo.qq.com";
const std::string kPhotoHost = "xaplist.photo.qq.com";
const std::string kViewHost = "xaview.photo.qq.com";

class QzoneReaderTest : public ReaderTest {
protected:
    QzoneReaderTest() : ReaderTest("qzone") {}

    // The picture reader on one album, as the list reader left the fields.
    void ReadPictures(const QString &albumId, int access)
    {
        // The access flag matters as much as the address, because it decides which host the
        // picture reader asks first.
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("相册");
        album.listUrl = QStringLiteral("hostUin=12345&albumid=") + albumId;
        album.access = access;
        host.AddAlbum(album);
        host.inputText = QStringLiteral("12345");
        // These two fields carry host names here, not an owner or an album: the first is asked for
        // the photo list, the second for the album view. The album list test checks that the list
        // reader leaves the same values.
        host.ownerId = QString::fromStdString(kPhotoHost);
        host.currentAlbum = QString::fromStdString(kViewHost);
        GetQzonePicList(host, 0);
    }
};

TEST_F(QzoneReaderTest, ListsAlbumsFromTheRoutedHosts)
{
    SetCookie(QStringLiteral(".qq.com"), "pt2gguin", "o0012345");
    SetCookie(QStringLiteral(".qq.com"), "skey", "@abc");
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetQzoneAlbumList(QStringLiteral("12345"), host);

    // Nameless albums are skipped; "35" is private, not encrypted; no field
    // carries over from one album to the next.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerId, QStringLiteral("xaplist.photo.qq.com"));
    EXPECT_EQ(host.currentAlbum, QStringLiteral("xaview.photo.qq.com"));
    EXPECT_TRUE(host.messages.isEmpty());
    const auto lists = RequestsFor(kListHost);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].Query("hostUin"), "12345");
    // The token is the hash of the "skey" cookie set above, so the cookies have to be there before
    // the list is read.
    EXPECT_EQ(lists[0].Query("g_tk"), std::to_string(HashText33(u"@abc")));
    EXPECT_EQ(lists[0].Header("Referer"), "http://user.qzone.qq.com/12345");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(QzoneReaderTest, AccessFlagsFromPriv)
{
    // When several digits occur, 3 wins over 4 and 4 over 5, whatever their order: "35" and "53"
    // are both private and "45" is for friends.
    const struct {
        const char *priv;
        int access;
    } cases[] = {{"1", 0},
                 {"3", ACCESS_PRIVATE},
                 {"4", ACCESS_FRIENDS},
                 {"6", ACCESS_FRIENDS},
                 {"5", ACCESS_PASSWORD},
                 {"35", ACCESS_PRIVATE},
                 {"53", ACCESS_PRIVATE},
                 {"45", ACCESS_FRIENDS},
                 {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(QzoneAccessFromPriv(QString::fromLatin1(c.priv)), c.access) << c.priv;
}

TEST_F(QzoneReaderTest, StopsListingWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // One album is let through and the next is refused, though the page lists more.
    host.stopListAfter = 1;
    GetQzoneAlbumList(QStringLiteral("12345"), host);
    EXPECT_EQ(host.albums.size(), 1u);
}

TEST_F(QzoneReaderTest, RefusalsAndFailures)
{
    // Only a refusal asks the user something, and only Yes opens the login page. A failed route
    // request is reported, while a failed list stays silent.
    const struct {
        const char *name;
        const char *routes; // over the owner's pages
        QList<int> answers;
        QStringList messages;
        QStringList logins;
    } cases[] = {
        {"too often",
         "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 too_often.jsonp",
         {},
         {QStringLiteral("请稍后再试，您的操作过于频繁")},
         {}},
        {"refused, No",
         "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 refused.jsonp",
         {ANSWER_NO},
         {QStringLiteral("加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)")},
         {}},
        {"refused, Yes",
         "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 refused.jsonp",
         {ANSWER_YES},
         {QStringLiteral("加密或非公开空间，是否进行身份验证?\n(验证成功后请重新获取相册列表)")},
         {QStringLiteral("http://user.qzone.qq.com/12345")}},
        {"route fails", "route.store.qq.com /GetRoute cut", {}, {QStringLiteral("QQ空间相册错误1")}, {}},
        {"list fails", "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 cut", {}, {}, {}},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        // The answers go into the new host before the read, as the reader asks its question in the
        // middle of it.
        host.answers = c.answers;
        // The case's route is laid over the fixture file, so the requests before the broken one
        // still get their normal answers.
        ServeRoutesFile(QStringLiteral("pages.routes"), QString::fromLatin1(c.routes));
        GetQzoneAlbumList(QStringLiteral("12345"), host);
        EXPECT_TRUE(host.albums.empty()) << c.name;
        EXPECT_EQ(host.MessageTexts(), c.messages) << c.name;
        EXPECT_EQ(host.logins, c.logins) << c.name;
    }
}

TEST_F(QzoneReaderTest, OpenAlbumWithoutPicturesIsAskedFromTheAlbumView)
{
    SetCookie(QStringLiteral(".qq.com"), "pt2gguin", "o0012345");
    SetCookie(QStringLiteral(".qq.com"), "uin", "o0012345");
    // The photo host answers properly but lists no pictures. For an open album that sends the
    // reader on to the album view, which here has three.
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("xaplist.photo.qq.com /fcgi-bin/fcg_list_photo_v2 no_photos.jsonp gzip"));

    ReadPictures(QStringLiteral("A1"), 0);

    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].url, QStringLiteral("http://b.photo.qq.com/a1/1.jpg"));
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海边"));
    EXPECT_EQ(host.pictures[2].url, QString()); // an entry without address still counts
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("无址"));
    // One request to each host: the empty photo list is not asked again before the change to the
    // view.
    ASSERT_EQ(RequestsFor(kPhotoHost).size(), 1u);
    const auto views = RequestsFor(kViewHost);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].Query("albumId"), "A1");
    // Only the letter goes and both zeros stay, so "o0012345" is sent as "0012345".
    EXPECT_EQ(views[0].Query("uin"), "0012345"); // every "o" goes
    ExpectRequests(QStringLiteral("photos.requests"));
}

TEST_F(QzoneReaderTest, PictureListCases)
{
    // Each row gives the access flag, the answers of the two hosts and the number of requests each
    // should get. An open album asks the photo list first and the view only if that is empty; the
    // others go straight to the view. Opening the password page makes the reader ask the view a
    // second time, hence 2 requests and 1 login.
    const struct {
        const char *name;
        int access;
        const char *photoList; // answer of the photo list (a page file or "status:404")
        const char *view;      // answer of the album view
        QList<int> answers;
        size_t pictures;
        size_t photoAsks, viewAsks;
        int logins;
    } cases[] = {
        {"open album", 0, "photos.jsonp", "locked.jsonp", {}, 3, 1, 0, 0},
        {"open album, neither answer lists pictures", 0, "no_photos.jsonp", "no_photos.jsonp", {}, 0, 1, 1, 0},
        {"private album goes to the view at once", ACCESS_PRIVATE, "photos.jsonp", "photos.jsonp", {}, 3, 0, 1, 0},
        {"encrypted, password declined", ACCESS_PASSWORD, "status:404", "locked.jsonp", {ANSWER_NO}, 0, 0, 1, 0},
        {"encrypted, password page opened", ACCESS_PASSWORD, "status:404", "locked.jsonp", {ANSWER_YES}, 0, 0, 2, 1},
        {"private album refused: no question", ACCESS_PRIVATE, "status:404", "locked.jsonp", {ANSWER_YES}, 0, 0, 1, 0},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        host.answers = c.answers;
        // The requests are counted per case, so those of the case before must go.
        server->ClearRequests();
        // Both answers are filled in by one call to arg, so text from the first cannot be taken
        // for the place of the second.
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("xaplist.photo.qq.com /fcgi-bin/fcg_list_photo_v2 %1 gzip\n"
                                       "xaview.photo.qq.com /cgi-bin/common/cgi_view_album_v2 %2 gzip")
                            .arg(QString::fromLatin1(c.photoList), QString::fromLatin1(c.view)));
        ReadPictures(QStringLiteral("A2"), c.access);
        EXPECT_EQ(host.pictures.size(), c.pictures) << c.name;
        EXPECT_EQ(RequestsFor(kPhotoHost).size(), c.photoAsks) << c.name;
        EXPECT_EQ(RequestsFor(kViewHost).size(), c.viewAsks) << c.name;
        EXPECT_EQ(host.logins.size(), size_t(c.logins)) << c.name;
        // The address is looked at only where a login is expected; in the other cases the list has
        // no entry to index.
        if (c.logins) {
            EXPECT_EQ(host.logins[0], QStringLiteral("http://user.qzone.qq.com/12345/photo/A2")) << c.name;
        }
    }
}

TEST_F(QzoneReaderTest, StopsAddingPicturesWhenTheDownloadStopsOrTheAlbumEnds)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // The reader must end the album for both values, whether the user stops the whole download or
    // only this album.
    for (int stop : {int(DOWN_STOP), int(DOWN_END_ALBUM)}) {
        host = ScriptedHost();
        host.stopPicturesAfter = 1;
        host.pictureStopValue = stop;
        ReadPictures(QStringLiteral("A1"), 0);
        EXPECT_EQ(host.pictures.size(), 1u) << stop;
    }
}

} // namespace qzone_reader_test
