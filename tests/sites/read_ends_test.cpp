// How paged reads end, for every reader in one table: a page that breaks
// off ends the read with what the pages before it gave, and the user's stop
// ends it at once. Each row serves a routes table of the site's page files
// ("cut": an answer that breaks off) and counts what the reader added and
// how many pages it asked for.
#include "reader_fixture.h"

#include "sites/babytree.h"
#include "sites/pchome.h"
#include "sites/zol.h"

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
};

void PCHomeAlbums(ScriptedHost &host)
{
    GetPCHomeAlbumList(QStringLiteral("meimei"), host);
}

void PCHomePictures(ScriptedHost &host)
{
    ST_PERLISTRECORD album;
    album.name = QStringLiteral("海灘假期");
    album.listUrl = QStringLiteral("/meimei/a1");
    host.AddAlbum(album);
    host.ownerName = QStringLiteral("meimei\\");
    GetPCHomePicList(host, 0);
}

void ZolAlbums(ScriptedHost &host)
{
    GetZolAlbumList(QStringLiteral("xiaoming"), host);
}

void BabytreeHomeAlbums(ScriptedHost &host)
{
    GetBabytreeAlbumList(QStringLiteral("123"), host);
}

void BabytreeUserAlbums(ScriptedHost &host)
{
    GetBabytreeUserAlbumList(QStringLiteral("456"), host);
}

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
    {"babytree", "home_page_1_cut", "home.babytree.com /u123/photo/list?pg=1 cut", BabytreeHomeAlbums, false, -1, 0,
     1},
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
    c.read(host);
    EXPECT_EQ(c.pictures ? host.pictures.size() : host.albums.size(), c.added);
    EXPECT_EQ(RequestsFor("").size(), c.asked);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadEndsTest, ::testing::ValuesIn(kReadEnds),
                         [](const ::testing::TestParamInfo<ReadEnd> &info) {
                             return std::string(info.param.site) + "_" + info.param.name;
                         });

} // namespace read_ends_test
