// kestrel-cli against the Babytree stand-in: list, download, the saved tree.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

// Requests are not cleared between the two runs, so the host check at the end covers the listing
// as well as the download.
TEST_F(CliSiteTest, BabytreeHomeLayoutUser)
{
    ServeSitePages(server, {"babytree"});
    const QString owner = QStringLiteral("http://home.babytree.com/u123/photo");
    // Tabs separate the fields, and the count is padded to four places: 2 photos print as three
    // spaces and "2".
    EXPECT_EQ(Output({QStringLiteral("--list"), owner}), QStringLiteral("0001\t春天\t   2\t\n"));
    Output({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), owner});
    EXPECT_EQ(SavedFiles(), QStringList({"豆豆妈/春天/pic.zel", "豆豆妈/春天/洗澡.jpg", "豆豆妈/春天/第一步.jpg"}));
    // The names would be the same if thumbnails had been saved as a fallback; only the contents
    // tell the larger picture from them.
    EXPECT_EQ(Saved(QStringLiteral("豆豆妈/春天/第一步.jpg")), JpegPicture(20 * 1024));
    for (const StandInRequest &r : server.Requests())
        EXPECT_NE(r.host, "www.babytree.com") << r.target; // no fallback to the user page
}

TEST_F(CliSiteTest, BabytreeEmptyHomeLayoutFallsBackToTheUserPageForListAndDownload)
{
    ServeSitePages(server, {"babytree"});
    const QString owner = QStringLiteral("http://home.babytree.com/u456");
    EXPECT_EQ(Output({QStringLiteral("--list"), owner}), QStringLiteral("0001\t出生\t   2\t\n"));
    Output({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), owner});
    // Two pages of photos, each from its "&show=big" page.
    EXPECT_EQ(SavedFiles(), QStringList({"小树/出生/pic.zel", "小树/出生/抱抱.jpg", "小树/出生/爬.jpg"}));
    // The name ends in .jpg although the expected contents are a PNG, so the name does not follow
    // the picture's format.
    EXPECT_EQ(Saved(QStringLiteral("小树/出生/爬.jpg")), PngPicture(20 * 1024));
}
