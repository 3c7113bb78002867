// Taobao shop items end to end: kestrel-cli against the stand-in.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

TEST_F(CliSiteTest, TaobaoListsAndDownloadsAShop)
{
    ServeSitePages(server, {"taobao"});
    const QString address = QStringLiteral("http://shop55.taobao.com/");
    EXPECT_EQ(Output({QStringLiteral("--list"), address}),
              QStringLiteral("0001\t碎花连衣裙\t未知\t\n0002\t羊毛衫\t未知\t\n"));
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Output({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), address});
    // Seller, then the shop's category, then one folder per item; the item's
    // pictures share its name and price.
    EXPECT_EQ(SavedFiles(), QStringList({"小店/所有宝贝/碎花连衣裙/pic.zel",
                                         "小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元 (1).jpg",
                                         "小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元.jpg",
                                         "小店/所有宝贝/羊毛衫/pic.zel", "小店/所有宝贝/羊毛衫/羊毛衫_价格59。90元.jpg"}));
    QFile picture(save.path() + QStringLiteral("/小店/所有宝贝/碎花连衣裙/碎花连衣裙_价格128。00元.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), JpegPicture());
}
