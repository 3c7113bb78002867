// How reads end, for every reader in one table: a page that breaks off or
// holds nothing to read ends the read with what the pages before it gave,
// quietly, and the user's stop ends it at once. Each row serves a routes
// table of the site's page files ("cut": an answer that breaks off) and
// counts what the reader added and how many pages it asked for.
#include "qt_printers.h"
#include "reader_fixture.h"

#include "sites/babytree.h"
#include "sites/pchome.h"
#include "sites/qq_group.h"
#include "sites/site56.h"
#include "sites/taobao.h"
#include "sites/weibo.h"
#include "sites/zol.h"
#include "web/program_folder.h"

#include <QFile>

#include <ostream>

using namespace kestrel;
using namespace kestrel::test;

namespace read_ends_test {

struct ReadEnd {
    const char *site; // the folder of the page files
    const char *name;
    const char *routes;
    void (*read)(ScriptedHost &host);
    bool pictures;     // a picture read (else a list read)
    int stopAfter;     // the user stops after this many albums or pictures
    std::size_t added; // albums or pictures
    std::size_t asked; // requests to any host
    // A page the reader leaves in the program folder for the user to send
    // in, and whether the read must leave it (else must not).
    const char *dump = nullptr;
    bool dumped = false;
};

// A row as GoogleTest names it in a failure: by its test name.
void PrintTo(const ReadEnd &c, std::ostream *os) { *os << c.site << '_' << c.name; }

void PCHomeAlbums(ScriptedHost &host) { GetPCHomeAlbumList(QStringLiteral("meimei"), host); }

void PCHomePictures(ScriptedHost &host)
{
    ST_PERLISTRECORD album;
    album.name = QStringLiteral("海灘假期");
    album.listUrl = QStringLiteral("/meimei/a1");
    host.AddAlbum(album);
    host.ownerName = QStringLiteral("meimei\\");
    GetPCHomePicList(host, 0);
}

void ZolAlbums(ScriptedHost &host) { GetZolAlbumList(QStringLiteral("xiaoming"), host); }

void BabytreeHomeAlbums(ScriptedHost &host) { GetBabytreeAlbumList(QStringLiteral("123"), host); }

void BabytreeUserAlbums(ScriptedHost &host) { GetBabytreeUserAlbumList(QStringLiteral("456"), host); }

void Site56Pictures(ScriptedHost &host)
{
    ST_PERLISTRECORD album;
    album.name = QStringLiteral("毕业照");
    album.listUrl = QStringLiteral("1001");
    host.AddAlbum(album);
    GetSite56PicList(host, 0);
}

void TaobaoShop(ScriptedHost &host) { GetTaobaoItemList(QStringLiteral("http://shop55.taobao.com/?search=y"), host); }

void QqGroupAlbums(ScriptedHost &host) { GetQqGroupAlbumList(QStringLiteral("777"), host); }

void WeiboAlbums(ScriptedHost &host) { GetWeiboAlbumList(QStringLiteral("http://weibo.com/u/1"), host); }

const ReadEnd kReadEnds[] = {
    {"pchome", "albums_page_2_cut",
     "photo.pchome.com.tw /meimei*1 albums_1.html gzip\n"
     "photo.pchome.com.tw /meimei*2 cut",
     PCHomeAlbums, false, -1, 2, 2},
    {"pchome", "albums_page_1_cut",
     "photo.pchome.com.tw /meimei*1 cut\n"
     "photo.pchome.com.tw /meimei*2 albums_2.html gzip",
     PCHomeAlbums, false, -1, 0, 1},
    {"pchome", "albums_stopped",
     "photo.pchome.com.tw /meimei*1 albums_1.html gzip\n"
     "photo.pchome.com.tw /meimei*2 albums_2.html gzip",
     PCHomeAlbums, false, 1, 1, 1},
    {"pchome", "pictures_page_2_cut",
     "photo.pchome.com.tw /meimei/a1*1 pictures_1.html gzip\n"
     "photo.pchome.com.tw /meimei/a1*2 cut",
     PCHomePictures, true, -1, 2, 2},
    {"pchome", "pictures_page_1_cut",
     "photo.pchome.com.tw /meimei/a1*1 cut\n"
     "photo.pchome.com.tw /meimei/a1*2 pictures_2.html gzip",
     PCHomePictures, true, -1, 0, 1},
    {"pchome", "pictures_stopped",
     "photo.pchome.com.tw /meimei/a1*1 pictures_1.html gzip\n"
     "photo.pchome.com.tw /meimei/a1*2 pictures_2.html gzip",
     PCHomePictures, true, 1, 1, 1},
    {"zol", "albums_page_2_cut",
     "photo.zol.com.cn /xiaoming/album_1.html albums_1.html gzip\n"
     "photo.zol.com.cn /xiaoming/album_2.html cut",
     ZolAlbums, false, -1, 3, 2},
    {"zol", "albums_page_1_cut",
     "photo.zol.com.cn /xiaoming/album_1.html cut\n"
     "photo.zol.com.cn /xiaoming/album_2.html albums_2.html gzip",
     ZolAlbums, false, -1, 0, 1},
    {"babytree", "home_page_1_cut", "home.babytree.com /u123/photo/list?pg=1 cut", BabytreeHomeAlbums, false, -1, 0, 1},
    {"babytree", "home_page_2_cut",
     "home.babytree.com /u123/photo/list?pg=1 home_list_1.html gzip\n"
     "home.babytree.com /u123/photo/list?pg=2 cut",
     BabytreeHomeAlbums, false, -1, 2, 2},
    {"babytree", "home_page_without_albums", "home.babytree.com /u123/photo/list?pg=1 user_list_1.html gzip",
     BabytreeHomeAlbums, false, -1, 0, 1},
    {"babytree", "home_stopped",
     "home.babytree.com /u123/photo/list?pg=1 home_list_1.html gzip\n"
     "home.babytree.com /u123/photo/list?pg=2 home_list_2.html gzip",
     BabytreeHomeAlbums, false, 1, 1, 1},
    {"babytree", "user_page_2_cut",
     "www.babytree.com /user/showuser.php?pg=1 user_list_1.html gzip\n"
     "www.babytree.com /user/showuser.php?pg=2 cut",
     BabytreeUserAlbums, false, -1, 1, 2},
    {"babytree", "user_stopped",
     "www.babytree.com /user/showuser.php?pg=1 user_list_1.html gzip\n"
     "www.babytree.com /user/showuser.php?pg=2 user_list_2.html gzip\n"
     "www.babytree.com /user/showuser.php?pg=3 user_list_3.html gzip",
     BabytreeUserAlbums, false, 1, 1, 1},
    // A page without pictures ends the album even with a next link.
    {"site56", "pictures_page_1_cut", "photo.56.com /album/ cut", Site56Pictures, true, -1, 0, 1},
    {"site56", "pictures_page_without_pictures",
     "photo.56.com /album/ cut\n"
     "photo.56.com /album/?page=1 albums_2.html gzip\n"
     "photo.56.com /album/?page=2 photos_1.html gzip",
     Site56Pictures, true, -1, 0, 1},
    {"site56", "pictures_page_without_next_link",
     "photo.56.com /album/ cut\n"
     "photo.56.com /album/?page=1 photos_2.html gzip\n"
     "photo.56.com /album/?page=2 photos_1.html gzip",
     Site56Pictures, true, -1, 1, 1},
    {"site56", "pictures_page_2_cut",
     "photo.56.com /album/ cut\n"
     "photo.56.com /album/?page=1 photos_1.html gzip",
     Site56Pictures, true, -1, 2, 2},
    // The shop answers only its grid view; a page it cannot read is left
    // for the user only when it is not the shop's "nothing found".
    {"taobao", "shop_nothing_found",
     "shop55.taobao.com / cut\n"
     "shop55.taobao.com /?pageNum=1&viewType=grid zero.html gzip",
     TaobaoShop, false, -1, 0, 1, "taobao.tmp", false},
    {"taobao", "shop_page_without_items",
     "shop55.taobao.com / cut\n"
     "shop55.taobao.com /?pageNum=1&viewType=grid no_items.html gzip",
     TaobaoShop, false, -1, 0, 1, "taobao.tmp", true},
    {"taobao", "shop_page_without_submit_button",
     "shop55.taobao.com / cut\n"
     "shop55.taobao.com /?pageNum=1&viewType=grid item_no_desc.html gzip",
     TaobaoShop, false, -1, 0, 1, "taobao.tmp", false},
    {"taobao", "shop_page_1_cut", "shop55.taobao.com / cut", TaobaoShop, false, -1, 0, 1, "taobao.tmp", false},
    {"qq_group", "not_logged_in",
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 not_logged_in.jsonp type=application/x-javascript gzip",
     QqGroupAlbums, false, -1, 0, 1},
    {"qq_group", "no_albums",
     "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 albums_end.jsonp type=application/x-javascript gzip",
     QqGroupAlbums, false, -1, 0, 1},
    {"qq_group", "album_page_1_cut", "qun.photo.qq.com /cgi-bin/upp/qun_list_album_v2 cut", QqGroupAlbums, false, -1, 0,
     1},
    // No owner without the user's page: the album list is not asked.
    {"weibo", "user_page_cut", "weibo.com /u/1 cut", WeiboAlbums, false, -1, 0, 1},
    {"weibo", "album_list_cut",
     "weibo.com /u/1 home_tight.html type=application/json;charset=utf-8 gzip\n"
     "photo.weibo.com /albums/get_all cut",
     WeiboAlbums, false, -1, 0, 2},
};

class ReadEndsTest : public ReaderTest, public ::testing::WithParamInterface<ReadEnd> {
protected:
    ReadEndsTest() : ReaderTest(GetParam().site) {}
};

TEST_P(ReadEndsTest, EndsWithWhatThePagesBeforeGave)
{
    const ReadEnd &c = GetParam();
    ServeRoutes(QString::fromUtf8(c.routes));
    if (c.pictures)
        host.stopPicturesAfter = c.stopAfter;
    else
        host.stopListAfter = c.stopAfter;
    if (c.dump)
        QFile::remove(ProgramFolder() + QString::fromLatin1(c.dump));
    c.read(host);
    EXPECT_EQ(c.pictures ? host.pictures.size() : host.albums.size(), c.added);
    EXPECT_EQ(RequestsFor("").size(), c.asked);
    EXPECT_EQ(host.MessageTexts(), QStringList());
    if (c.dump) {
        // The dump is the page as UTF-16 with its byte-order mark.
        QFile file(ProgramFolder() + QString::fromLatin1(c.dump));
        const QByteArray dumped = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        EXPECT_EQ(dumped.startsWith("\xff\xfe"), c.dumped) << c.dump;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadEndsTest, ::testing::ValuesIn(kReadEnds),
                         [](const ::testing::TestParamInfo<ReadEnd> &info) {
                             return std::string(info.param.site) + "_" + info.param.name;
                         });

} // namespace read_ends_test
