// Yupoo through kestrel-cli.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

using namespace kestrel::test;

TEST_F(CliSiteTest, YupooListThenDownload)
{
    ServeSitePages(server, {"yupoo"});
    const QString owner = QStringLiteral("http://www.yupoo.com/photos/lily/collections/");

    const CliRun list = Cli({QStringLiteral("--list"), owner});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("0001\t春游\t   2\t\n"));

    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
                            QStringLiteral("--no"), owner});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Here the top folder is the "lily" of the address; the album's two pictures match the count
    // listed above.
    EXPECT_EQ(SavedFiles(), QStringList({"lily/春游/pic.zel", "lily/春游/柳树.jpg", "lily/春游/桃花.jpg"}));
    EXPECT_EQ(Saved(QStringLiteral("lily/春游/桃花.jpg")), JpegPicture());
}
