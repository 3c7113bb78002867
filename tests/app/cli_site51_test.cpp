// 51 through kestrel-cli, chosen by its name.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

using namespace kestrel::test;

// Lists an owner's album with the site named by --site, then downloads it without that option, so
// the second run must know the site from the address. The saved names and one picture's bytes are
// checked at the end.
TEST_F(CliSiteTest, Site51ListThenDownload)
{
    ServeSitePages(server, {"site51"});
    const QString owner = QStringLiteral("http://photo.51.com/zhangsan/");

    const CliRun list = Cli({QStringLiteral("--site"), QStringLiteral("51"), QStringLiteral("--list"), owner});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("0001\t旅行\t   2\t\n"));

    // The shortened title is fetched whole, since files are named by title.
    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
                            QStringLiteral("--no"), owner});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SavedFiles(), QStringList({"zhangsan/旅行/pic.zel", "zhangsan/旅行/海边.jpg",
                                         "zhangsan/旅行/长长的标题全文.jpg"}));
    // The bytes are compared with a PNG although the name ends in .jpg: the content is saved
    // unchanged.
    EXPECT_EQ(Saved(QStringLiteral("zhangsan/旅行/长长的标题全文.jpg")), PngPicture());
}
