// Weibo albums end to end: kestrel-cli against the stand-in.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

TEST_F(CliSiteTest, WeiboListsAndDownloadsAUsersAlbums)
{
    ServeSitePages(server, {"weibo"});
    const QString address = QStringLiteral("http://weibo.com/u/5001");
    EXPECT_EQ(Output({QStringLiteral("--list"), address}), QStringLiteral("0001\t湖光\t   3\t\n0002\t山色\t   1\t\n"));
    EXPECT_FALSE(err.contains(QStringLiteral("暂不支持")));

    Output({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), address});
    // The top folder is the user's display name taken from the pages, not the 5001 of the address.
    EXPECT_EQ(SavedFiles(), QStringList({"风景控/山色/pic.zel", "风景控/山色/山色.jpg", "风景控/湖光/pic.zel",
                                         "风景控/湖光/夜.jpg", "风景控/湖光/日落.jpg", "风景控/湖光/晨雾.jpg"}));
    QFile picture(save.path() + QStringLiteral("/风景控/湖光/日落.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The bytes are PNG under a .jpg name: without --fix-formats the picture is kept exactly as it
    // was served.
    EXPECT_EQ(picture.readAll(), PngPicture());
    // The pages read are left in the program folder.
    EXPECT_TRUE(QFile::exists(profile.path() + QStringLiteral("/1.tmp")));
    EXPECT_TRUE(QFile::exists(profile.path() + QStringLiteral("/sinawb.tmp")));
}
