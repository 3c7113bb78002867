// POCO through kestrel-cli.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

using namespace kestrel::test;

// Lists an owner's albums, then downloads the first and checks the saved tree and one picture's
// bytes. Both runs use Cli directly, so exit status and both streams are read from the returned
// CliRun.
TEST_F(CliSiteTest, PocoListThenDownload)
{
    ServeSitePages(server, {"poco"});
    const QString owner = QStringLiteral("http://my.poco.cn/album/album_index.php?user_id=12345");

    const CliRun list = Cli({QStringLiteral("--list"), owner});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("0001\t风景\t未知\t\n0002\t加密集\t未知\t加密相册\n"));

    // Only album 1 is asked for, so the locked album 0002 must leave nothing in the tree.
    const CliRun run = Cli({QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("1"),
                            QStringLiteral("--no"), owner});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SavedFiles(), QStringList({"小李/风景/pic.zel", "小李/风景/山.jpg", "小李/风景/水.jpg"}));
    EXPECT_EQ(Saved(QStringLiteral("小李/风景/山.jpg")), JpegPicture());
}
