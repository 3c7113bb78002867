// QQ group albums end to end: kestrel-cli against the stand-in.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

// Lists one group twice, by its address and by its bare number, and expects the same text both
// times. It then downloads every album by the address and checks the tree, one picture's bytes and
// the closing message.
TEST_F(CliSiteTest, QqGroupListsAndDownloadsAGroup)
{
    // The bare number is tried as a personal space first, so Qzone answers are needed beside the
    // group's.
    ServeQzone(server);
    ServeSitePages(server, {"qq_group"});
    const QString address = QStringLiteral("http://qun.qzone.qq.com/group#!/80001/photo");
    const QString albums = QStringLiteral("0001\t班级合影\t   2\t\n0002\t运动会\t   1\t\n");
    EXPECT_EQ(Output({QStringLiteral("--list"), address}), albums);
    // A bare number whose personal space lists nothing is read as a group.
    EXPECT_EQ(Output({QStringLiteral("--list"), QStringLiteral("80001")}), albums);
    // err holds the latest run's standard error, here that of the bare number.
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Output({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), address});
    EXPECT_EQ(SavedFiles(), QStringList({"80001/班级合影/pic.zel", "80001/班级合影/前排.jpg",
                                         "80001/班级合影/后排.jpg", "80001/运动会/pic.zel",
                                         "80001/运动会/接力.jpg"}));
    QFile picture(save.path() + QStringLiteral("/80001/班级合影/前排.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), JpegPicture());
    EXPECT_TRUE(err.contains(QStringLiteral("下载完毕")));
}
