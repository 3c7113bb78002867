// The Yupoo readers alone, against page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/yupoo.h"

#include <QFile>

using namespace kestrel;
using namespace kestrel::test;

namespace yupoo_reader_test {

// The server records a request's host without its port, so this bare name is what RequestsFor() is
// asked for.
const std::string kHost = "www.yupoo.com";
// The full set address, already in the form CutYupooOwner gives, so the tests can hand it straight
// to GetYupooAlbumList.
const QString kSets = QStringLiteral("http://www.yupoo.com/photos/lily/albums/");
const QString kAlbum = QStringLiteral("http://www.yupoo.com/photos/lily/albums/1001/");

class YupooReaderTest : public ReaderTest {
protected:
    YupooReaderTest() : ReaderTest("yupoo") {}

    // Reads the album at index 0, so `host` must hold no albums before the call; tests that read
    // more than once assign a fresh ScriptedHost first. The album's name matters as well:
    // PicturesComeFromTheirZoomPages expects it as the title of the third picture.
    void ReadPictures(const QString &listUrl, int access = 0)
    {
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("春游");
        album.listUrl = listUrl;
        album.access = access;
        host.AddAlbum(album);
        GetYupooPicList(host, 0);
    }
};

TEST_F(YupooReaderTest, OwnerAddressForms)
{
    const struct {
        const char *typed, *owner;
    } cases[] = {
        {"http://lily.v.yupoo.com/", "http://x.yupoo.com/photos/lily/albums/"},
        {"http://www.yupoo.com/photos/lily/collections/page3/", "http://www.yupoo.com/photos/lily/albums/"},
        {"http://x.yupoo.com/photos/lily/albums/1001/", "http://x.yupoo.com/photos/lily/albums/1001/"},
        {"http://lily.yupoo.com/", "http://www.yupoo.com/photos/lily/albums/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutYupooOwner(QString::fromLatin1(c.typed)).owner, QString::fromLatin1(c.owner)) << c.typed;
}

TEST_F(YupooReaderTest, AlbumSetsUntilTheLastPageMark)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetYupooAlbumList(kSets, host);

    // Page 1 has only "SetCase" blocks, so page 2 is split there too (its
    // "set-case" block is no album); the footer of page 1 is never read;
    // page 2 is marked as the last one.
    ExpectAlbums(QStringLiteral("sets.expected"));
    EXPECT_EQ(host.ownerName, QStringLiteral("lily"));
    const auto requests = RequestsFor(kHost);
    // ASSERT rather than EXPECT, because requests[1] is read next and a shorter vector would be
    // indexed past its end.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/photos/lily/albums/page2/");
    // The Referer of a list page is its own address, not that of the page before it.
    EXPECT_EQ(requests[1].Header("Referer"), "http://www.yupoo.com/photos/lily/albums/page2/");
    ExpectRequests(QStringLiteral("sets.requests"));
}

TEST_F(YupooReaderTest, RelativeLinksTakeTheHostOfTheOwnerAddress)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // Same path as kSets on another host: the routes give that host a page of its own, and the
    // album link found there must come back with x.yupoo.com in front.
    GetYupooAlbumList(QStringLiteral("http://x.yupoo.com/photos/lily/albums/"), host);
    // This page 1 has a "set-case" block, so only that block is an album.
    ASSERT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("另一种"));
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://x.yupoo.com/photos/lily/albums/1009/"));
}

TEST_F(YupooReaderTest, OneAlbumAddressGivesThatAlbum)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    // The query is added to show that it reaches neither the request nor the stored list address,
    // both of which are checked below.
    GetYupooAlbumList(kAlbum + QStringLiteral("?from=home"), host);

    ASSERT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("春游"));
    EXPECT_EQ(host.albums[0].listUrl, kAlbum); // without the query
    EXPECT_EQ(host.albums[0].picCount, 24);
    EXPECT_EQ(host.albums[0].access, 0);
    EXPECT_EQ(host.ownerName, QStringLiteral("lily")); // "春游-又拍网_lily": after "-", then after "_"
    ASSERT_EQ(RequestsFor(kHost).size(), 1u);
    // `target` would still show a query if one had been sent; `path` would hide it.
    EXPECT_EQ(RequestsFor(kHost)[0].target, "/photos/lily/albums/1001/");
}

