// Today's Weibo readers alone, against page fixtures served over TLS.
#include "reader_fixture.h"

#include "sites/read_watch.h"
#include "sites/weibo_today.h"

using namespace kestrel;
using namespace kestrel::test;

namespace weibo_today_reader_test {

const std::string kWeibo = "weibo.com";

class WeiboTodayReaderTest : public ReaderTest {
protected:
    WeiboTodayReaderTest() : ReaderTest("weibo_today") {}

    void ReadWall() { ReadAlbum(GetWeiboTodayPicList, QStringLiteral("风景控"), QStringLiteral("5001"), -1); }
};

TEST_F(WeiboTodayReaderTest, EveryShapeOfAnOwnerAddress)
{
    const struct {
        const char *address;
        WeiboOwner::By by;
        const char *value;
    } cases[] = {
        {"http://weibo.com/u/5001", WeiboOwner::Id, "5001"},
        {"https://www.weibo.com/u/5001/?is_all=1#top", WeiboOwner::Id, "5001"},
        {"http://m.weibo.com/5001", WeiboOwner::Id, "5001"},
        {"https://weibo.com/5001/photos?from=page", WeiboOwner::Id, "5001"},
        {"http://weibo.com/n/风景控", WeiboOwner::ScreenName, "风景控"},
        {"http://weibo.com/n/%E9%A3%8E%E6%99%AF%E6%8E%A7", WeiboOwner::ScreenName, "风景控"},
        {"http://www.weibo.com/lakeview", WeiboOwner::Custom, "lakeview"},
        {"http://weibo.com/", WeiboOwner::None, ""},
        {"http://weibo.com/u/abc/photos", WeiboOwner::None, ""},
    };
    for (const auto &c : cases) {
        const WeiboOwner owner = CutWeiboOwner(QString::fromUtf8(c.address));
        EXPECT_EQ(int(owner.by), int(c.by)) << c.address;
        EXPECT_EQ(owner.value, QString::fromUtf8(c.value)) << c.address;
    }
}

TEST_F(WeiboTodayReaderTest, TheOwnerFromTheProfileByIdNameOrCustomAddress)
{
    const struct {
        const char *address;
        const char *key, *value;
        const char *referer; // "" for none
    } cases[] = {
        {"http://weibo.com/u/5001", "uid", "5001", "https://weibo.com/u/5001"},
        {"http://m.weibo.com/n/风景控", "screen_name", "风景控", ""},
        {"http://www.weibo.com/lakeview", "custom", "lakeview", ""},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"));
        GetWeiboTodayAlbumList(QString::fromUtf8(c.address), host);
        EXPECT_EQ(host.ownerId, QStringLiteral("5001")) << c.address;
        EXPECT_EQ(host.ownerName, QStringLiteral("风景控")) << c.address;
        ASSERT_EQ(host.albums.size(), 1u) << c.address;
        EXPECT_EQ(host.albums[0].name, QStringLiteral("风景控"));
        EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("5001"));
        EXPECT_EQ(host.albums[0].picCount, -1);
        // The owner's picture as the cover, asked as Weibo's own pages ask it.
        EXPECT_EQ(host.albums[0].cover, QStringLiteral("https://tvax1.sinaimg.cn/crop/5001.jpg"));
        EXPECT_EQ(host.albums[0].coverHeaders, QStringLiteral("Referer: https://weibo.com/"));
        const auto asked = RequestsFor(kWeibo);
        ASSERT_EQ(asked.size(), 1u) << c.address;
        EXPECT_TRUE(asked[0].secure);
        EXPECT_EQ(asked[0].path, "/ajax/profile/info");
        EXPECT_EQ(asked[0].Query(c.key), c.value) << c.address;
        EXPECT_EQ(asked[0].Header("X-Requested-With"), "XMLHttpRequest");
        EXPECT_EQ(asked[0].Header("Referer"), c.referer) << c.address;
    }
}

TEST_F(WeiboTodayReaderTest, TheOwnersRequestAsSent)
{
    SetCookie(QStringLiteral(".weibo.com"), "SUB", "_2A25demo");
    ServeRoutesFile(QStringLiteral("pages.routes"));
    GetWeiboTodayAlbumList(QStringLiteral("http://weibo.com/u/5001"), host);
    ExpectRequests(QStringLiteral("owner.requests"));
}

