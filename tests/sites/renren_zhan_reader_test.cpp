// The Renren zhan readers alone, against page fixtures.
#include "garbage_pages.h"
#include "qt_printers.h"
#include "reader_fixture.h"

#include "sites/renren_zhan.h"

using namespace kestrel;
using namespace kestrel::test;

namespace renren_zhan_reader_test {

// Runs the Renren zhan readers against served fixture pages. The list reader turns each post into
// an album, going through the archive month by month or, when the address carries a tagId, through
// that tag's pages alone. The picture reader then opens such an album by its gid address and takes
// one picture from the post. Tests check the host's contents together with the server's request
// log, so loops over cases renew the first and clear the second.
const std::string kZhan = "zhan.renren.com";

class RenrenZhanReaderTest : public ReaderTest {
protected:
    RenrenZhanReaderTest() : ReaderTest("renren_zhan") {}
};

TEST_F(RenrenZhanReaderTest, ListsPostsMonthByMonth)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    GetRenrenZhanAlbumList(QStringLiteral("http://zhan.renren.com/photoclub?from=nav"), host);

    ASSERT_EQ(host.albums.size(), 3u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("湖边"));
    // The post's address is built from the site's address and the gid; the "from=nav" query that
    // the reader was given does not survive into it.
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://zhan.renren.com/photoclub?gid=111&ajax=true"));
    EXPECT_EQ(host.albums[0].picCount, -1);
    EXPECT_EQ(host.albums[0].cover, QString());
    EXPECT_EQ(host.albums[1].name, QStringLiteral("夜景"));
    EXPECT_EQ(host.albums[2].listUrl, QStringLiteral("http://zhan.renren.com/photoclub?gid=113&ajax=true"));
    EXPECT_EQ(host.ownerName, QStringLiteral("摄影俱乐部"));
    EXPECT_EQ(host.ownerId, QStringLiteral("9876"));
    EXPECT_EQ(host.subFolderName, QString());

    // June pages 0 and 1, May page 0 (broken: on to April), April pages 0
    // and 1; the month outside the time control is never asked.
    QStringList asked;
    // The site page and the archive page are requested from the same host, so only the by-time
    // requests are kept, each written as month/page.
    for (const StandInRequest &r : RequestsFor(kZhan)) {
        if (r.path == "/archive/archiveByTime")
            asked.append(QString::fromStdString(r.Query("month") + "/" + r.Query("page")));
    }
    // Pages count from 0. The broken May page appears once and costs only its own month: the read
    // goes on to April instead of ending.
    EXPECT_EQ(asked, QStringList({"201306/0", "201306/1", "201305/0", "201304/0", "201304/1"}));
    ExpectRequests(QStringLiteral("site.requests"));
}

TEST_F(RenrenZhanReaderTest, ATagIsReadOnItsOwnIntoASubFolder)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    GetRenrenZhanAlbumList(QStringLiteral("http://zhan.renren.com/photoclub?tagId=55&from=tag"), host);

    ASSERT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("雪山"));
    // The tag's name becomes the sub folder and its id the current album; a read of the whole site
    // leaves the sub folder empty.
    EXPECT_EQ(host.subFolderName, QStringLiteral("风光"));
    EXPECT_EQ(host.currentAlbum, QStringLiteral("55"));
    const auto asked = RequestsFor(kZhan);
    ASSERT_EQ(asked.size(), 3u); // the site, tag pages 0 and 1; no archive
    EXPECT_EQ(asked[1].path, "/archive/archiveByTag");
    // The id is not in the address passed in, which is why the site page has to be read before the
    // first tag page.
    EXPECT_EQ(asked[1].Query("site_id"), "9876");
}

// A stop during a month's first page ends the whole read: no later page,
// no later month.
TEST_F(RenrenZhanReaderTest, StopsWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    const struct {
        const char *owner;
        std::vector<std::string> asked;
    } cases[] = {
        {"http://zhan.renren.com/photoclub?from=nav", {"/photoclub", "/archive", "/archive/archiveByTime"}},
        {"http://zhan.renren.com/photoclub?tagId=55", {"/photoclub", "/archive/archiveByTag"}},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        server->ClearRequests();
        // One post is enough to stop, so each case expects the requests up to its first page of
        // posts and nothing after.
        host.stopListAfter = 1;
        GetRenrenZhanAlbumList(QString::fromLatin1(c.owner), host);
        EXPECT_EQ(host.albums.size(), 1u) << c.owner;
        std::vector<std::string> asked;
        for (const StandInRequest &r : RequestsFor(kZhan))
            asked.push_back(r.path);
        EXPECT_EQ(asked, c.asked) << c.owner;
    }
}

TEST_F(RenrenZhanReaderTest, TakesThePostsFirstPicture)
{
    const struct {
        const char *page;
        const char *picture;
    } cases[] = {
        {"post_photo.html", "http://fmn.rrimg.com/z1.jpg"}, // data-src wins over src
        {"post_img.html", "http://fmn.rrimg.com/z2.jpg"},   // no photo box: the first image
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        // Both cases are compared with the same request file at the end of the loop, so the log
        // may hold only the current case's requests.
        server->ClearRequests();
        // A post's address has the same path as the site and differs only in its query, so the
        // extra route puts the case's post page at /photoclub.
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("zhan.renren.com /photoclub %1 gzip").arg(QString::fromLatin1(c.page)));
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("湖边");
        album.listUrl = QStringLiteral("http://zhan.renren.com/photoclub?gid=111&ajax=true");
        host.AddAlbum(album);
        GetRenrenZhanPicList(host, 0);
        ASSERT_EQ(host.pictures.size(), 1u) << c.page;
        EXPECT_EQ(host.pictures[0].url, QString::fromLatin1(c.picture));
        // The title comes from the album's name, set above, and the referer below is the post's
        // own address, query included.
        EXPECT_EQ(host.pictures[0].title, QStringLiteral("湖边"));
        EXPECT_EQ(host.pictures[0].referer,
                  QStringLiteral("Referer: http://zhan.renren.com/photoclub?gid=111&ajax=true"));
        ExpectRequests(QStringLiteral("post.requests"));
    }
}

// Some markers carry backslashes because they stand for HTML inside a JSON string, where quotes,
// and here slashes too, are escaped. The tagId in the first address steers the list reader to its
// tag path.
TEST(RenrenZhanGarbage, ReadersEndQuietly)
{
    FeedGarbageToPair({"site_id=", "name:'", "class=\"time_control", "</section>", "mark=\"", "<div id=\\\"", "\\\"",
                       "class=\\\"title\\\">", "<\\/", "class=\"photo\">", "<img", "data-src=\"", "src=\"",
                       "class=\"s\"", "</li>"},
                      GetRenrenZhanAlbumList, GetRenrenZhanPicList, QStringLiteral("http://zhan.renren.com/a?tagId=1"),
                      QStringLiteral("http://zhan.renren.com/a?gid=1&ajax=true"));
}

} // namespace renren_zhan_reader_test