TEST_F(YupooReaderTest, PicturesComeFromTheirZoomPages)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    ReadPictures(kAlbum);

    EXPECT_EQ(host.ownerId, QStringLiteral("http://www.yupoo.com/photos/lily/"));
    // 3001 from its zoom page; 3002 and 3003 fall back to the list image;
    // 3004 has no address at all and is left out.
    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://pic.yupoo.com/lily/3001/original.jpg", "http://pic.yupoo.com/lily/3002/medium.jpg",
                           "http://pic.yupoo.com/lily/3003/medium.jpg"}));
    ASSERT_EQ(host.pictures.size(), 3u);
    EXPECT_EQ(host.pictures[0].title, QStringLiteral("桃花"));
    EXPECT_EQ(host.pictures[1].title, QStringLiteral("柳树"));
    EXPECT_EQ(host.pictures[2].title, QStringLiteral("春游"));
    bool zoomAsked = false;
    for (const StandInRequest &r : RequestsFor(kHost)) {
        if (r.path == "/photos/lily/3001/zoom/original/") {
            zoomAsked = true;
            EXPECT_EQ(r.Header("Referer"), "http://www.yupoo.com/photos/lily/3001/zoom/original/");
        }
        if (r.path == "/photos/lily/albums/1001/page1/") {
            EXPECT_EQ(r.Query("style"), "detail");
        }
    }
    EXPECT_TRUE(zoomAsked);
    ExpectRequests(QStringLiteral("photos.requests"));
}

TEST_F(YupooReaderTest, PasswordAlbumsAndRefusedOriginals)
{
    const struct {
        const char *name;
        int access;
        bool locked; // page 1 answers the password form until asked again
        QList<int> answers;
        const char *zoom; // answer of every zoom page
        size_t pictures;
        int questions, logins;
        QStringList messages;
    } cases[] = {
        {"password album, declined", ACCESS_PASSWORD, true, {ANSWER_NO}, "zoom_3001.html", 0, 1, 0, {}},
        {"password album, page opened", ACCESS_PASSWORD, true, {ANSWER_YES}, "zoom_3001.html", 4, 1, 1, {}},
        {"open album never asks", 0, true, {ANSWER_YES}, "zoom_3001.html", 0, 0, 0, {}},
        {"password album without the form", ACCESS_PASSWORD, false, {ANSWER_YES}, "zoom_3001.html", 4, 0, 0, {}},
        {"original refused",
         0,
         false,
         {},
         "zoom_refused.html",
         0,
         0,
         0,
         {QStringLiteral("请先在登录菜单里登录你的又拍帐号,登录时勾上下次自动登录")}},
    };
    for (const auto &c : cases) {
        server->ClearRequests();
        host = ScriptedHost();
        host.answers = c.answers;
        // Every zoom page answers alike; album 1002 is one page of photos.
        QString routes = QStringLiteral("www.yupoo.com /photos/lily/* %1 gzip\n"
                                        "www.yupoo.com /photos/lily/albums/1002/page1/ photos_1.html gzip\n"
                                        "www.yupoo.com /photos/lily/albums/1002/page2/ photos_end.html gzip\n")
                             .arg(QString::fromLatin1(c.zoom));
        if (c.locked)
            routes += QStringLiteral("www.yupoo.com /photos/lily/albums/1002/page1/ locked.html gzip first=1\n");
        ServeRoutes(routes);

        ReadPictures(QStringLiteral("http://www.yupoo.com/photos/lily/albums/1002/"), c.access);

        EXPECT_EQ(host.pictures.size(), c.pictures) << c.name;
        int questions = 0;
        for (const AskedMessage &m : host.messages) {
            if (m.buttons == BOX_YESNO) {
                ++questions;
                EXPECT_EQ(m.text, QStringLiteral("加密相册,是否输入密码")) << c.name;
                EXPECT_EQ(m.title, QStringLiteral("提示")) << c.name;
            }
        }
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(host.logins.size(), qsizetype(c.logins)) << c.name;
        if (c.logins) {
            EXPECT_EQ(host.logins[0],
                      QStringLiteral("http://www.yupoo.com/photos/lily/albums/1002/page1/?style=detail"));
        }
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(host.MessageTexts(), c.messages) << c.name;
        }
    }
}

