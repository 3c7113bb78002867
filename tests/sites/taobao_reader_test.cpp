// The Taobao readers alone, against page fixtures.
#include "garbage_pages.h"
#include "reader_fixture.h"

#include "sites/reader_kit.h"
#include "sites/taobao.h"
#include "web/program_folder.h"

#include <QFile>

using namespace kestrel;
using namespace kestrel::test;

namespace taobao_reader_test {

const std::string kShop = "shop55.taobao.com";
const QString kShopOwner = QStringLiteral("http://shop55.taobao.com/?search=y");
const QString kNoPicture = QStringLiteral("没有在这件宝贝的页面上找到图片");
// Compared word for word with the host's messages, so a change of wording in the reader must be
// made here too.
const QString kReadFailed2 = QStringLiteral("获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改");

class TaobaoReaderTest : public ReaderTest {
protected:
    TaobaoReaderTest() : ReaderTest("taobao") {}

    // The page numbers in the order they were asked, which shows repeated or skipped pages that a
    // bare count would hide.
    std::vector<std::string> PagesAsked() const
    {
        std::vector<std::string> pages;
        for (const StandInRequest &r : RequestsFor(kShop))
            pages.push_back(r.Query("pageNum"));
        return pages;
    }

    void ReadPictures(const QString &itemPage)
    {
        host = ScriptedHost();
        server->ClearRequests();
        ServeRoutesFile(QStringLiteral("pages.routes"),
                        QStringLiteral("item.taobao.com /item.htm %1 gzip").arg(itemPage));
        ST_PERLISTRECORD album;
        album.name = QStringLiteral("碎花连衣裙");
        album.listUrl = QStringLiteral("http://item.taobao.com/item.htm?id=101");
        album.picCount = -1;
        host.AddAlbum(album);
        GetTaobaoPicList(host, 0);
    }

    // An absent file and an empty one both give an empty result, so an emptiness check accepts
    // either.
    static QByteArray Dump(const QString &name)
    {
        QFile file(ProgramFolder() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(TaobaoReaderTest, ListsAShopPageByPage)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));

    GetTaobaoItemList(kShopOwner, host);

