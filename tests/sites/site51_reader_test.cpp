// The 51 readers alone, against page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/site51.h"
#include "web/cookie_jar.h"

#include <memory>

using namespace kestrel;
using namespace kestrel::test;

namespace site51_reader_test {

const std::string kHost = "home.51.com";

// A host whose site names files by serial number or address, not by title.
class NumberedNamesHost : public ScriptedHost {
public:
    // With false the reader leaves a shortened title as it is; with the base class's answer it
    // fetches the picture's photo page for the whole title.
    bool NamesFromDescriptions() const override { return false; }
};

class Site51ReaderTest : public ReaderTest {
protected:
    Site51ReaderTest() : ReaderTest("site51") {}

    // Takes the host as a parameter so that a NumberedNamesHost can be read too. The gid travels
    // in listUrl, and the owner id has to be set before the read. The host must hold no album yet,
    // because the reader is always given index 0.
    void ReadPictures(ScriptedHost &on, const QString &gid, int access)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("旅行");
        album.listUrl = gid;
        album.access = access;
        on.AddAlbum(album);
        on.ownerId = QStringLiteral("zhangsan");
        GetSite51PicList(on, 0);
    }

    // Counts by path prefix: rfind with position 0 can match only at the start, so the comparison
    // adds 1 for a path under /zhangsan/photo/view/ and 0 for any other. The prefix holds the
    // owner id that ReadPictures sets.
    size_t PhotoPagesAsked() const
    {
        size_t n = 0;
        for (const StandInRequest &r : RequestsFor(kHost))
            n += r.path.rfind("/zhangsan/photo/view/", 0) == 0;
        return n;
    }
};

TEST_F(Site51ReaderTest, AlbumListInOneRequest)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    const OwnerCut cut = CutSite51Owner(QStringLiteral("http://photo.51.com/zhangsan/photo"));
    EXPECT_EQ(cut.owner, QStringLiteral("zhangsan"));
    GetSite51AlbumList(cut.owner, host);

    // Names decoded; "hide" 2 is a password album, "20" is not; the
    // nameless album is skipped.
    ExpectAlbums(QStringLiteral("albums.expected"));
    EXPECT_EQ(host.ownerId, QStringLiteral("zhangsan"));
    const auto requests = RequestsFor(kHost);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/?u=zhangsan&c=photo&a=getdata&gid=0&total=0");
    ExpectRequests(QStringLiteral("albums.requests"));
}