TEST_F(WeiboTodayReaderTest, TheImageWallPageByPageWithLivePhotos)
{
    SetCookie(QStringLiteral(".weibo.com"), "SUB", "_2A25demo");
    ServeRoutesFile(QStringLiteral("pages.routes"));

    ReadWall();

    ExpectRequests(QStringLiteral("wall.requests"));
    const QStringList urls = host.PictureUrls();
    EXPECT_EQ(urls, QStringList({"https://wx1.sinaimg.cn/large/p001.jpg", "https://wx1.sinaimg.cn/large/p002.jpg",
                                 "https://livephoto.us.sinaimg.cn/p002.mov?Expires=1",
                                 "https://wx1.sinaimg.cn/large/p003.jpg"}));
    ASSERT_EQ(host.pictures.size(), 4u);
    for (const AddedPicture &p : host.pictures)
        EXPECT_EQ(p.referer, QStringLiteral("Referer: https://weibo.com/")) << p.url.toStdString();
    // The live photo's video goes under its picture's name.
    EXPECT_EQ(host.pictures[2].title, host.pictures[1].title);
    EXPECT_TRUE(host.pictures[2].facts.video);
    EXPECT_FALSE(host.pictures[1].facts.video);
    EXPECT_FALSE(host.pictures[3].facts.video);
}

TEST_F(WeiboTodayReaderTest, TheWallEndsOnARepeatedOrEmptySinceId)
{
    // The second page is the first again: it is not read twice, and the
    // list ends there.
    ServeRoutesFile(QStringLiteral("pages.routes"),
                    QStringLiteral("weibo.com /ajax/profile/getImageWall?uid=5001&sinceid=4910000002 wall_1.json "
                                   "type=application/json"));
    ReadWall();
    EXPECT_EQ(RequestsFor(kWeibo).size(), 2u);
    EXPECT_EQ(host.pictures.size(), 3u);
}

TEST_F(WeiboTodayReaderTest, LoginsAndEmptyWallsSayWhy)
{
    const struct {
        const char *name;
        bool wall;      // the wall's answer, else the profile's
        QString routes; // over the owner's pages
        WhyEmpty::Kind kind;
        const char *words; // in the reason's address, detail or words
    } cases[] = {
        {"sent to the visitor service", false,
         QStringLiteral("weibo.com /ajax/profile/info status:302 "
                        "location=https://passport.weibo.com/visitor/visitor?entry=miniblog\n"
                        "passport.weibo.com /visitor/visitor visitor.html"),
         WhyEmpty::LoginAsked, "passport.weibo.com"},
        {"sent to the login service", true,
         QStringLiteral(
             "weibo.com /ajax/profile/getImageWall status:302 location=https://login.sina.com.cn/signup/signin.php\n"
             "login.sina.com.cn /signup/signin.php visitor.html"),
         WhyEmpty::LoginAsked, "login.sina.com.cn"},
        {"ok 0", false, QStringLiteral("weibo.com /ajax/profile/info refused.json type=application/json"),
         WhyEmpty::LoginAsked, "请先登录"},
        {"ok 0 on the wall", true,
         QStringLiteral("weibo.com /ajax/profile/getImageWall refused.json type=application/json"),
         WhyEmpty::LoginAsked, "请先登录"},
        // The profile's sign is the owner it names.
        {"not JSON", false, QStringLiteral("weibo.com /ajax/profile/info visitor.html"), WhyEmpty::NotUnderstood,
         "data.user.idstr"},
        {"a profile naming nobody", false,
         QStringLiteral("weibo.com /ajax/profile/info nobody.json type=application/json"), WhyEmpty::NotUnderstood,
         "data.user.idstr"},
        {"an empty wall", true,
         QStringLiteral("weibo.com /ajax/profile/getImageWall wall_empty.json type=application/json"),
         WhyEmpty::ListsNothing, "getImageWall"},
    };
    for (const auto &c : cases) {
        host = ScriptedHost();
        ServeRoutesFile(QStringLiteral("pages.routes"), c.routes);
        ReadWatch watch(host);
        if (c.wall)
            ReadWall();
        else
            GetWeiboTodayAlbumList(QStringLiteral("http://weibo.com/u/5001"), host);
        const WhyEmpty reason = watch.Reason();
        EXPECT_TRUE(host.pictures.empty()) << c.name;
        EXPECT_EQ(host.albums.size(), c.wall ? 1u : 0u) << c.name;
        EXPECT_EQ(int(reason.kind), int(c.kind)) << c.name;
        const QString words = QString::fromUtf8(c.words);
        EXPECT_TRUE(reason.address.contains(words) || reason.detail.contains(words) || reason.said.contains(words))
            << c.name << ": " << reason.address.toStdString() << " / " << reason.detail.toStdString() << " / "
            << reason.said.toStdString();
    }
}

} // namespace weibo_today_reader_test