    // Page 1: items before "排序：" and after the form are not the shop's;
    // items without a link or a name are skipped; "没有下一页" in the first
    // characters does not end the list. Page 2 shows the second layout,
    // which page 3 keeps although it also holds the first marker. Page 3
    // has no next page.
    ExpectAlbums(QStringLiteral("shop.expected"));
    // Exactly three requests: page 2 is asked although page 1 has "没有下一页" near its start, and
    // nothing is asked after page 3.
    EXPECT_EQ(PagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(host.ownerName, QStringLiteral("小店"));
    EXPECT_EQ(host.subFolderName, QStringLiteral("首页 连衣裙"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(Dump(QStringLiteral("taobao.tmp")).isEmpty());
    ExpectRequests(QStringLiteral("shop.requests"));
}

TEST_F(TaobaoReaderTest, StopsListingWhenAsked)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    host.stopListAfter = 1;
    GetTaobaoItemList(kShopOwner, host);
    // The album that triggers the stop is still kept; the rest of page 1 and the later pages are
    // not read.
    EXPECT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(PagesAsked().size(), 1u);
}

TEST_F(TaobaoReaderTest, OneItemAddressIsOneAlbum)
{
    ServeRoutesFile(QStringLiteral("pages.routes"));
    // The address is kept whole as the album's list address, "&Zel1=2" included, since the picture
    // reader will fetch it later.
    GetTaobaoItemList(QStringLiteral("http://item.taobao.com/item.htm?id=101&Zel1=2"), host);
    ASSERT_EQ(host.albums.size(), 1u);
    EXPECT_EQ(host.albums[0].name, QStringLiteral("碎花连衣裙-新款"));
    EXPECT_EQ(host.albums[0].listUrl, QStringLiteral("http://item.taobao.com/item.htm?id=101&Zel1=2"));
    EXPECT_EQ(host.albums[0].cover, QString());
    EXPECT_EQ(host.albums[0].picCount, -1);
    EXPECT_EQ(host.ownerName, QStringLiteral("小店"));
}

TEST_F(TaobaoReaderTest, ItemPicturesFromTheThumbnailList)
{
    ReadPictures(QStringLiteral("item.html"));
    // The lazy-load address first; the size suffix goes; an address without
    // "_" or without "http://" is skipped; pictures outside the list are not
    // the item's.
    EXPECT_EQ(host.PictureUrls(), QStringList({QStringLiteral("http://img01.taobaocdn.com/bao/uploaded/i1/101_a.jpg"),
                                               QStringLiteral("http://img02.taobaocdn.com/bao/uploaded/i2/101b.jpg")}));
    // The title joins the album's name and the price read from the page: "碎花连衣裙" and 128.00 give
    // "碎花连衣裙_价格128.00元". The host's owner id carries the same price.
    for (const AddedPicture &p : host.pictures)
        EXPECT_EQ(p.title, QStringLiteral("碎花连衣裙_价格128.00元"));
    EXPECT_EQ(host.ownerId, QStringLiteral("128.00"));
    EXPECT_TRUE(host.messages.isEmpty());
    ExpectRequests(QStringLiteral("item.requests"));
}

TEST_F(TaobaoReaderTest, ItemPageCases)
{
    // The rows separate two failures. A page without thumbnails still gives its price, 10, and
    // reports that no picture was found. A page without its description gives no price, reports
    // the read error and leaves log.err.
    const struct {
        const char *page;
        QStringList pictures;
        const char *price;
        QStringList messages;
        bool logErr;
    } cases[] = {
        {"item_rmb.html", {QStringLiteral("http://img04.taobaocdn.com/bao/4.jpg")}, "59.90", {}, false},
        {"item_no_thumbs.html", {}, "10", {kNoPicture}, false},
        {"item_no_desc.html", {}, "", {kReadFailed2}, true},
    };
    for (const auto &c : cases) {
        // The rows share one program folder, so a log.err left by an earlier read would look like
        // the work of this row.
        QFile::remove(ProgramFolder() + QStringLiteral("log.err"));
        ReadPictures(QString::fromLatin1(c.page));
        EXPECT_EQ(host.PictureUrls(), c.pictures) << c.page;
        EXPECT_EQ(host.ownerId, QString::fromLatin1(c.price)) << c.page;
        EXPECT_EQ(host.MessageTexts(), c.messages) << c.page;
        // The page the reader could not read is left for the user to send in.
        EXPECT_EQ(!Dump(QStringLiteral("log.err")).isEmpty(), c.logErr) << c.page;
    }
    host = ScriptedHost();
    // Here the transfer itself fails, unlike the unreadable page above: the reader ends with
    // neither pictures nor a message.
    ServeRoutesFile(QStringLiteral("pages.routes"), QStringLiteral("item.taobao.com /item.htm cut"));
    ST_PERLISTRECORD album;
    album.listUrl = QStringLiteral("http://item.taobao.com/item.htm?id=1");
    host.AddAlbum(album);
    GetTaobaoPicList(host, 0);
    EXPECT_TRUE(host.pictures.empty());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST(TaobaoReaderGarbage, ReadersSurviveGarbagePages)
{
    GarbagePages garbage({"nickName:",
                          "NickName\"",
                          ",",
                          "<ol>",
                          "</ol>",
                          "\xc3\xbb\xd3\xd0\xcf\xc2\xd2\xbb\xd2\xb3",
                          "\xc5\xc5\xd0\xf2\xa3\xba",
                          "<button type=\"submit\">\xc8\xb7\xb6\xa8",
                          "<dl class=\"item",
                          "<div class=\"item\">",
                          "href=\"",
                          "\"",
                          "lazyload=\"",
                          "src=\"",
                          "<a",
                          "class=\"item-name\"",
                          ">",
                          "</a>",
                          "sale-num\">",
                          "<em>",
                          "</em>",
                          "_",
                          "http://",
                          "http://dsc.taobaocdn.com/",
                          "id=\"J_UlThumb\"",
                          "</ul>",
                          "image:url(",
                          "%E5",
                          "'",
                          "\x1f\x8b"},
                         3, 13);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    for (int round = 0; round < 300; ++round) {
        const int count = garbage.Next();
        ScriptedHost host;
        GetTaobaoItemList(QStringLiteral("http://shop1.taobao.com/?search=y"), host);
        EXPECT_LE(host.albums.size(), size_t(3 * count));
        garbage.Added(host.albums.size());
        for (const ST_PERLISTRECORD &album : host.albums)
            EXPECT_FALSE(album.name.isEmpty() || album.listUrl.isEmpty());
        garbage.Rewind();
        ST_PERLISTRECORD album;
        album.listUrl = QStringLiteral("http://item.taobao.com/item.htm?id=1");
        host.albums = {album};
        GetTaobaoPicList(host, 0);
        for (const AddedPicture &p : host.pictures)
            EXPECT_TRUE(p.url.contains(QStringLiteral("http://")));
        EXPECT_LE(host.pictures.size(), size_t(count));
        garbage.Added(host.pictures.size());
    }
    SetProgramFolder(QString());
}

} // namespace taobao_reader_test
