// kestrel-cli when the page that names a picture's larger version fails for
// good: the picture the reader listed is saved instead, the album counts as
// whole (its pic.zel is written) and the run ends as a success.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <algorithm>
#include <functional>

using namespace kestrel;
using namespace kestrel::test;

namespace {

StandInReply Broken()
{
    StandInReply reply;
    reply.status = 500;
    reply.body = "<html>server error</html>";
    return reply;
}

StandInReply Jpeg()
{
    StandInReply reply;
    reply.contentType = "image/jpeg";
    reply.body = JpegPicture(2048).toStdString();
    return reply;
}

} // namespace

TEST_F(CliSiteTest, APictureWhoseLargerPageFailsIsSavedFromItsFallback)
{
    struct Case {
        const char *label;
        const char *owner;
        std::string host, path; // the larger version's page, answering 500 every time
        QStringList saved;      // holding the picture served here: the fallback (or the walk's)
        QStringList others;     // the album's other files besides pic.zel
        int fromFallback;
        std::function<void(StandIn &)> more = {}; // pages of this case alone
    } cases[] = {
        {"Babytree home layout: photo page",
         "http://home.babytree.com/u123/photo",
         "home.babytree.com",
         "/u123/photo/show",
         {QStringLiteral("豆豆妈/春天/洗澡.jpg"), QStringLiteral("豆豆妈/春天/第一步.jpg")},
         {},
         2},
        {"Babytree user pages: big photo page",
         "http://home.babytree.com/u456",
         "www.babytree.com",
         "/user/photo.php",
         {QStringLiteral("小树/出生/抱抱.jpg"), QStringLiteral("小树/出生/爬.jpg")},
         {},
         2},
        {"Renren: large picture page",
         "http://www.renren.com/100/profile",
         "photo.renren.com",
         "/photo/100/photo-3/large",
         {QStringLiteral("王五/春游/草.jpg")},
         {},
         1},
        {"Yupoo: zoom page",
         "http://www.yupoo.com/photos/lily/collections/",
         "www.yupoo.com",
         "/photos/lily/3001/zoom/original/",
         {QStringLiteral("lily/春游/桃花.jpg")},
         {QStringLiteral("lily/春游/柳树.jpg")},
         1},
        // Not a page but a reader: when the album's picture pages fail, its
        // photo links are walked instead, and they list the album whole.
        {"Renren: picture pages, then photo links",
         "http://www.renren.com/100/profile",
         "photo.renren.com",
         "/photo/100/album-1/bypage/ajax",
         {QStringLiteral("王五/春游/花.jpg")},
         {},
         0,
         [](StandIn &server) {
             server.Serve(
                 "photo.renren.com", "/photo/100/album-1",
                 QByteArray(R"(<div class="ablum-infor"><h1>春游<span>(1张)</span></h1></div>)"
                            R"(<div data-info="{album:'1'}"><a href="http://photo.renren.com/photo/100/photo-9">)"));
             StandInReply walk;
             walk.contentType = "application/json";
             walk.body =
                 R"({"list":[{"position":1,"originTitle":"花","link":"","xLargeUrl":"http:\/\/fmn.rrimg.com\/large_3.jpg"}]})";
             server.Serve("photo.renren.com", "/photo/100/photo-9", walk);
         }},
    };
    ServeSitePages(server, {"babytree", "renren", "renren_zhan", "yupoo"});
    // The pictures the readers fall back on: Babytree's thumbnails, Yupoo's
    // list image. Renren's album lists one picture that is not a large one.
    server.Serve("pic.babytree.com", "/t/*", Jpeg());
    server.Serve("pic.yupoo.com", "/lily/3001/m.jpg", Jpeg());
    server.Serve("fmn.rrimg.com", "/large_3.jpg", Jpeg());
    server.Route(
        "photo.renren.com", "/photo/100/album-1/bypage/ajax", [](const StandInRequest &request, StandInReply &reply) {
            reply.contentType = "application/json";
            reply.body =
                request.Query("curPage") == "0"
                    ? R"({"photoList":[{"position":1,"largeUrl":"http:\/\/fmn.rrimg.com\/large_3.jpg","title":"\u8349","photoId":"3"}]})"
                    : R"({"photoList":[]})";
        });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.Route(c.host, c.path, [](const StandInRequest &, StandInReply &reply) { reply = Broken(); });
        if (c.more)
            c.more(server);
        QDir(save.path()).removeRecursively();
        QDir().mkpath(save.path());
        server.ClearRequests();

        const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"),
                                QStringLiteral("all"), QStringLiteral("--no"), QString::fromUtf8(c.owner)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList expected = c.saved + c.others;
        expected << expected.first().section(u'/', 0, -2) + QStringLiteral("/pic.zel");
        expected.sort();
        EXPECT_EQ(SavedFiles(), expected);
        for (const QString &file : c.saved)
            EXPECT_EQ(Saved(file), JpegPicture(2048)) << file.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("下载完毕"))) << run.err.toStdString();
        if (c.fromFallback > 0)
            EXPECT_TRUE(run.err.contains(QStringLiteral("，%1张图片改用备用地址").arg(c.fromFallback)))
                << run.err.toStdString();
        else
            EXPECT_FALSE(run.err.contains(QStringLiteral("备用"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("不完整"))) << run.err.toStdString();
        // The page was asked for, and tried again before the fallback was taken.
        int asked = 0;
        for (const StandInRequest &r : server.Requests())
            asked += r.host == c.host && r.path == c.path ? 1 : 0;
        EXPECT_GE(asked, 2 * std::max(c.fromFallback, 1));
    }
}
