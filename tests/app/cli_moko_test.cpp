// kestrel-cli against the Moko stand-in: list, download, the saved tree.
#include "cli_site_run.h"
#include "qzone_fixtures.h"
#include "site_pages.h"

#include <QFile>

using namespace kestrel::test;

TEST_F(CliSiteTest, MokoListsEveryCategoryAndDownloadsThePosts)
{
    ServeSitePages(server, {"moko"});
    const QString owner = QStringLiteral("http://www.moko.cc/lily/");
    EXPECT_EQ(Output({QStringLiteral("--list"), owner}), QStringLiteral("0001\t晨光\t   2\t\n0002\t山川\t   1\t\n"));
    Output({QStringLiteral("-q"), QStringLiteral("--save"), save.path(), QStringLiteral("--albums"), QStringLiteral("all"),
            QStringLiteral("--no"), owner});
    // Every picture of a post carries the post's name.
    EXPECT_EQ(SavedFiles(), QStringList({"Lily/山川/pic.zel", "Lily/山川/山川.jpg", "Lily/晨光/pic.zel",
                                    "Lily/晨光/晨光 (1).jpg", "Lily/晨光/晨光.jpg"}));
    EXPECT_EQ(Saved(QStringLiteral("Lily/山川/山川.jpg")), JpegPicture(20 * 1024));
}