// Through a feed, to see what every request asks of the client (tries,
// minimum length, markers) and to let a zoom page fail without the pauses
// between tries.
TEST_F(YupooReaderTest, PatientRequestsAndAFailedZoomPage)
{
    std::vector<URLRequest> requests;
    const QByteArray photos = Fixture(QStringLiteral("photos_1.html"));
    const QByteArray sets = Fixture(QStringLiteral("sets_2.html"));
    const QByteArray zoom = Fixture(QStringLiteral("zoom_3001.html"));
    ScopedPageFeed feed([&](const URLRequest &request, CURLSource &answer) {
        requests.push_back(request);
        if (request.url.contains(QLatin1String("/albums/page1/")))
            answer.body = sets;
        else if (request.url.contains(QLatin1String("/1001/page1/")))
            answer.body = photos;
        else if (request.url.contains(QLatin1String("/3001/zoom/")))
            answer.body = zoom;
        else
            return false; // every other zoom page and page 2 fail
        return true;
    });

    GetYupooAlbumList(kSets, host);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].tries, 4);
    EXPECT_EQ(requests[0].retryPauseSec, 4);
    EXPECT_EQ(requests[0].minLength, 100u);
    EXPECT_EQ(requests[0].waitTimeoutMs, 20000u);
    EXPECT_EQ(requests[0].endMarker, QByteArray("id=\"footer\">"));

    requests.clear();
    host = ScriptedHost();
    ReadPictures(kAlbum);
    EXPECT_EQ(host.PictureUrls(),
              QStringList({"http://pic.yupoo.com/lily/3001/original.jpg", "http://pic.yupoo.com/lily/3002/medium.jpg",
                           "http://pic.yupoo.com/lily/3003/medium.jpg"}));
    ASSERT_FALSE(requests.empty());
    for (const URLRequest &r : requests) {
        EXPECT_EQ(r.tries, 4);
        EXPECT_EQ(r.minLength, 100u);
        EXPECT_EQ(r.waitTimeoutMs, 15000u);
        EXPECT_TRUE(r.endMarker.isEmpty());
    }
}

TEST_F(YupooReaderTest, StopFlagsEndAtOnce)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopListAfter = 1;
    GetYupooAlbumList(kSets, host);
    EXPECT_EQ(host.albums.size(), 1u);
    // Page 1 alone was read, although the full run over these routes goes on to page 2.
    EXPECT_EQ(RequestsFor(kHost).size(), 1u);

    // The first picture ends the album: no further zoom page, no page 2.
    server->ClearRequests();
    host = ScriptedHost();
    host.stopPicturesAfter = 1;
    ReadPictures(kAlbum);
    EXPECT_EQ(host.pictures.size(), 1u);
    const auto asked = RequestsFor(kHost);
    // One request for the page of photos and one for the zoom page of its first picture.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].path, "/photos/lily/3001/zoom/original/");
}

TEST(YupooGarbage, ReadersSurviveGarbagePages)
{
    const std::vector<QByteArray> pieces = {"<title>",
                                            "的相册",
                                            "-",
                                            "_",
                                            "class=\"set-case\">",
                                            "class=\"SetCase",
                                            "href=\"",
                                            "src_data=\"",
                                            "src=\"",
                                            "alt=\"",
                                            "<b>",
                                            "</b>",
                                            "<strong>",
                                            "nextprev\">下一页",
                                            "photos['",
                                            "title:'",
                                            "description:'",
                                            "<img src=\"",
                                            "http",
                                            "albums/",
                                            "class=\"albumOwner\">"};
    FeedGarbage(
        Counted::Albums, pieces, 3,
        [](ScriptedHost &host) { GetYupooAlbumList(QStringLiteral("http://www.yupoo.com/photos/u/albums/"), host); },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.albums.size()),
                      std::max(MarkersIn(run, "class=\"set-case\">"), MarkersIn(run, "class=\"SetCase")));
            for (const QString &h : run.hosts)
                EXPECT_EQ(h, QStringLiteral("www.yupoo.com"));
        });
    FeedGarbage(
        Counted::Albums, pieces, 1,
        [](ScriptedHost &host) { GetYupooAlbumList(QStringLiteral("http://www.yupoo.com/photos/u/albums/7/"), host); },
        [](const ScriptedHost &host, const GarbageRun &) { EXPECT_LE(host.albums.size(), 1u); });
    FeedGarbage(
        Counted::Pictures, pieces, 6,
        [](ScriptedHost &host) {
            ST_PERLISTRECORD album;
            album.listUrl = QStringLiteral("http://www.yupoo.com/photos/u/albums/7/");
            album.access = ACCESS_PASSWORD;
            host.albums = {album};
            GetYupooPicList(host, 0);
        },
        [](const ScriptedHost &host, const GarbageRun &run) {
            EXPECT_LE(int(host.pictures.size()), MarkersIn(run, "photos['"));
            for (const AddedPicture &p : host.pictures)
                EXPECT_FALSE(p.url.isEmpty());
        });
}

} // namespace yupoo_reader_test
