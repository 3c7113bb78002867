// kestrel-cli against the ZOL stand-in: list, download, the saved tree.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

TEST_F(CliSiteTest, ZolListsAndDownloadsAUsersAlbums)
{
    ServeSitePages(server, {"zol"});
    const QString owner = QStringLiteral("http://photo.zol.com.cn/xiaoming/");
    EXPECT_EQ(Output({QStringLiteral("--list"), owner}), QStringLiteral("0001\t春游\t   2\t\n0002\t秋天\t   1\t\n"));
    Output({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), owner});
    EXPECT_EQ(SavedFiles(), QStringList({"小明/春游/pic.zel", "小明/春游/山路.jpg", "小明/春游/湖边.jpg",
                                    "小明/秋天/pic.zel", "小明/秋天/落叶.jpg"}));
    // The large pictures, not the thumbnails (which are not served).
    EXPECT_EQ(Saved(QStringLiteral("小明/春游/湖边.jpg")), JpegPicture(20 * 1024));
    EXPECT_EQ(Saved(QStringLiteral("小明/春游/山路.jpg")), PngPicture(20 * 1024));
}
