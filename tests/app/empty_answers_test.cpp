// What a list or an album that gave nothing says, for four kinds of reader
// (Qzone's JSON through a route service, Babytree's two layouts, ZOL's paged
// HTML, NetEase's album script): an answer the site gave and that lists
// nothing is empty, an album its list gave no picture is empty, a changed
// page names the marker it lacks, and the site's own refusal is quoted.
// Each row serves a routes table of the page files in
// tests/sites/fixtures/outcomes/ and reads the list, or downloads one album.
#include "engine_fixture.h"

#include "app/status_texts.h"
#include "fixture_paths.h"
#include "scripted_host.h"
#include "site_pages.h"
#include "sites/reader_kit.h"

#include <ostream>
#include <vector>

using namespace kestrel;
using namespace kestrel::test;

namespace empty_answers_test {

// One case of the parameterised test: what the server answers, what is asked of the engine, and
// what the reason must and must not say.
struct Row {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits and
    // underscores only.
    const char *name;
    const char *owner;
    // One route to a line: host, path and the page file that answers it.
    const char *routes;
    int album;                      // the album downloaded; -1: the list's reason
    std::vector<const char *> says; // in the reason, in this order
    // Parts that may not appear anywhere in the reason, whatever their place.
    std::vector<const char *> never;
    const char *askedHost = nullptr; // asked this many times, when set
    int asked = 0;
};

// A row as GoogleTest names it in a failure: by its test name.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

// A bare number names no site, so these rows rely on QQ being the selected one. Both QQ readers
// are then tried, and the reason has a part for each.
const char *const kQzoneOwner = "12345";
// The start of the address that a reason quotes. It stops after hostUin, so parameters that follow
// it do not matter to the match.
const char *const kQzoneList = "http://xalist.photo.qq.com/fcgi-bin/fcg_list_album_v2?hostUin=12345";
const char *const kBabytreeOwner = "http://home.babytree.com/u123";
const char *const kZolOwner = "http://photo.zol.com.cn/xiaoming/";
const char *const kNetEaseOwner = "http://photo.163.com/demo163/";
// A reason that names the marker a page lacked.
const char *const kNamesMarker = "没有“";

// The album rows come in pairs that differ in the picture count the list gave. ZOL's albums 301
// and 302 are both answered with no_items.html: 301 was listed with 0, so it is simply empty,
// while 302 was listed with 1, so the page counts as not understood and the missing marker is
// named. The 7 requests of the "too often" row are the first one and six repeats.
const Row kRows[] = {
    // Qzone, then the QQ group reader a number falls back to.
    {"qzone_empty_list",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_no_albums.jsonp\n"
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 group_no_albums.jsonp",
     -1,
     {"什么也没找到：QQ空间：网站没有列出任何内容：", kQzoneList,
      "；QQ群相册：网站没有列出任何内容：http://qun.photo.qq.com/cgi-bin/upp/qun_list_album_v2?qunId=12345"},
     {kNamesMarker}},
    {"qzone_changed_list",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 changed.html\n"
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 group_no_albums.jsonp",
     -1,
     {"QQ空间：页面已读取，但无法识别：状态 200，", kQzoneList, "中没有“\"code\":0”（网站可能已改版）",
      "；QQ群相册：网站没有列出任何内容"},
     {}},
    {"qzone_too_often_list",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_too_often.jsonp\n"
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 group_no_albums.jsonp",
     -1,
     {"QQ空间：网站回复：“对不起，您的操作过于频繁，请稍后再试”（", kQzoneList, "；QQ群相册："},
     {"QQ空间：网站没有列出任何内容", kNamesMarker}},
    {"qq_group_not_logged_in",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_no_albums.jsonp\n"
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 group_not_logged_in.jsonp",
     -1,
     {"QQ空间：网站没有列出任何内容",
      "；QQ群相册：网站回复：“对不起，您尚未登录”（http://qun.photo.qq.com/cgi-bin/upp/qun_list_album_v2?"},
     {kNamesMarker}},
    {"qzone_album_listed_with_0",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_two_albums.jsonp\n"
     "xaplist.photo.qq.com /fcgi-bin/fcg_list_photo_v2 qzone_no_photos.jsonp\n"
     "xaview.photo.qq.com /cgi-bin/common/cgi_view_album_v2 changed.html",
     0,
     {"《空相册》什么也没找到：相册列表显示该相册没有图片：http://xaview.photo.qq.com/cgi-bin/common/"},
     {kNamesMarker}},
    {"qzone_album_listed_with_3_gives_none",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_two_albums.jsonp\n"
     "xaplist.photo.qq.com /fcgi-bin/fcg_list_photo_v2 qzone_no_photos.jsonp\n"
     "xaview.photo.qq.com /cgi-bin/common/cgi_view_album_v2 qzone_no_photos.jsonp",
     1,
     {"《三张》什么也没找到：页面已读取，但无法识别：", "http://xaplist.photo.qq.com/fcgi-bin/fcg_list_photo_v2?",
      "中没有“\"batchId\"”（网站可能已改版）"},
     {}},
    // "Too often" is waited out (six times) before it becomes the reason.
    {"qzone_too_often_photos",
     kQzoneOwner,
     "xalist.photo.qq.com /fcgi-bin/fcg_list_album_v2 qzone_two_albums.jsonp\n"
     "xaplist.photo.qq.com /fcgi-bin/fcg_list_photo_v2 qzone_too_often.jsonp\n"
     "xaview.photo.qq.com /cgi-bin/common/cgi_view_album_v2 qzone_no_photos.jsonp",
     1,
     {"《三张》什么也没找到：网站回复：“对不起，您的操作过于频繁，请稍后再试”（http://xaplist.photo.qq.com/"},
     {"没有列出任何内容", kNamesMarker},
     "xaplist.photo.qq.com",
     7},

    // Babytree: the home layout, then the user page. Nothing on an empty
    // user page tells it from a changed one: its reason says both.
    {"babytree_empty_list",
     kBabytreeOwner,
     "home.babytree.com /u123/photo/list babytree_home_no_albums.html\n"
     "www.babytree.com /user/showuser.php babytree_user_no_albums.html",
     -1,
     {"什么也没找到：宝宝树主页：网站没有列出任何内容：http://home.babytree.com/u123/photo/list?pg=1",
      "；宝宝树用户页：页面已读取，其中没有“class=\"thumb\">”：可能确实没有内容，也可能网站已改版（状态 200，",
      "http://www.babytree.com/user/showuser.php?uid=u123"},
     {"主页：页面已读取"}},
    {"babytree_changed_list",
     kBabytreeOwner,
     "home.babytree.com /u123/photo/list changed.html\n"
     "www.babytree.com /user/showuser.php changed.html",
     -1,
     {"宝宝树主页：页面已读取，但无法识别：", "http://home.babytree.com/u123/photo/list?pg=1 中没有“album_list”",
      "；宝宝树用户页：页面已读取，其中没有“class=\"thumb\">”"},
     {}},
    {"babytree_album_listed_with_0",
     kBabytreeOwner,
     "home.babytree.com /u123/photo/list babytree_home_two_albums.html\n"
     "home.babytree.com /u123/photo/album no_items.html",
     1,
     {"《满月》什么也没找到：相册列表显示该相册没有图片：http://home.babytree.com/u123/photo/album?id=502&pg=1"},
     {kNamesMarker}},
    {"babytree_album_listed_with_3_gives_none",
     kBabytreeOwner,
     "home.babytree.com /u123/photo/list babytree_home_two_albums.html\n"
     "home.babytree.com /u123/photo/album no_items.html",
     0,
     {"《春天》什么也没找到：页面已读取，但无法识别：",
      "http://home.babytree.com/u123/photo/album?id=501&pg=1 中没有“class=\"photo-thumb\">”（网站可能已改版）"},
     {}},

    // ZOL: paged HTML.
    {"zol_empty_list",
     kZolOwner,
     "photo.zol.com.cn /xiaoming/album_1.html zol_no_albums.html",
     -1,
     {"什么也没找到：网站没有列出任何内容：http://photo.zol.com.cn/xiaoming/album_1.html"},
     {kNamesMarker}},
    {"zol_changed_list",
     kZolOwner,
     "photo.zol.com.cn /xiaoming/album_1.html changed.html",
     -1,
     {"什么也没找到：页面已读取，但无法识别：",
      "http://photo.zol.com.cn/xiaoming/album_1.html 中没有“的全部相册”（网站可能已改版）"},
     {}},
    {"zol_album_listed_with_0",
     kZolOwner,
     "photo.zol.com.cn /xiaoming/album_1.html zol_two_albums.html\n"
     "photo.zol.com.cn /xiaoming/301/p_1.html no_items.html",
     0,
     {"《空》什么也没找到：相册列表显示该相册没有图片：http://photo.zol.com.cn/xiaoming/301/p_1.html"},
     {kNamesMarker}},
    {"zol_album_listed_with_1_gives_none",
     kZolOwner,
     "photo.zol.com.cn /xiaoming/album_1.html zol_two_albums.html\n"
     "photo.zol.com.cn /xiaoming/302/p_1.html no_items.html",
     1,
     {"《秋天》什么也没找到：页面已读取，但无法识别：",
      "http://photo.zol.com.cn/xiaoming/302/p_1.html 中没有“id=\"pic_”（网站可能已改版）"},
     {}},

    // NetEase: the album script the home page names.
    {"netease_empty_list",
     kNetEaseOwner,
     "photo.163.com /demo163/ netease_home.html\n"
     "s1.ph.126.net /demo163/albums.js netease_no_albums.js",
     -1,
     {"什么也没找到：网站没有列出任何内容：http://s1.ph.126.net/demo163/albums.js"},
     {kNamesMarker}},
    {"netease_changed_list",
     kNetEaseOwner,
     "photo.163.com /demo163/ netease_home.html\n"
     "s1.ph.126.net /demo163/albums.js netease_changed.js",
     -1,
     {"什么也没找到：页面已读取，但无法识别：", "http://s1.ph.126.net/demo163/albums.js 中没有“=[”（网站可能已改版）"},
     {}},
    {"netease_album_listed_with_0",
     kNetEaseOwner,
     "photo.163.com /demo163/ netease_home.html\n"
     "s1.ph.126.net /demo163/albums.js netease_two_albums.js\n"
     "s1.ph.126.net /demo163/601.js netease_no_pictures.js",
     0,
     {"《空》什么也没找到：相册列表显示该相册没有图片：http://s1.ph.126.net/demo163/601.js"},
     {kNamesMarker}},
    {"netease_album_listed_with_2_gives_none",
     kNetEaseOwner,
     "photo.163.com /demo163/ netease_home.html\n"
     "s1.ph.126.net /demo163/albums.js netease_two_albums.js\n"
     "s1.ph.126.net /demo163/602.js netease_no_pictures.js",
     1,
     {"《两张》什么也没找到：页面已读取，但无法识别：",
      "http://s1.ph.126.net/demo163/602.js 中没有“{id:”（网站可能已改版）"},
     {}},
};

// TEST_P needs a fixture that is both a test and a source of parameters; EngineTest brings the
// first and WithParamInterface the second.
class EmptyAnswerTest : public EngineTest, public ::testing::WithParamInterface<Row> {};

TEST_P(EmptyAnswerTest, SaysWhatTheSiteAnswered)
{
    const Row &row = GetParam();
    // Kept very short because the "too often" row goes through six pauses before it gives its
    // reason.
    dlg->SetRetryPause(2);
    // The routes have to be in place before the fetch. The file names in them are looked up in the
    // outcomes folder.
    ServeRoutes(*server, QString::fromUtf8(kPageFilesRoot) + QStringLiteral("/outcomes"), QString::fromUtf8(row.routes),
                QString::fromUtf8(row.name));
    // Returns only when the fetch has ended, so the grid and the outcome can be read straight
    // away.
    FetchList(QString::fromUtf8(row.owner));

    QString reason;
    if (row.album < 0) {
        // A list's reason is only about a list that gave nothing, so a row in the grid would mean
        // that the wrong pages were served.
        EXPECT_EQ(host.Grid().size(), 0);
        reason = ListOutcomeText(dlg->LastListOutcome());
    } else {
        // The album is used as a row index, so the test stops here if the list is too short to
        // hold it.
        ASSERT_GT(host.Grid().size(), row.album) << "the album list did not come";
        // The list has already made requests. Only a growth from this count shows that the
        // download itself asked the site for the album.
        const int before = server->Requests().size();
        Download({row.album});
        EXPECT_GT(int(server->Requests().size()), before) << "the album was not read";
        // One album was chosen, so one note is expected; first() below must not be called on an
        // empty list.
        ASSERT_EQ(dlg->AlbumNotes().size(), 1);
        reason = AlbumNoteText(dlg->AlbumNotes().first());
    }

    // Where the next part is looked for. It moves to the start of each part found, so the parts
    // must begin in the order given, though two of them may overlap.
    qsizetype from = 0;
    for (const char *part : row.says) {
        const qsizetype at = reason.indexOf(QString::fromUtf8(part), from);
        EXPECT_GE(at, 0) << reason.toStdString() << "\n  lacks (in its place): " << part;
        // After a miss the position stays where it was, so the remaining parts are still checked.
        // Passing -1 on would make indexOf start at the last character.
        if (at >= 0)
            from = at;
    }
    for (const char *part : row.never)
        EXPECT_FALSE(reason.contains(QString::fromUtf8(part))) << reason.toStdString() << "\n  holds: " << part;
    // Counts the requests to that host alone, so those for the album list on another host do not
    // enter into the number.
    if (row.askedHost) {
        EXPECT_EQ(RequestsFor(row.askedHost), row.asked);
    }
}

// What decides that a page was understood: its sign, or any cut that found
// its marker, whatever the order of the cuts.
TEST(PageUnderstood, BySignOrAnyCutThatFoundItsMarker)
{
    struct Case {
        const char *label;
        const char *page;
        // Only whether it is empty matters: any other text, "json" here, makes the fetcher expect
        // the JSON success sign.
        const char *sign; // "" for none
        // The markers looked for in the page, in this order.
        std::vector<const char *> cuts;
        // A marker that was found, or a sign that held, gives ListsNothing, and so does a page on
        // which nothing was looked for. If all cuts missed, the kind is EmptyOrChanged without a
        // sign and NotUnderstood with a sign that is missing.
        WhyEmpty::Kind kind;
        // Empty for ListsNothing. When several cuts missed it is the first of them, so "items" and
        // not <title>; when the sign is missing it is the sign, not the cut.
        const char *marker; // the reason's detail
    };
    // The page of the "sign held" row has blanks around the colon and still matches the sign
    // "code":0. The last row shows that a cut outweighs the sign: code is -1, but "items" was
    // found.
    const std::vector<Case> cases = {
        {"found after a miss", "<title>x</title>", "", {"\"items\"", "<title>"}, WhyEmpty::ListsNothing, ""},
        {"found before a miss", "<title>x</title>", "", {"<title>", "\"items\""}, WhyEmpty::ListsNothing, ""},
        {"every cut missed", "<p>x</p>", "", {"\"items\"", "<title>"}, WhyEmpty::EmptyOrChanged, "\"items\""},
        {"no cut", "<p>x</p>", "", {}, WhyEmpty::ListsNothing, ""},
        {"sign held", "{\"code\" : 0, \"data\" : {}}", "json", {"\"items\""}, WhyEmpty::ListsNothing, ""},
        {"sign missing", "{\"code\":-1}", "json", {"\"items\""}, WhyEmpty::NotUnderstood, "\"code\":0"},
        {"sign missing, a cut found", "{\"code\":-1,\"items\":[]}", "json", {"\"items\""}, WhyEmpty::ListsNothing, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The feed's handler holds this by reference, so it is declared first and outlives the
        // feed.
        const QByteArray body(c.page);
        // Answers the fetch with the row's page as a plain 200, so no server is needed and the
        // verdict depends on the text alone.
        ScopedPageFeed feed([&body](const URLRequest &, CURLSource &answer) {
            answer.headers = QStringLiteral("HTTP/1.1 200 OK\r\n");
            answer.status = 200;
            answer.body = body;
            return true;
        });
        ScriptedHost host;
        // Opened before the fetcher, so that the fetch and all the cuts fall within its time.
        ReadWatch watch(host);
        {
            // The fetcher, the text and the cursor end with this block, so whatever they report at
            // their end is in before the reason is asked for.
            PageFetcher page(host);
            // The sign has to be set before Fetch, since it is about the page that Fetch brings.
            if (*c.sign)
                page.ExpectMarker(JsonSuccess());
            PageText text;
            ASSERT_TRUE(page.Fetch(QStringLiteral("http://a.example/list"), text));
            TextCursor cut(text);
            // The text cut out is of no interest, only whether the marker was there. A missing end
            // does not count as a miss: the last row's page has no "<" and its "items" still
            // counts as found.
            for (const char *marker : c.cuts)
                (void)cut.Peek(QString::fromLatin1(marker), QStringLiteral("<"));
        }
        const WhyEmpty reason = watch.Reason();
        // Compared as numbers, which GoogleTest can print when they differ.
        EXPECT_EQ(int(reason.kind), int(c.kind));
        EXPECT_EQ(reason.detail, QString::fromLatin1(c.marker));
        // The address is expected for every kind, even when the detail is empty.
        EXPECT_EQ(reason.address, QStringLiteral("http://a.example/list"));
    }
}

// Makes one test for each row and ends its name with the row's, e.g. zol_empty_list, so a single
// case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Sites, EmptyAnswerTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace empty_answers_test
