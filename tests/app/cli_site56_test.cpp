// 56 through kestrel-cli, chosen by its name.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

using namespace kestrel::test;

// Lists an owner's single album with --site 56, then downloads it by the address alone. Both runs
// must exit with 0, and the saved tree must hold the three pictures the list counted, plus
// pic.zel.
TEST_F(CliSiteTest, Site56ListThenDownload)
{
    ServeSitePages(server, {"site56"});
    const QString owner = QStringLiteral("http://photo.56.com/album/zhangsan");

    const CliRun list = Cli({QStringLiteral("--site"), QStringLiteral("56"), QStringLiteral("--list"), owner});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("0001\t毕业照\t   3\t\n"));

    // The picture host answers only with the list page as Referer.
    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
                            QStringLiteral("--no"), owner});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SavedFiles(), QStringList({"zhangsan/毕业照/pic.zel", "zhangsan/毕业照/合影.jpg",
                                         "zhangsan/毕业照/操场.jpg", "zhangsan/毕业照/礼堂.jpg"}));
    // The expected bytes are a PNG under a .jpg name, so the picture must not be converted on
    // saving.
    EXPECT_EQ(Saved(QStringLiteral("zhangsan/毕业照/操场.jpg")), PngPicture());
}
