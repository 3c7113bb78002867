// Baidu through kestrel-cli.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

using namespace kestrel::test;

TEST_F(CliSiteTest, BaiduListThenDownload)
{
    ServeSitePages(server, {"baidu"});
    const QString owner = QStringLiteral("http://xiangce.baidu.com/xiaoming");

    const CliRun list = Cli({QStringLiteral("--list"), owner});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Albums are listed as 旅行, then 家人; the saved files below compare in sorted path order, which
    // puts 家人 first.
    EXPECT_EQ(list.out, QStringLiteral("0001\t旅行\t   2\t\n0002\t家人\t   1\t\n"));

    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
                            QStringLiteral("--no"), owner});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Listed counts of 2 and 1 give three pictures, and each album folder adds its own pic.zel, so
    // five files in all.
    EXPECT_EQ(SavedFiles(), QStringList({"小明/家人/pic.zel", "小明/家人/合影.jpg", "小明/旅行/pic.zel",
                                         "小明/旅行/旅行.jpg", "小明/旅行/海边.jpg"}));
    EXPECT_EQ(Saved(QStringLiteral("小明/旅行/海边.jpg")), JpegPicture());
}