TEST_F(Site51ReaderTest, PicturesAndTheirWholeTitles)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    ReadPictures(host, QStringLiteral("11"), 0);

    EXPECT_EQ(host.PictureUrls(), QStringList({"http://img.51.com/p/501.jpg", "http://img.51.com/p/502.jpg",
                                               "http://img.51.com/p/503.jpg"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("海边"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("长长的标题全文")); // "长长的.." from its photo page
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("旅行"));           // no title: the album's name
    EXPECT_EQ(PhotoPagesAsked(), 1u);
    EXPECT_EQ(RequestsFor(kHost).size(), 3u); // pages 1 and 2, one photo page
    ExpectRequests(QStringLiteral("photos.requests"));

    // With numbered file names the shortened title stays and no photo page
    // is asked.
    server->ClearRequests();
    // A second host starts without pictures, so the three counted below come from this read alone.
    NumberedNamesHost numbered;
    ReadPictures(numbered, QStringLiteral("11"), 0);
    ASSERT_EQ(numbered.pictures.size(), 3u);
    EXPECT_EQ(numbered.pictures[1].title, QStringLiteral("长长的.."));
    EXPECT_EQ(PhotoPagesAsked(), 0u);
}

TEST_F(Site51ReaderTest, PasswordAlbums)
{
    // The last row reads the same album 12 without the password mark: the reader must put no
    // question, so the scripted Yes stays unused, and must end with no pictures.
    const struct {
        const char *name;
        const char *gid;
        int access;
        QList<int> answers;
        size_t pictures;
        int questions;
    } cases[] = {
        {"declined", "12", ACCESS_PASSWORD, {ANSWER_NO}, 0, 1},
        {"page opened", "12", ACCESS_PASSWORD, {ANSWER_YES}, 3, 1},
        {"locked answer for an album not marked", "12", 0, {ANSWER_YES}, 0, 0},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        host.answers = c.answers;
        // Plays the user who enters the password: SendLogin calls this before it returns, so the
        // cookie is set by the time the reader goes on.
        host.onLogin = [](const QString &) { SetCookie(QStringLiteral("home.51.com"), "grouppass", "1"); };
        // The cookie jar is reached through one shared instance, so without this the grouppass
        // cookie of the second row could still be there in the third, where no pictures are
        // expected.
        CookieJar::Instance().Clear();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        ReadPictures(host, QString::fromLatin1(c.gid), c.access);
        EXPECT_EQ(host.pictures.size(), c.pictures) << c.name;
        EXPECT_EQ(host.messages.size(), c.questions) << c.name;
        if (c.questions) {
            EXPECT_EQ(host.messages[0].text, QStringLiteral("加密相册,是否输入密码")) << c.name;
            EXPECT_EQ(host.messages[0].title, QStringLiteral("提示")) << c.name;
            EXPECT_EQ(host.messages[0].buttons, BOX_YESNO) << c.name;
        }
        if (!host.logins.isEmpty()) {
            EXPECT_EQ(host.logins[0], QStringLiteral("http://home.51.com/zhangsan/photo/group/12")) << c.name;
        }
    }
}

TEST_F(Site51ReaderTest, FailuresAndStops)
{
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("home.51.com / cut"));
    GetSite51AlbumList(QStringLiteral("zhangsan"), host);
    EXPECT_TRUE(host.albums.empty());
    EXPECT_EQ(host.ownerId, QStringLiteral("zhangsan")); // stored before the fetch
    // The failed list read added no album, so ReadPictures still gets its album at index 0 on this
    // used host.
    ReadPictures(host, QStringLiteral("11"), 0);
    EXPECT_TRUE(host.pictures.empty());

    ServeRoutesFile(QStringLiteral("pages.routes"));
    host = ScriptedHost();
    host.stopListAfter = 1;
    GetSite51AlbumList(QStringLiteral("zhangsan"), host);
    EXPECT_EQ(host.albums.size(), 1u);
    // The list read left its stop flag raised; a new host clears it along with the old album.
    host = ScriptedHost();
    host.stopPicturesAfter = 2;
    server->ClearRequests();
    ReadPictures(host, QStringLiteral("11"), 0);
    EXPECT_EQ(host.pictures.size(), 2u);
    // Stopping at two pictures must leave page 2 unasked; without a stop this album takes both
    // pages and gives three pictures.
    for (const StandInRequest &r : RequestsFor(kHost))
        EXPECT_NE(r.Query("page"), "2");
}

TEST(Site51Garbage, ReadersSurviveGarbagePages)
{
    const std::vector<QByteArray> pieces = {
        "}]",         "\"id\":\"",     "name\":\"", "hide\":\"",    "2",
        "count\":\"", "putpass\":\"1", "\"rows\":", "\"title\":\"", "big\":\"",
        "url\":\"",   "\\/",           "\\u4e00",   "..",           "\"photo_view_title\">",
        "@x.example"};
    FeedGarbage(
        Counted::Albums, pieces, 1, [](ScriptedHost &host) { GetSite51AlbumList(QStringLiteral("u"), host); },
        [](const ScriptedHost &host, const GarbageRun &run) {
            // An album needs an id marker, so there may not be more albums than markers fed in.
            // Fewer is fine, since a nameless entry is skipped.
            EXPECT_LE(int(host.albums.size()), MarkersIn(run, "\"id\":\""));
        });
    FeedGarbage(
        Counted::Pictures, pieces, 6,
        [](ScriptedHost &host) {
            ST_PERLISTRECORD album;
            album.listUrl = QStringLiteral("1");
            album.access = ACCESS_PASSWORD;
            // Setting the vector directly replaces whatever it held and bypasses AddAlbum, so this
            // album is at index 0.
            host.albums = {album};
            host.ownerId = QStringLiteral("u");
            GetSite51PicList(host, 0);
        },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.pictures.size()), MarkersIn(run, "\"id\":\""));
            // Garbage must not change the host asked. If page text such as @x.example were pasted
            // right behind the host name, home.51.com would turn into user info and x.example into
            // the host.
            for (const QString &h : run.hosts)
                EXPECT_EQ(h, QStringLiteral("home.51.com"));
        });
}

} // namespace site51_reader_test
